// Keyboard and mouse roads through the cheque windows on both engines: a receipt slip typed
// with two new cheques (each typed into the cheque window the slip opens), saved, and seen
// in the account's balance; the cheque list's refusals ("Ekle", "Kur Oku ", a bank's number
// given twice, a cheque on a slip line) and an own cheque saved with its plan row; an issue
// slip picking from the portfolio, the payment slip's account choice; a self-employment
// receipt typed from its fields, its checks in order and the posted receipt's refusal.
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "AllSubsystems.h"
#include "MainModes.h"
#include "FormRoad.h"
#include "TestDb.h"
#include "UserInput.h"
#include "cheques/ChequeRules.h"
#include "cheques/TFCek.h"
#include "cheques/TFCekBordro.h"
#include "cheques/TFSMakbuz.h"
#include "dbcontrols/TDBComboBox.h"
#include "dbcontrols/TDBDateEdit.h"
#include "dbcontrols/TDBEdit.h"
#include "dbcontrols/TDBLookupComboBox.h"
#include "data/Counters.h"
#include "forms/FormShowing.h"
#include "grid/GridView.h"
#include "text/WorkstationLocale.h"

using namespace Qt::StringLiterals;

namespace {

using FormRoad::choose;
using FormRoad::whenShown;

// Accounts: 10 a customer, 11 a supplier, 20 a bank; the currency USD at 30 today.
void fill(TSarvonaDB &db)
{
    const struct
    {
        int id;
        const char *title, *kind, *ek1, *ek2;
    } accounts[] = {{10, "MÜŞTERİ A", "CARI", "", ""},
                    {11, "TEDARİKÇİ B", "CARI", "", ""},
                    {20, "BANKA Z", "BANKA", "Merkez", "TR-77"}};
    for (const auto &a : accounts)
        db.exec(
            u"INSERT INTO OMK_CARI (CARIID, KODU, UNVANI, TIP, EK1, EK2) VALUES (?,?,?,?,?,?)"_s,
            {a.id, u"K%1"_s.arg(a.id), QString::fromUtf8(a.title), QString::fromLatin1(a.kind),
             QString::fromUtf8(a.ek1), QString::fromUtf8(a.ek2)});
    db.exec(u"INSERT INTO DOVIZ (KODU, ADI) VALUES ('USD','Dolar')"_s);
    db.exec(u"INSERT INTO DOVIZISL (KODU, TARIH, KUR3) VALUES ('USD',?,30)"_s,
            {QDateTime(QDate::currentDate(), QTime(10, 0))});
}

// A customer's cheque typed into the cheque window the slip opened, by keys from where the
// window puts the user: the kind from its list (Down, Enter), then number, due date, past
// Sahibi, Banka and Hesap No to the amount, and Alt+K.
void typeCheque(QWidget *w, const QString &number, const QString &due, const QString &amount)
{
    auto *c = qobject_cast<TFCek *>(w);
    QVERIFY(c);
    QVERIFY(UserInput::showActive(c));
    QCOMPARE(UserInput::focused(c), static_cast<QWidget *>(c->DBTur));
    QCOMPARE(c->DBTur->count(), 2); // a receipt slip takes customers' cheques and notes only
    // Down opens the list; the Enter that follows at once chooses in it, even before the list
    // has taken the keys.
    UserInput::type(c, u"{Down}{Enter}"_s);
    // The choice leaves the user on the kind; every later value lands in its own field.
    QCOMPARE(UserInput::focused(c), static_cast<QWidget *>(c->DBTur));
    QCOMPARE(c->tDBG->FieldByName(u"TUR"_s).AsString(), ChequeRules::kCustomerCheque);
    UserInput::type(c, u"{Enter}"_s + number + u"{Enter}"_s + due + u"{Enter}"_s);
    QCOMPARE(UserInput::focused(c), static_cast<QWidget *>(c->DBSahibi));
    UserInput::type(c, u"{Enter}{Enter}{Enter}"_s + amount + u"{Enter}"_s);
    QCOMPARE(c->tDBG->FieldByName(u"CEKNO"_s).AsString(), number);
    QCOMPARE(c->tDBG->FieldByName(u"VADE"_s).AsDate(), WorkstationLocale::parseDate(due));
    QCOMPARE(c->tDBG->FieldByName(u"TUTAR"_s).AsFloat(), amount.toDouble());
    UserInput::type(c, u"{Alt+K}"_s);
}

// A saved receipt slip of customer 10 with one customer's cheque of 500 per number, due on
// 31 January 2027, each with its plan row, of branch 01; `posted` its DURUM. Its id.
qint64 receiptSlip(TSarvonaDB &db, int posted, const QStringList &numbers)
{
    const auto next = [&db](const QString &series) {
        return Counters::draw(db, series, Counters::numberedKey(series));
    };
    DbTransaction tx(db);
    const qint64 slip = next(u"CEKBORDRO"_s);
    db.exec(u"INSERT INTO CEKBORDRO (CEKBORDROID, TIP, TARIH, CARIID, CARIID2, DURUM, SKODU) "
            "VALUES (?,'GIRIS',?,10,-7,?,'01')"_s,
            {slip, QDate(2027, 1, 2), posted});
    for (const QString &number : numbers) {
        const ChequeRules::Cheque c{
            ChequeRules::kCustomerCheque, number, QDate(2027, 1, 31), QDate(2027, 1, 2), 500, 0};
        const qint64 id = next(u"CEK"_s);
        db.exec(u"INSERT INTO CEK (CEKID, TUR, VADE, CEKNO, TARIH, TUTAR, DOVIZTUTAR, SAHIBI) "
                "VALUES (?,?,?,?,?,?,0,?)"_s,
                {id, c.tur, c.vade, c.cekNo, c.tarih, c.tutar, u"MÜŞTERİ A"_s});
        ChequeRules::AddLine(db, slip, id);
        PlanRows::Save(db, PlanRows::Owner::Cheque, id, ChequeRules::PlanRowOf(c, 10));
    }
    db.exec(u"UPDATE CEKBORDRO SET TOPLAM=? WHERE CEKBORDROID=?"_s, {500.0 * numbers.size(), slip});
    ChequeRules::SetStates(db, slip, u"GIRIS"_s, u"MÜŞTERİ A"_s);
    tx.commit();
    return slip;
}

// Makes slip `id` the current row of the list by the keys.
void clickSlip(TFCekBordro *f, qint64 id)
{
    QVERIFY(f->tDBG->Locate(u"CEKBORDROID"_s, id));
    FormRoad::toRow(f, f->DBG, f->tDBG->RecNo());
    QCOMPARE(f->SlipId(), id);
}

} // namespace

