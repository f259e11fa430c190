// By keys from the windows as the menu opens them: a quote typed with its customer picked
// by its first letters, three lines by stock code, quantity, price and discount, the head's
// discount and VAT rates, saved with Alt+K (the stored sums are the test's own from the typed
// lines); a contact typed into the phone book and texted from it with F2, through the
// gateway stand-in.
#include <QPlainTextEdit>
#include <QTest>
#include <cmath>

#include "AllSubsystems.h"
#include "FormRoad.h"
#include "SmsGatewayStub.h"
#include "TFDM.h"
#include "TestDb.h"
#include "UserInput.h"
#include "dbcontrols/TDBLookupComboBox.h"
#include "grid/GridView.h"
#include "phonebook/TFRehber.h"
#include "quote/TFTeklif.h"
#include "sms/TFSendSMS.h"

using namespace Qt::StringLiterals;

namespace {

double quoteCents(double v)
{
    return std::round(v * 100) / 100;
}

// The gateway of the company, its user and company name, the message typed in the editor.
void smsSettings(TFSDM &sdm, const SmsGatewayStub &gateway)
{
    sdm.SetSetting(TFSendSMS::kSection, u"SMS Adresi"_s, gateway.address());
    sdm.SetSetting(TFSendSMS::kSection, u"SMS Kullanıcı Kodu"_s, u"ali"_s);
    sdm.SetSetting(TFSendSMS::kSection, u"SMS Şirket"_s, u"OTEL"_s);
    sdm.SetSetting(u"Programlar"_s, u"Metin Editörü"_s, u"true"_s);
}

} // namespace

class tst_QuoteKeys : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registerCompanyForms(); }
    void quoteTypedByKeys_data() { TestDb::addEngineRows(); }
    void quoteTypedByKeys();
    void contactAddedAndTexted_data() { TestDb::addEngineRows(); }
    void contactAddedAndTexted();
    void contactTextedByReplies_data() { TestDb::addEngineRows(); }
    void contactTextedByReplies();
    void quoteLinesByReplies_data() { TestDb::addEngineRows(); }
    void quoteLinesByReplies();
};

