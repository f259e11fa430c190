// A waybill typed by keys from the window as the menu opens it: the counterparty picked by
// its first letters, two lines by stock code and quantity, a header discount, saved with
// Alt+K; the stored totals are the test's sums of the typed lines.
#include <QComboBox>
#include <QTest>
#include <cmath>

#include "AllSubsystems.h"
#include "FormRoad.h"
#include "TFDM.h"
#include "TestDb.h"
#include "UserInput.h"
#include "dbcontrols/TDBLookupComboBox.h"
#include "grid/GridView.h"
#include "waybill/TFIrsaliye.h"

using namespace Qt::StringLiterals;

namespace {

// A supplier, two stock cards and the main warehouse, for a user of branch "A" this year.
void seedWaybillCards(TFSDM &sdm)
{
    for (const QString &sql :
         {u"INSERT INTO OMK_CARI (CARIID,KODU,UNVANI,TIP,SEHIR) VALUES (201,'S1','TEDARİKÇİ',"
          "'CARI','İZMİR')"_s,
          u"INSERT INTO STOK (STOKID,KODU,ADI,GRUP,BIRIM,SALISFIYAT,ALISKDV) VALUES "
          "(1,'A1','ÇAY','20','Adet',12.5,8),(2,'A2','KAHVE','20','Kg',7.25,18)"_s,
          u"INSERT INTO DEPO (DEPOID,DEPOADI) VALUES (1,'ANA DEPO')"_s})
        sdm.DB.exec(sql);
    sdm.UserBranchCode = u"A"_s;
    sdm.PeriodStart = QDate(QDate::currentDate().year(), 1, 1);
    sdm.PeriodEnd = QDate(QDate::currentDate().year(), 12, 31);
    TFDM::MainWarehouseId = 1;
}

} // namespace

class tst_WaybillKeys : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registerCompanyForms(); }
    void waybillTypedByKeys_data() { TestDb::addEngineRows(); }
    void waybillTypedByKeys();
    void linesByReplies_data() { TestDb::addEngineRows(); }
    void linesByReplies();
};

void tst_WaybillKeys::waybillTypedByKeys()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    const FormRoad::WindowsFreed freed;
    seedWaybillCards(sdm);
    const qint64 mainDepot = 1;

    auto *f = FormRoad::openFromMenu<TFIrsaliye>(sdm, "TFIrsaliye", "FIrsaliye");
    QVERIFY(f);
    UserInput::type(f, u"{Alt+E}"_s);
    QCOMPARE(f->CurrentPage(), 1);
    FormRoad::tabTo(f, f->ECari);
    UserInput::type(f, u"TED"_s);
    UserInput::settle();
    FormRoad::tabTo(f, f->RDBD);
    QCOMPARE(f->tDBG->FieldByName(u"CARIID"_s).AsInteger(), 201);
    QCOMPARE(f->tDBG->FieldByName(u"ADRES1"_s).AsString(), u"İZMİR"_s);
    // Code, on past the name to the quantity; the price comes from the card.
    UserInput::type(f, u"A1{Enter}{Enter}4{Enter}"_s);
    QCOMPARE(f->tIrsdetay->FieldByName(u"BFIYAT"_s).AsFloat(), 12.5);
    QCOMPARE(f->tIrsdetay->FieldByName(u"KDV"_s).AsFloat(), 8.0);
    // On by Enter past the unit, the price, the discounts, the VAT and the amount to a new
    // line.
    UserInput::type(f, u"{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}A2{Enter}{Enter}2{Enter}"_s);
    auto *ind1 = f->findChild<QWidget *>(u"EIND1"_s);
    QVERIFY(ind1);
    FormRoad::tabTo(f, ind1);
    UserInput::type(f, u"3{Tab}"_s);
    UserInput::type(f, u"{Alt+K}"_s);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(f->CurrentPage(), 0);

    // 4 x 12.50 at 8 % and 2 x 7.25 at 18 %, less 3 spread over both by its rate.
    const double toplam = 4 * 12.5 + 2 * 7.25;
    const double rest = 1 - 3 / toplam;
    const double kdv = std::round((4 * 12.5 * 0.08 + 2 * 7.25 * 0.18) * rest * 100) / 100;
    QCOMPARE(FormRoad::rows(sdm.DB, u"SELECT STOKID,ADET,BFIYAT,KODU FROM IRSDETAY ORDER BY "
                                    "FATSTRID"_s),
             (QStringList{u"1|4|12.5|A1"_s, u"2|2|7.25|A2"_s}));
    QCOMPARE(FormRoad::rows(sdm.DB, u"SELECT CARIID,TUR,DEPOID,IND1 FROM IRSALIYE"_s),
             QStringList{u"201|ALIS|%1|3"_s.arg(mainDepot)});
    QVERIFY(std::fabs(sdm.DB.scalar(u"SELECT KDV FROM IRSALIYE"_s).toDouble() - kdv) < 1e-9);
    QVERIFY(std::fabs(sdm.DB.scalar(u"SELECT GTOPLAM FROM IRSALIYE"_s).toDouble() -
                      (toplam - 3 + kdv)) < 1e-9);
}

// The lines of a waybill given by scripted replies: each row entered as a line is appended,
// its stock first, so that a price given replaces the card's.
void tst_WaybillKeys::linesByReplies()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    const FormRoad::WindowsFreed freed;
    seedWaybillCards(sdm);
    auto *f = FormRoad::openFromMenu<TFIrsaliye>(sdm, "TFIrsaliye", "FIrsaliye");
    QVERIFY(f);
    UserInput::type(f, u"{Alt+E}"_s);
    QCOMPARE(f->CurrentPage(), 1);
    co.reply(
        {uR"({"window":"FIrsaliye","set":{"ECARIID":"TEDARİKÇİ","RDBD":[)"
         uR"({"STOKID":1,"ADET":4},{"STOKID":2,"ADET":2,"BFIYAT":7}]},"press":"BtnKaydet"})"_s});
    QTRY_VERIFY_WITH_TIMEOUT(co.prompts().allConsumed(), UserInput::kGuardMs);
    UserInput::settle();
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(f->CurrentPage(), 0);
    QCOMPARE(FormRoad::rows(sdm.DB, u"SELECT STOKID,ADET,BFIYAT FROM IRSDETAY ORDER BY FATSTRID"_s),
             (QStringList{u"1|4|12.5"_s, u"2|2|7"_s}));
    const double kdv = std::round((4 * 12.5 * 0.08 + 2 * 7 * 0.18) * 100) / 100;
    QVERIFY(std::fabs(sdm.DB.scalar(u"SELECT GTOPLAM FROM IRSALIYE"_s).toDouble() -
                      (4 * 12.5 + 2 * 7 + kdv)) < 1e-9);
}

QTEST_MAIN(tst_WaybillKeys)
#include "tst_waybillkeys.moc"