class tst_ChequeKeys : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void receiptSlipByKeyboard_data() { TestDb::addEngineRows(); }
    void receiptSlipByKeyboard();
    void chequeListRefusals_data() { TestDb::addEngineRows(); }
    void chequeListRefusals();
    void issueAndPaymentSlips_data() { TestDb::addEngineRows(); }
    void issueAndPaymentSlips();
    void collectionFromTheList_data() { TestDb::addEngineRows(); }
    void collectionFromTheList();
    void postedSlipsBehindThePassword_data() { TestDb::addEngineRows(); }
    void postedSlipsBehindThePassword();
    void receiptSlipLineButtons_data() { TestDb::addEngineRows(); }
    void receiptSlipLineButtons();
    void receiptByKeyboard_data() { TestDb::addEngineRows(); }
    void receiptByKeyboard();
    void escOnTheCardAsksFirst_data() { TestDb::addEngineRows(); }
    void escOnTheCardAsksFirst();
};

void tst_ChequeKeys::initTestCase()
{
    registerCompanyForms();
}

void tst_ChequeKeys::receiptSlipByKeyboard()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    const FormRoad::WindowsFreed freed;
    TSarvonaDB &db = sdm.DB;
    fill(db);
    sdm.UserBranchCode = u"01"_s;

    ChequeSlipKind = u"GIRIS"_s;
    auto *f = FormRoad::openFromMenu<TFCekBordro>(sdm, "TFCekBordro", "FCekBordro");
    QVERIFY(f);
    QCOMPARE(f->windowTitle(), u"Çek Senet Bordrosu (GIRIS)"_s);
    QVERIFY(f->BtnCekSec->isHidden() && !f->BtnCogalt->isHidden());
    const FormRoad::RoadCount figures{"cheque slip with two cheques"};
    UserInput::type(f, u"{Alt+E}"_s);
    QCOMPARE(UserInput::focused(f), static_cast<QWidget *>(f->DBTarih));
    QVERIFY(!f->RDBD->isEnabled());
    // Enter walks Tarih, Bordro Tipi, Evrak No, Açıklama and Özel Kod (the branch is the
    // user's) to "Hesap Adı", where the account is typed by its first letters.
    UserInput::type(f, u"{Enter}{Enter}{Enter}{Enter}{Enter}"_s);
    QCOMPARE(UserInput::focused(f), static_cast<QWidget *>(f->DBCari));
    UserInput::type(f, u"MÜ{Enter}"_s);
    QCOMPARE(f->DBCari->currentText(), u"MÜŞTERİ A"_s);

    // Two new cheques, each typed into the window "Çek Senet &Ekle" (Alt+E) opens for it; the
    // slip is saved before its first line.
    const struct
    {
        const char *number, *due, *amount;
    } cheques[] = {{"1001", "31.03.2027", "500"}, {"1002", "30.04.2027", "300"}};
    for (const auto &c : cheques) {
        whenShown("FCek", [c](QWidget *w) {
            typeCheque(w, QLatin1String(c.number), QLatin1String(c.due), QLatin1String(c.amount));
        });
        co.reply({uR"({"window":"FCek"})"_s}); // shown, and typed into
        UserInput::type(f, u"{Alt+E}"_s);
        UserInput::settle();
        QString why;
        QVERIFY2(co.promptsClean(&why), qPrintable(why));
        QVERIFY(UserInput::showActive(f)); // the slip is active again once the cheque closed
    }
    QCOMPARE(f->tLines->RecordCount(), 2);
    QVERIFY(f->RDBD->isEnabled());
    for (GridView *grid : {f->RDBD, f->DBG})
        QCOMPARE(FormRoad::uncaptionedColumns(grid), QStringList());
    // The totals as amounts are written.
    QCOMPARE(f->DBToplam->text(), WorkstationLocale::numberText(800, u"#,##0.00"_s));
    UserInput::type(f, u"{Alt+K}"_s);

    // The cheques stand in the portfolio with the account's title; each has its plan row; the
    // slip carries the total and the weighted due date; the customer is credited.
    QCOMPARE(
        FormRoad::rows(
            db, u"SELECT TUR, CEKNO, SAHIBI, DURUM, EKBILGI3, TUTAR FROM CEK ORDER BY CEKNO"_s),
        QStringList({u"MUSTERI CEKI|1001|MÜŞTERİ A|PORTFOY|MÜŞTERİ A|500"_s,
                     u"MUSTERI CEKI|1002|MÜŞTERİ A|PORTFOY|MÜŞTERİ A|300"_s}));
    QCOMPARE(FormRoad::rows(db, u"SELECT P.ENO, P.BORC, P.CARIID FROM [PLAN] P ORDER BY P.ENO"_s),
             QStringList({u"1001|500|10"_s, u"1002|300|10"_s}));
    // (31.03.2027 × 500 + 30.04.2027 × 300) / 800 = 11.04.2027 and a quarter: 11 April.
    QCOMPARE(FormRoad::rows(db, u"SELECT TIP, TOPLAM, VADE, CARIID2, SKODU FROM CEKBORDRO"_s),
             QStringList{u"GIRIS|800|2027-04-11|-7|01"_s});
    QCOMPARE(FormRoad::rows(db, u"SELECT SUM(BORC), SUM(ALACAK) FROM CARIISLEM WHERE CARIID=10"_s),
             QStringList{u"0|800"_s});
    QCOMPARE(FormRoad::rows(db, u"SELECT SUM(BORC), SUM(ALACAK) FROM CARIISLEM WHERE CARIID=-7"_s),
             QStringList{u"800|0"_s});
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    UserInput::type(f, u"{Esc}"_s);
}