void tst_QuoteKeys::quoteTypedByKeys()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    const FormRoad::WindowsFreed freed;
    for (const QString &sql :
         {u"INSERT INTO OMK_CARI (CARIID,KODU,UNVANI,TIP,ADRES1,SEHIR,TEL1) VALUES (301,'M1',"
          "'ARAL OTEL','CARI','Sahil 1','Antalya','0242 1')"_s,
          u"INSERT INTO STOK (STOKID,KODU,ADI,GRUP,SALISFIYAT,SFIYAT1) VALUES "
          "(1,'P1','ÖN BÜRO','10',60,100),(2,'P2','KURULUM','10',0,0),"
          "(3,'P3','EĞİTİM','10',30,50)"_s})
        sdm.DB.exec(sql);
    sdm.UserCode = u"ALI"_s;

    auto *f = FormRoad::openFromMenu<TFTeklif>(sdm, "TFTeklif", "FTeklif");
    QVERIFY(f);
    UserInput::type(f, u"{Alt+E}"_s);
    QCOMPARE(f->CurrentPage(), 1);
    const qint64 id = f->Document->HeadKey();
    FormRoad::tabTo(f, f->ECari);
    UserInput::type(f, u"ARA"_s);
    UserInput::settle();
    FormRoad::tabTo(f, f->RDBD);
    QCOMPARE(f->tDBG->FieldByName(u"CARIID"_s).AsInteger(), 301);
    QCOMPARE(f->tDBG->FieldByName(u"ADRES"_s).AsString(), u"Sahil 1  Antalya"_s);
    const struct
    {
        const char *code;
        double adet, price, discount;
    } lines[] = {{"P1", 2, 100, 10}, {"P3", 1, 50, 0}, {"P2", 3, 120.5, 5}};
    // Code, past the name and the text to the quantity, the price and the discount, then past
    // the amount and the card's figures to the next line.
    for (const auto &l : lines)
        UserInput::type(f, u"%1{Enter}{Enter}{Enter}%2{Enter}%3{Enter}%4{Enter}"
                           "{Enter}{Enter}{Enter}{Enter}"_s.arg(QLatin1String(l.code))
                               .arg(l.adet)
                               .arg(QString::number(l.price).replace(u'.', u','))
                               .arg(l.discount));
    auto *rate = f->findChild<QWidget *>(u"EINDORAN"_s);
    QVERIFY(rate);
    FormRoad::tabTo(f, rate);
    UserInput::type(f, u"10{Tab}"_s);
    auto *vat = f->findChild<QWidget *>(u"EKDVORAN"_s);
    FormRoad::tabTo(f, vat);
    UserInput::type(f, u"18{Tab}"_s);
    UserInput::type(f, u"{Alt+K}"_s);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(f->CurrentPage(), 0);

    double sum = 0;
    QStringList expected;
    for (const auto &l : lines) {
        // Each line's gross and its discount to the cent, as on an invoice.
        const double gross = l.adet * l.price;
        sum += quoteCents(gross) - quoteCents(gross * l.discount / 100);
        expected
            << u"%1|%2|%3|%4"_s.arg(QLatin1String(l.code)).arg(l.adet).arg(l.price).arg(l.discount);
    }
    QCOMPARE(FormRoad::rows(sdm.DB, u"SELECT S.KODU,L.ADET,L.BFIYAT,L.INDORAN FROM TEKLIFISL L "
                                    "JOIN STOK S ON S.STOKID=L.STOKID ORDER BY L.TEKLIFISLID"_s),
             expected);
    const double discount = quoteCents(sum * 10 / 100);
    QCOMPARE(FormRoad::rows(sdm.DB, u"SELECT TEKLIFID,CARIID,UNVANI,KDVORAN FROM TEKLIF"_s),
             QStringList{u"%1|301|ARAL OTEL|18"_s.arg(id)});
    QVERIFY(std::fabs(sdm.DB.scalar(u"SELECT TOPLAM FROM TEKLIF"_s).toDouble() - sum) < 1e-9);
    QVERIFY(std::fabs(sdm.DB.scalar(u"SELECT INDTUTAR FROM TEKLIF"_s).toDouble() - discount) <
            1e-9);
    QVERIFY(f->tDBG->Locate(u"TEKLIFID"_s, id));
    const double net = sum - discount;
    QVERIFY(std::fabs(f->tDBG->FieldByName(u"GTOPLAM"_s).AsFloat() -
                      (net + quoteCents(net * 18 / 100))) < 1e-9);
}

void tst_QuoteKeys::contactAddedAndTexted()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    const FormRoad::WindowsFreed freed;
    SmsGatewayStub gateway({u"40\nOTEL\n"_s, u"ID:77"_s});
    smsSettings(sdm, gateway);

    auto *f = FormRoad::openFromMenu<TFRehber>(sdm, "TFRehber", "FRehber");
    QVERIFY(f);
    UserInput::type(f, u"{Alt+E}"_s);
    QCOMPARE(f->CurrentPage(), 1);
    FormRoad::tabTo(f, f->findChild<QWidget *>(u"EADISOYADI"_s));
    UserInput::type(f, u"Deniz Kaya"_s);
    FormRoad::tabTo(f, f->findChild<QWidget *>(u"ECEPTEL"_s));
    UserInput::type(f, u"0535 444 55 66{Tab}"_s);
    UserInput::type(f, u"{Alt+K}"_s);
    QCOMPARE(f->CurrentPage(), 0);
    QCOMPARE(FormRoad::rows(sdm.DB, u"SELECT ADISOYADI,CEPTEL FROM REHBER"_s),
             QStringList{u"Deniz Kaya|0535 444 55 66"_s});

    // F2 from the list: the question, then the message typed and sent with its button's key.
    co.reply({uR"({"box":"yes","expect":"1 Adet Seçili Kayıda SMS Gönderilecektir"})"_s,
              uR"({"window":"FSendSMS"})"_s,
              uR"({"box":"yes","expect":"Mesaj Seçili Tüm Kişilere Gönderilecektir"})"_s,
              uR"({"input":"Gizli-1","expect":"Şifre"})"_s});
    bool typed = false;
    FormRoad::whenShown("FSendSMS", [&typed](QWidget *sms) {
        QCOMPARE(UserInput::focused(sms)->objectName(), u"memMsg"_s);
        UserInput::type(sms, u"Yarın 10:00 toplantı & sunum{Tab}"_s);
        UserInput::type(sms, u"{Alt+M}"_s);
        typed = true;
    });
    UserInput::type(f, u"{F2}"_s);
    QTRY_VERIFY_WITH_TIMEOUT(typed, UserInput::kGuardMs);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(gateway.requests.size(), 2);
    QCOMPARE(gateway.requests.at(1).body,
             SmsGateway::SendRequest({u"ali"_s, u"OTEL"_s, u"Gizli-1"_s},
                                     u"Yarın 10:00 toplantı & sunum"_s, u"0535 444 55 66"_s));
}