void tst_ChequeKeys::chequeListRefusals()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    const FormRoad::WindowsFreed freed;
    TSarvonaDB &db = sdm.DB;
    fill(db);
    // An own cheque of the bank on a slip line, and a second one typed anew below.
    db.exec(u"INSERT INTO CEK (CEKID, TUR, VADE, CEKNO, TUTAR, BANKAID, DURUM) "
            "VALUES (1,'KENDI CEKIMIZ',?,'7',100,20,'PORTFOY')"_s,
            {QDate(2027, 1, 15)});
    db.exec(u"INSERT INTO CEK (CEKID, TUR, VADE, CEKNO, TUTAR, DURUM) "
            "VALUES (2,'MUSTERI CEKI',?,'8',0,'PORTFOY')"_s,
            {QDate(2027, 2, 15)});
    db.exec(u"INSERT INTO CEKISL (CEKISLID, CEKID, CEKBORDROID) VALUES (1, 1, 5)"_s);

    auto *f = FormRoad::openFromMenu<TFCek>(sdm, "TFCek", "FCek");
    QVERIFY(f);
    // New cheques come from slips only.
    co.reply(
        {uR"({"box":"ok","expect":"Lütfen Çek Giriş veya Çıkış Bordrosundan Çek Ekle Yapınız..."})"_s});
    UserInput::type(f, u"{Alt+E}"_s);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    // A cheque on a slip line is not deleted.
    QVERIFY(f->tDBG->Locate(u"CEKID"_s, 1));
    FormRoad::toRow(f, f->DBG, f->tDBG->RecNo());
    co.reply({uR"({"box":"ok","expect":"Bu Çeke Ait İşlemler Var!"})"_s});
    UserInput::type(f, u"{Alt+S}"_s);
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM CEK"_s).toInt(), 2);

    // "Kur Oku " on the second cheque: each missing part named, in order, then the amount.
    QVERIFY(f->tDBG->Locate(u"CEKID"_s, 2));
    FormRoad::toRow(f, f->DBG, f->tDBG->RecNo());
    UserInput::type(f, u"{Alt+Y}"_s);
    QCOMPARE(f->CurrentPage(), 1);
    co.reply({uR"({"box":"ok","expect":"Önce Döviz Miktarını Giriniz"})"_s});
    FormRoad::pressByTab(f, f->BtnKurOku);
    FormRoad::tabTo(f, f->DBDovizTutar);
    UserInput::type(f, u"20{Enter}"_s);
    co.reply({uR"({"box":"ok","expect":"Önce Döviz Kodunu Giriniz"})"_s});
    FormRoad::pressByTab(f, f->BtnKurOku);
    choose(f->DBDovizKodu, 0); // choosing the currency works the amount out
    QCOMPARE(f->tDBG->FieldByName(u"TUTAR"_s).AsFloat(), 600.0);
    co.reply({uR"({"box":"ok","expect":"Lütfen Önce TLTutarı siliniz"})"_s});
    FormRoad::pressByTab(f, f->BtnKurOku);
    QVERIFY2(co.promptsClean(&why), qPrintable(why));

    // Another cheque of bank 20 with the number 7: refused before anything is written.
    choose(f->DBTur, 1); // KENDI CEKIMIZ: the bank list shows
    QVERIFY(!f->DBBankaId->isHidden());
    choose(f->DBBankaId, 0);
    QCOMPARE(f->tDBG->FieldByName(u"BANKA"_s).AsString(), u"BANKA Z Merkez"_s);
    QCOMPARE(f->tDBG->FieldByName(u"HESAPNO"_s).AsString(), u"TR-77"_s);
    QCOMPARE(f->tDBG->FieldByName(u"SAHIBI"_s).AsString(), u"KENDI CEKIMIZ"_s);
    FormRoad::tabToAndSelect(f, f->DBCekNo);
    UserInput::type(f, u"7{Enter}"_s);
    co.reply(
        {uR"({"box":"ok","expect":"Bankanın Çek - Senet Numarası daha önceden sisteme eklenmiştir"})"_s});
    UserInput::type(f, u"{Alt+K}"_s);
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(FormRoad::rows(db, u"SELECT TUR, CEKNO FROM CEK WHERE CEKID=2"_s),
             QStringList{u"MUSTERI CEKI|8"_s});
    QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM [PLAN]"_s).toInt(), 0);
    // A number of its own saves the cheque with its plan row, a payment.
    FormRoad::tabToAndSelect(f, f->DBCekNo);
    UserInput::type(f, u"9{Enter}{Alt+K}"_s);
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(FormRoad::rows(db, u"SELECT TUR, CEKNO, TUTAR, DOVIZKODU FROM CEK WHERE CEKID=2"_s),
             QStringList{u"KENDI CEKIMIZ|9|600|USD"_s});
    QCOMPARE(FormRoad::rows(db, u"SELECT KKODU, ENO, BORC, ALACAK FROM [PLAN] WHERE CEKID=2"_s),
             QStringList{u"KENDI CEKIMIZ|9|0|600"_s});
    QCOMPARE(f->CurrentPage(), 0);
    // A cheque on no slip goes with its plan row, and leaves the list.
    QVERIFY(f->tDBG->Locate(u"CEKID"_s, 2));
    FormRoad::toRow(f, f->DBG, f->tDBG->RecNo());
    co.reply({uR"({"box":"yes","expect":"1 Adet Seçili Kayıt Silinecektir."})"_s});
    UserInput::type(f, u"{Alt+S}"_s);
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(FormRoad::rows(db, u"SELECT CEKID FROM CEK"_s), QStringList{u"1"_s});
    QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM [PLAN]"_s).toInt(), 0);
    QCOMPARE(f->tDBG->RecordCount(), 1);
}

void tst_ChequeKeys::issueAndPaymentSlips()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    const FormRoad::WindowsFreed freed;
    TSarvonaDB &db = sdm.DB;
    fill(db);
    sdm.UserBranchCode = u"01"_s;
    db.exec(u"INSERT INTO CEK (CEKID, TUR, VADE, CEKNO, TUTAR, DURUM) "
            "VALUES (1,'MUSTERI CEKI',?,'1',100,'PORTFOY'),(2,'MUSTERI CEKI',?,'2',50,'CIRO')"_s,
            {QDate(2027, 1, 15), QDate(2027, 1, 20)});

    // The issue slip picks from the portfolio: the picker lists cheque 1 only, and after the
    // pick it leaves the list, unwritten.
    ChequeSlipKind = u"CIKIS"_s;
    auto *f = FormRoad::openFromMenu<TFCekBordro>(sdm, "TFCekBordro", "FCekBordro");
    QVERIFY(f);
    QVERIFY(!f->BtnCekSec->isHidden() && f->BtnCogalt->isHidden());
    UserInput::type(f, u"{Alt+E}"_s);
    QCOMPARE(f->RGHesap->currentText(), u"Cari"_s);
    choose(f->DBCari, 1);
    QCOMPARE(f->DBCari->currentText(), u"TEDARİKÇİ B"_s);
    // The picker lists cheque 1 only; picked, it leaves the list (unwritten) and the picker
    // stays open until closed.
    co.reply({uR"({"window":"FCek","press":"ASec"})"_s, uR"({"window":"FCek","press":"Kapat"})"_s});
    FormRoad::pressByTab(f, f->BtnCekSec);
    UserInput::settle();
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(f->tLines->RecordCount(), 1);
    QVERIFY(UserInput::showActive(f));
    UserInput::type(f, u"{Alt+K}"_s);
    QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM CEK"_s).toInt(), 2);
    QCOMPARE(FormRoad::rows(db, u"SELECT CEKID, DURUM, EKBILGI3 FROM CEK ORDER BY CEKID"_s),
             QStringList({u"1|CIRO|TEDARİKÇİ B"_s, u"2|CIRO|"_s}));
    QCOMPARE(FormRoad::rows(db, u"SELECT SUM(BORC) FROM CARIISLEM WHERE CARIID=11"_s),
             QStringList{u"100"_s});
    const QPointer<TFCekBordro> issue(f);
    UserInput::type(f, u"{Esc}"_s);
    QTRY_VERIFY(issue.isNull() || !issue->isVisible());
    delete issue.data();
    UserInput::settle();

    // The payment slip: "Cari" is refused and the choice goes back to "Banka".
    ChequeSlipKind = u"ODEME"_s;
    auto *p = FormRoad::openFromMenu<TFCekBordro>(sdm, "TFCekBordro", "FCekBordro");
    QVERIFY(p);
    UserInput::type(p, u"{Alt+E}"_s);
    QCOMPARE(p->RGHesap->currentText(), u"Banka"_s);
    FormRoad::tabTo(p, p->RGHesap);
    co.reply(
        {uR"({"box":"ok","expect":"Kendi çekimiz/senedimiz ödemesinde Cari Hesabı seçemezsiniz!"})"_s});
    UserInput::type(p, u"{Home}"_s);
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(p->RGHesap->currentText(), u"Banka"_s);
    QCOMPARE(p->DBCari->count(), 1);
}