// The same message by scripted replies alone: the SMS window is shown the shared way, so the
// replies fill it and press its button.
void tst_QuoteKeys::contactTextedByReplies()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    const FormRoad::WindowsFreed freed;
    SmsGatewayStub gateway({u"40\nOTEL\n"_s, u"ID:78"_s});
    smsSettings(sdm, gateway);
    sdm.DB.exec(u"INSERT INTO REHBER (ADISOYADI,CEPTEL) VALUES ('Deniz Kaya','0535 444 55 66')"_s);
    auto *f = FormRoad::openFromMenu<TFRehber>(sdm, "TFRehber", "FRehber");
    QVERIFY(f);
    co.reply({uR"({"box":"yes","expect":"1 Adet Seçili Kayıda SMS Gönderilecektir"})"_s,
              uR"({"window":"FSendSMS","set":{"memMsg":"Oda hazır"},"press":"BitBtn1"})"_s,
              uR"({"box":"yes","expect":"Mesaj Seçili Tüm Kişilere Gönderilecektir"})"_s,
              uR"({"input":"Gizli-2","expect":"Şifre"})"_s});
    UserInput::type(f, u"{F2}"_s);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(gateway.requests.size(), 2);
    QCOMPARE(gateway.requests.at(1).body,
             SmsGateway::SendRequest({u"ali"_s, u"OTEL"_s, u"Gizli-2"_s}, u"Oda hazır"_s,
                                     u"0535 444 55 66"_s));
}

// A quote's lines given by scripted replies, appended as lines and summed on saving.
void tst_QuoteKeys::quoteLinesByReplies()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    const FormRoad::WindowsFreed freed;
    sdm.DB.exec(u"INSERT INTO STOK (STOKID,KODU,ADI,GRUP,SALISFIYAT,SFIYAT1) VALUES "
                "(1,'P1','ÖN BÜRO','10',60,100),(3,'P3','EĞİTİM','10',30,50)"_s);
    auto *f = FormRoad::openFromMenu<TFTeklif>(sdm, "TFTeklif", "FTeklif");
    QVERIFY(f);
    UserInput::type(f, u"{Alt+E}"_s);
    QCOMPARE(f->CurrentPage(), 1);
    const qint64 id = f->Document->HeadKey();
    co.reply({uR"({"window":"FTeklif","set":{"RDBD":[{"STOKID":1,"ADET":2,"BFIYAT":100,)"
              uR"("INDORAN":10},{"STOKID":3,"ADET":1,"BFIYAT":50}]},"press":"AKaydet"})"_s});
    QTRY_VERIFY_WITH_TIMEOUT(co.prompts().allConsumed(), UserInput::kGuardMs);
    UserInput::settle();
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(f->CurrentPage(), 0);
    QCOMPARE(FormRoad::rows(sdm.DB, u"SELECT TEKLIFID,STOKID,ADET,BFIYAT,INDORAN FROM TEKLIFISL "
                                    "ORDER BY TEKLIFISLID"_s),
             (QStringList{u"%1|1|2|100|10"_s.arg(id), u"%1|3|1|50|0"_s.arg(id)}));
    const double sum = quoteCents(2 * 100) - quoteCents(2 * 100 * 0.1) + quoteCents(50);
    QVERIFY(std::fabs(sdm.DB.scalar(u"SELECT TOPLAM FROM TEKLIF"_s).toDouble() - sum) < 1e-9);
}

QTEST_MAIN(tst_QuoteKeys)
#include "tst_quotekeys.moc"