void tst_ChequeKeys::collectionFromTheList()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    const FormRoad::WindowsFreed freed;
    TSarvonaDB &db = sdm.DB;
    fill(db);
    // Two received cheques on receipt slip 1, the second already collected on slip 2.
    db.exec(u"INSERT INTO CEK (CEKID, TUR, VADE, CEKNO, TUTAR, DURUM) VALUES "
            "(1,'MUSTERI CEKI',?,'1',100,'PORTFOY'),(2,'MUSTERI CEKI',?,'2',50,'ODENDI')"_s,
            {QDate(2027, 1, 15), QDate(2027, 1, 20)});
    db.exec(u"INSERT INTO CEKBORDRO (CEKBORDROID, TIP, CARIID, CARIID2) VALUES "
            "(1,'GIRIS',10,-7),(2,'TAHSI',20,-7)"_s);
    db.exec(u"INSERT INTO CEKISL (CEKISLID, CEKID, CEKBORDROID) VALUES (1,1,1),(2,2,1),(3,2,2)"_s);
    db.exec(u"UPDATE SAYACLAR SET SIRANO=10 WHERE TABLENAME='CEKBORDRO'"_s);

    auto *f = FormRoad::openFromMenu<TFCek>(sdm, "TFCek", "FCek");
    QVERIFY(f);
    const auto current = [f](int id) {
        QVERIFY(f->tDBG->Locate(u"CEKID"_s, id));
        FormRoad::toRow(f, f->DBG, f->tDBG->RecNo());
    };
    // A collected cheque starts no collection.
    current(2);
    co.reply({uR"({"box":"ok","expect":"Bu Çek/Senet Zaten Ödenmiş"})"_s});
    UserInput::type(f, u"{Alt+O}"_s);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    // The other: asked, then a collection slip with it, due on its due date, opened to close.
    current(1);
    co.reply({uR"({"box":"yes","expect":"1 Adet Çek/Senet Ödemesi Yapılacaktır"})"_s,
              uR"({"window":"FCekBordro","press":"BtnPost"})"_s});
    UserInput::type(f, u"{Alt+O}"_s);
    UserInput::settle();
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(FormRoad::rows(
                 db, u"SELECT B.TIP, B.TARIH, B.TOPLAM, L.CEKID FROM CEKBORDRO B JOIN CEKISL L "
                     "ON L.CEKBORDROID = B.CEKBORDROID WHERE B.CEKBORDROID > 2"_s),
             QStringList{u"TAHSI|2027-01-15|100|1"_s});
    QCOMPARE(FormRoad::rows(db, u"SELECT CEKID, DURUM FROM CEK ORDER BY CEKID"_s),
             QStringList({u"1|ODENDI"_s, u"2|ODENDI"_s}));
    // The receipt slip's cheque 2 stands on slip 2 as well: it is not changed from slip 1.
    ChequeSlipKind = u"GIRIS"_s;
    auto *b = FormRoad::openFromMenu<TFCekBordro>(sdm, "TFCekBordro", "FCekBordro");
    QVERIFY(b);
    QVERIFY(b->tDBG->Locate(u"CEKBORDROID"_s, 1));
    FormRoad::toRow(b, b->DBG, b->tDBG->RecNo());
    UserInput::type(b, u"{Alt+Y}"_s);
    QCOMPARE(b->CurrentPage(), 1);
    QVERIFY(b->tLines->Locate(u"CEKID"_s, 2));
    co.reply({uR"({"box":"ok","expect":"Bu Çek Başka Bordroda İşlem Görmüş Değiştirilemez"})"_s});
    FormRoad::pressByTab(b, b->BtnDegistir);
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
}

void tst_ChequeKeys::postedSlipsBehindThePassword()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    const FormRoad::WindowsFreed freed;
    TSarvonaDB &db = sdm.DB;
    fill(db);
    sdm.SetSectionPassword(u"Mali Kontrol Şifresi"_s, u"MALI"_s);
    const qint64 posted = receiptSlip(db, 1, {u"1001"_s});
    const qint64 open = receiptSlip(db, 0, {u"2001"_s});

    ChequeSlipKind = u"GIRIS"_s;
    auto *f = FormRoad::openFromMenu<TFCekBordro>(sdm, "TFCekBordro", "FCekBordro");
    QVERIFY(f);
    // The posted slip is light red in the list, the other has no colour of its own.
    const auto colour = [f](qint64 id) {
        f->tDBG->Locate(u"CEKBORDROID"_s, id);
        return f->DBG->model()->index(f->tDBG->RecNo(), 0).data(Qt::BackgroundRole).value<QColor>();
    };
    QCOMPARE(colour(posted), QColor(255, 183, 183));
    QVERIFY(!colour(open).isValid());

    // Without the finance password the posted slip is neither opened nor deleted.
    const QString refused = uR"({"box":"ok","expect":"Bu İşlemi Yapmak İçin Yetkiniz Yok !"})"_s;
    const struct
    {
        const char *keys, *answer;
    } attempts[] = {{"{Alt+Y}", R"({"input":"YANLIS"})"}, {"{Alt+S}", R"({"input":null})"}};
    QString why;
    for (const auto &a : attempts) {
        clickSlip(f, posted);
        co.reply({QString::fromUtf8(a.answer), refused});
        UserInput::type(f, QLatin1String(a.keys));
        QVERIFY2(co.promptsClean(&why), qPrintable(QLatin1String(a.keys) + u": "_s + why));
        QCOMPARE(f->CurrentPage(), 0);
    }
    QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM CEKBORDRO"_s).toInt(), 2);

    // With it the slip opens, its lines light red; an unposted slip opens unasked, white.
    const auto linesColour = [f] { return f->RDBD->palette().color(QPalette::Base); };
    clickSlip(f, posted);
    co.reply({uR"({"input":"MALI"})"_s});
    UserInput::type(f, u"{Alt+Y}"_s);
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(f->CurrentPage(), 1);
    QCOMPARE(f->tLines->RecordCount(), 1);
    QCOMPARE(linesColour(), QColor(255, 191, 191));
    UserInput::type(f, u"{Alt+V}"_s);
    QCOMPARE(f->CurrentPage(), 0);
    clickSlip(f, open);
    UserInput::type(f, u"{Alt+Y}"_s);
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(f->CurrentPage(), 1);
    QCOMPARE(linesColour(), QColor(Qt::white));
    UserInput::type(f, u"{Alt+V}"_s);

    // The password and the question let the posted receipt slip go with its cheque.
    clickSlip(f, posted);
    co.reply({uR"({"input":"MALI"})"_s,
              uR"({"box":"yes","expect":"Bu çek/senetlere ait tüm işlemler silinecektir."})"_s});
    UserInput::type(f, u"{Alt+S}"_s);
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(FormRoad::rows(db, u"SELECT CEKBORDROID FROM CEKBORDRO"_s),
             QStringList{QString::number(open)});
    QCOMPARE(FormRoad::rows(db, u"SELECT C.CEKNO, P.ENO FROM CEK C JOIN [PLAN] P "
                                "ON P.CEKID = C.CEKID"_s),
             QStringList{u"2001|2001"_s});
    QCOMPARE(f->tDBG->RecordCount(), 1);
}

void tst_ChequeKeys::receiptSlipLineButtons()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    const FormRoad::WindowsFreed freed;
    TSarvonaDB &db = sdm.DB;
    fill(db);
    const qint64 slip = receiptSlip(db, 0, {u"1001"_s});
    const auto plan = [&db] {
        return FormRoad::rows(db, u"SELECT C.CEKNO, C.VADE, C.TUTAR, P.BORC, P.CARIID FROM CEK C "
                                  "LEFT JOIN [PLAN] P ON P.CEKID = C.CEKID ORDER BY C.VADE"_s);
    };
    const auto total = [&db, slip] {
        return db.scalar(u"SELECT TOPLAM FROM CEKBORDRO WHERE CEKBORDROID=?"_s, {slip}).toDouble();
    };

    ChequeSlipKind = u"GIRIS"_s;
    auto *f = FormRoad::openFromMenu<TFCekBordro>(sdm, "TFCekBordro", "FCekBordro");
    QVERIFY(f);
    clickSlip(f, slip);
    UserInput::type(f, u"{Alt+Y}"_s);
    QCOMPARE(f->CurrentPage(), 1);
    QCOMPARE(f->tLines->RecordCount(), 1);

    // "Değişiklik Yap": the line's cheque opens on its record; a new amount is saved with its
    // plan row and the slip's total follows.
    whenShown("FCek", [](QWidget *w) {
        auto *c = qobject_cast<TFCek *>(w);
        QVERIFY(c && UserInput::showActive(c));
        QCOMPARE(c->CurrentPage(), 1);
        QCOMPARE(c->DBCekNo->text(), u"1001"_s);
        FormRoad::tabToAndSelect(c, c->DBTutar);
        UserInput::type(c, u"800{Enter}{Alt+K}"_s);
    });
    co.reply({uR"({"window":"FCek"})"_s});
    FormRoad::pressByTab(f, f->BtnDegistir);
    UserInput::settle();
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QVERIFY(UserInput::showActive(f));
    QCOMPARE(plan(), QStringList{u"1001|2027-01-31|800|800|10"_s});
    QCOMPARE(total(), 800.0);

    // "Bu Çekten Çoğalt": a cancelled count or one that is no number writes nothing; three
    // copies go on the slip a month apart, each with its plan row.
    co.reply({uR"({"input":null})"_s, uR"({"input":"iki"})"_s,
              uR"({"box":"ok","expect":"Çoğaltma adedi pozitif bir tam sayı olmalıdır"})"_s});
    FormRoad::pressByTab(f, f->BtnCogalt);
    FormRoad::pressByTab(f, f->BtnCogalt);
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(plan().size(), 1);
    co.reply({uR"({"input":"3"})"_s});
    FormRoad::pressByTab(f, f->BtnCogalt);
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(f->tLines->RecordCount(), 4);
    QCOMPARE(plan(),
             QStringList({u"1001|2027-01-31|800|800|10"_s, u"1002|2027-02-28|800|800|10"_s,
                          u"1003|2027-03-31|800|800|10"_s, u"1004|2027-04-30|800|800|10"_s}));
    QCOMPARE(total(), 3200.0);

    // "Satır Sil" on the last copy: declined it stays; confirmed, its line and plan row go,
    // the cheque stays, and the total follows.
    FormRoad::toRow(f, f->RDBD, 3);
    QCOMPARE(f->RDBD->currentIndex().row(), 3);
    const QString question = u"Seçili Satır Silinecektir ; Emin misiniz ?"_s;
    co.reply({uR"({"box":"no","expect":"%1"})"_s.arg(question)});
    UserInput::type(f, u"{Alt+S}"_s);
    QCOMPARE(f->tLines->RecordCount(), 4);
    co.reply({uR"({"box":"yes","expect":"%1"})"_s.arg(question)});
    UserInput::type(f, u"{Alt+S}"_s);
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(f->tLines->RecordCount(), 3);
    QCOMPARE(plan(), QStringList({u"1001|2027-01-31|800|800|10"_s, u"1002|2027-02-28|800|800|10"_s,
                                  u"1003|2027-03-31|800|800|10"_s, u"1004|2027-04-30|800||"_s}));
    QCOMPARE(total(), 2400.0);
    QCOMPARE(f->tDBG->FieldByName(u"TOPLAM"_s).AsFloat(), 2400.0);
}

void tst_ChequeKeys::receiptByKeyboard()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    const FormRoad::WindowsFreed freed;
    TSarvonaDB &db = sdm.DB;
    fill(db);
    sdm.UserBranchCode = u"01"_s;
    db.exec(u"UPDATE OMK_CARI SET ADRES1='Cad. 5', SEHIR='İzmir', ULKE='TR' WHERE CARIID=10"_s);
    db.exec(u"INSERT INTO HESAP (HESAPID, KODU, ACIKLAMA, UCHESAP) VALUES "
            "(1,'740.01','HİZMET MALİYETİ',1),(2,'770.01','GENEL YÖNETİM',1)"_s);
    sdm.SetSetting(TFSMakbuz::kSection, u"HUKUK Maliyet Muhasebe Hesap Kodu"_s, u"770.01"_s);
    sdm.SetSetting(TFSMakbuz::kSection, u"Stopaj Yuzde Orani"_s, u"20"_s);

    auto *f = FormRoad::openFromMenu<TFSMakbuz>(sdm, "TFSMakbuz", "FSMakbuz");
    QVERIFY(f);
    UserInput::type(f, u"{Alt+E}"_s);
    QCOMPARE(f->tDBG->FieldByName(u"STOPAJYUZDE"_s).AsFloat(), 20.0);
    QCOMPARE(f->tDBG->FieldByName(u"KDVYUZDE"_s).AsFloat(), 8.0);
    // The checks in their order, each as the fields are filled.
    const char *const checks[] = {"Cari hesabı seçiniz.", "Hizmeti verenin adını giriniz."};
    co.reply({uR"({"box":"ok","expect":"%1"})"_s.arg(QString::fromUtf8(checks[0]))});
    UserInput::type(f, u"{Alt+K}"_s);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    // The provider from its list: name and address follow.
    choose(f->DBCari, 0);
    QCOMPARE(f->tDBG->FieldByName(u"CARIADI"_s).AsString(), u"MÜŞTERİ A"_s);
    QCOMPARE(f->tDBG->FieldByName(u"CARIADRES"_s).AsString(), u"Cad. 5 İzmir TR"_s);
    FormRoad::tabToAndSelect(f, f->DBCariAdi);
    UserInput::type(f, u"{Del}{Enter}"_s);
    co.reply({uR"({"box":"ok","expect":"%1"})"_s.arg(QString::fromUtf8(checks[1]))});
    UserInput::type(f, u"{Alt+K}"_s);
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    FormRoad::tabTo(f, f->DBCariAdi);
    UserInput::type(f, u"AV. ALİ{Enter}"_s);
    co.reply({uR"({"box":"ok","expect":"Hizmet türünü giriniz."})"_s});
    UserInput::type(f, u"{Alt+K}"_s);
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    // The kind's cost account from the settings.
    choose(f->DBHizmetTuru, 1); // HUKUK
    QCOMPARE(f->tDBG->FieldByName(u"HIZMETTURU"_s).AsString(), u"HUKUK"_s);
    QCOMPARE(f->tDBG->FieldByName(u"MLYTHESAPID"_s).AsInteger(), 2);
    co.reply({uR"({"box":"ok","expect":"Brüt tutarı giriniz."})"_s});
    UserInput::type(f, u"{Alt+K}"_s);
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    // The total paid typed: the gross and the rest follow (1080 × 100 / 88 at 20 % and 8 %).
    FormRoad::tabTo(f, f->DBToplam);
    UserInput::type(f, u"1100{Enter}"_s);
    QCOMPARE(f->tDBG->FieldByName(u"BRUTUCRET"_s).AsFloat(), 1250.0);
    QCOMPARE(f->tDBG->FieldByName(u"STOPAJTUTAR"_s).AsFloat(), 250.0);
    QCOMPARE(f->tDBG->FieldByName(u"NETUCRET"_s).AsFloat(), 1000.0);
    QCOMPARE(f->tDBG->FieldByName(u"KDVTUTAR"_s).AsFloat(), 100.0);
    UserInput::type(f, u"{Alt+K}"_s);
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(FormRoad::rows(db,
                            u"SELECT CARIID, CARIADI, HIZMETTURU, BRUTUCRET, ALINANTOPLAM, SKODU, "
                            "DURUM FROM SMMAKBUZ"_s),
             QStringList{u"10|AV. ALİ|HUKUK|1250|1100|01|0"_s});
    // In the balances: the provider credited with what was paid, the withholding to -5.
    QCOMPARE(FormRoad::rows(db, u"SELECT SUM(ALACAK) FROM CARIISLEM WHERE CARIID=10"_s),
             QStringList{u"1100"_s});
    QCOMPARE(FormRoad::rows(db, u"SELECT SUM(ALACAK) FROM CARIISLEM WHERE CARIID=-5"_s),
             QStringList{u"250"_s});

    // Once posted, the receipt is neither changed nor deleted.
    db.exec(u"UPDATE SMMAKBUZ SET DURUM=1"_s);
    f->tDBG->Requery();
    for (const char *keys : {"{Alt+Y}", "{Alt+S}"}) {
        co.reply({uR"({"box":"ok","expect":"%1"})"_s.arg(TFSMakbuz::kPosted)});
        UserInput::type(f, QLatin1String(keys));
        QVERIFY2(co.promptsClean(&why), qPrintable(QLatin1String(keys) + u": "_s + why));
    }
    QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM SMMAKBUZ"_s).toInt(), 1);
}

// Esc on the cheque's card is "Vazgeç": at once when nothing was typed; after typing only once
// asked, "No" keeping what was typed, "Yes" giving it up unwritten.
void tst_ChequeKeys::escOnTheCardAsksFirst()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    const FormRoad::WindowsFreed freed;
    TSarvonaDB &db = sdm.DB;
    fill(db);
    db.exec(u"INSERT INTO CEK (CEKID, TUR, VADE, CEKNO, TUTAR, DURUM) "
            "VALUES (2,'MUSTERI CEKI',?,'8',40,'PORTFOY')"_s,
            {QDate(2027, 2, 15)});
    auto *f = FormRoad::openFromMenu<TFCek>(sdm, "TFCek", "FCek");
    QVERIFY(f);
    UserInput::type(f, u"{Alt+Y}{Esc}"_s);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(f->CurrentPage(), 0);
    QVERIFY(f->isVisible());

    UserInput::type(f, u"{Alt+Y}"_s);
    FormRoad::tabToAndSelect(f, f->DBCekNo);
    UserInput::type(f, u"99"_s);
    const QString question = u"Yaptığınız Değişiklikler Kaydedilmeyecektir"_s;
    co.reply({uR"({"box":"no","expect":"%1"})"_s.arg(question)});
    UserInput::type(f, u"{Esc}"_s);
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(f->CurrentPage(), 1);
    QCOMPARE(f->DBCekNo->text(), u"99"_s);
    co.reply({uR"({"box":"yes","expect":"%1"})"_s.arg(question)});
    UserInput::type(f, u"{Esc}"_s);
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(f->CurrentPage(), 0);
    QCOMPARE(FormRoad::rows(db, u"SELECT CEKNO FROM CEK"_s), QStringList{u"8"_s});
}

QTEST_MAIN(tst_ChequeKeys)
#include "tst_chequekeys.moc"
