// The invoice window and the matching form driven by the keyboard and the mouse on both
// engines: a sale typed and saved (kind, counterparty, two lines by code), the refusal of a
// save before the lock date, the payment page with its items on Shift+F3 and Ctrl+F3 (the
// stock items elsewhere), a payment linked and detached in "Fatura Eşleme", and the delete.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTest>
#include <cmath>

#include "AllSubsystems.h"
#include "locks/Locks.h"
#include "TFDM.h"
#include "FormRoad.h"
#include "TestDb.h"
#include "ShownBoxes.h"
#include "UserInput.h"
#include "dbcontrols/TDBCheckBox.h"
#include "dbcontrols/TDBDateEdit.h"
#include "dbcontrols/TDBEdit.h"
#include "dbcontrols/TDBLabel.h"
#include "dbcontrols/TDBLookupComboBox.h"
#include "forms/FormShowing.h"
#include "grid/GridView.h"
#include "text/WorkstationLocale.h"
#include "invoice/InvoicePayments.h"
#include "invoice/TFCARIESLE.h"
#include "invoice/TFSSAFATURA.h"
#include "accounts/TFCariIsl2.h"

using namespace Qt::StringLiterals;

namespace {

// The kinds, a customer with a limit and a supplier, two cards.
void fixture(TFSDM &sdm)
{
    for (const QString &sql :
         {u"INSERT INTO FATTUR (TURADI,KATSAYI) VALUES ('ALIŞ',1),('SATIŞ',-1),('PERAKENDE',-1)"_s,
          u"INSERT INTO OMK_CARI (CARIID,KODU,UNVANI,TIP,CGRUBU,KLIMITI) VALUES "
          "(101,'M1','MÜŞTERİ','CARI','ALICI',100000),(102,'T1','TEDARİKÇİ','CARI','SATICI',0)"_s,
          u"INSERT INTO STOK (STOKID,KODU,ADI,GRUP,BIRIM,SFIYAT1,SATISKDV) VALUES "
          "(1,'A1','ÇAY','20','Adet',50,18),(2,'A2','KAHVE','20','Kg',10,8)"_s,
          u"INSERT INTO DEPO (DEPOID,DEPOADI) VALUES (1,'ANA DEPO')"_s})
        sdm.DB.exec(sql);
    sdm.UserBranchCode = u"A"_s; // an invoice needs its branch
    sdm.PeriodStart = QDate(QDate::currentDate().year(), 1, 1);
    sdm.PeriodEnd = QDate(QDate::currentDate().year(), 12, 31);
    Locks::SetLockDate(sdm.PeriodStart.addDays(-1));
}

// Sale 7 of 100 to the customer, dated today and unpaid, without lines.
void saleOfToday(TFSDM &sdm, const QDate &today)
{
    sdm.DB.exec(u"INSERT INTO FATURA (FATID,FATNO,TARIH,VADE,TURADI,TUR,CARIID,TOPLAM,GTOPLAM,"
                "VPARA,DURUM,FIPTAL,SKODU) VALUES (7,'F7',?,?,'SATIŞ',-1,101,100,100,100,0,0,"
                "'A')"_s,
                {today, today});
}

// Picks a combo box's item by typing its first letters, as a person does.
void pick(QWidget *window, QComboBox *box, const QString &typed)
{
    FormRoad::tabTo(window, box);
    UserInput::type(window, typed);
    UserInput::settle();
}

// The head of a new sale typed from its first field, where the window puts the user: the
// customer by its first letters, on past Kart No, Tarih and Vade to the kind.
void typeSaleHead(TFSSAFATURA *f)
{
    QCOMPARE(UserInput::focused(f), static_cast<QWidget *>(f->ECari));
    UserInput::type(f, u"MÜ{Enter}{Enter}{Enter}{Enter}SATIŞ{Enter}"_s);
}

// On by Enter through the rest of the head into the lines; false when they are not reached.
bool enterLines(TFSSAFATURA *f)
{
    for (int i = 0; i < 12; ++i) {
        QWidget *w = UserInput::focused(f);
        if (w == f->RDBD || f->RDBD->isAncestorOf(w))
            return true;
        UserInput::type(f, u"{Enter}"_s);
    }
    return false;
}

// The invoice window opened from the menu on a new sale to the customer, typed by keys.
TFSSAFATURA *newSale(TFSDM &sdm)
{
    auto *f = FormRoad::openFromMenu<TFSSAFATURA>(sdm, "TFSSAFATURA", "FSSAFATURA");
    if (!f)
        return nullptr;
    UserInput::type(f, u"{Alt+E}"_s);
    typeSaleHead(f);
    return f->tDBG->FieldByName(u"CARIID"_s).AsInteger() == 101 ? f : nullptr;
}

} // namespace

class tst_InvoiceKeys : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registerCompanyForms(); }
    void saleTypedSavedAndDeleted_data() { TestDb::addEngineRows(); }
    void saleTypedSavedAndDeleted();
    void sharedKeysFollowThePage();
    void paymentLinkedInTheMatchingForm_data() { TestDb::addEngineRows(); }
    void paymentLinkedInTheMatchingForm();
    void linePicksAndHeadPickers_data() { TestDb::addEngineRows(); }
    void linePicksAndHeadPickers();
    void enteringLinesFocusesMissingHead_data();
    void enteringLinesFocusesMissingHead();
    void printApprovalBox_data();
    void printApprovalBox();
    void lineAccountPicked_data() { TestDb::addEngineRows(); }
    void refusedLastCellStaysOnItsLine();
    void refusedLastCellStaysOnItsLine_data() { TestDb::addEngineRows(); }
    void lineAccountPicked();
    void failedBaseSaveStopsTheSave_data() { TestDb::addEngineRows(); }
    void failedBaseSaveStopsTheSave();
    void paymentDeleteRefusals_data();
    void paymentDeleteRefusals();
    void lineAmountRule_data();
    void lineAmountRule();
    void fiveLinesAndAPaymentByKeys_data() { TestDb::addEngineRows(); }
    void fiveLinesAndAPaymentByKeys();
    void escAsksBeforeTypingIsLost();
    void newInvoiceItemTypesIntoTheHead();
    void waybillImportedByKeys_data();
    void waybillImportedByKeys();
    void headRefusalTellsTheRecord_data() { TestDb::addEngineRows(); }
    void headRefusalTellsTheRecord();
};

void tst_InvoiceKeys::saleTypedSavedAndDeleted()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    const FormRoad::WindowsFreed freed;
    fixture(sdm);
    auto *f = FormRoad::openFromMenu<TFSSAFATURA>(sdm, "TFSSAFATURA", "FSSAFATURA");
    QVERIFY(f);
    UserInput::type(f, u"{Alt+E}"_s);
    QCOMPARE(f->CurrentPage(), 1);
    QCOMPARE(f->tDBG->FieldByName(u"TARIH"_s).AsDate(), QDate::currentDate());
    // The customer, then the kind, which narrows the counterparties to customers.
    typeSaleHead(f);
    QCOMPARE(f->tDBG->FieldByName(u"TURADI"_s).AsString(), u"SATIŞ"_s);
    QCOMPARE(f->tDBG->FieldByName(u"TUR"_s).AsInteger(), -1);
    QCOMPARE(f->Document->GroupFilter, u"ALICI"_s);
    QCOMPARE(f->tDBG->FieldByName(u"CARIID"_s).AsInteger(), 101);
    QCOMPARE(f->tDBG->FieldByName(u"UNVANI"_s).AsString(), u"MÜŞTERİ"_s);

    // Two lines by code; Enter goes from cell to cell and past the last one to a new line.
    QVERIFY(enterLines(f));
    UserInput::type(f, u"A1{Enter}{Enter}2{Enter}"_s);
    QCOMPARE(f->tFaturaIsl->FieldByName(u"BFIYAT"_s).AsFloat(), 50.0);
    QCOMPARE(f->tFaturaIsl->FieldByName(u"KDV"_s).AsFloat(), 18.0);
    QCOMPARE(f->tFaturaIsl->FieldByName(u"FBIRIM"_s).AsString(), u"Adet"_s);
    UserInput::type(f,
                    u"{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}A2{Enter}{Enter}3{Enter}"_s);
    // The first line's amount, 2 x 50, shown with its two decimals.
    const int amount = f->RDBD->columnOfField(u"TOPLAM"_s);
    QVERIFY(amount >= 0);
    QCOMPARE(f->RDBD->model()->index(0, amount).data().toString(), u"100,00"_s);
    UserInput::type(f, u"{Alt+K}"_s);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(f->CurrentPage(), 0);
    // 2 x 50 with 18 % and 3 x 10 with 8 %. The rest changes only with the paid sum, which
    // is still 0.
    QCOMPARE(
        FormRoad::rows(sdm.DB, u"SELECT CARIID,TURADI,TUR,TOPLAM,KDV,GTOPLAM,VPARA FROM FATURA"_s),
        QStringList{u"101|SATIŞ|-1|130|20.4|150.4|0"_s});
    QCOMPARE(FormRoad::rows(sdm.DB,
                            u"SELECT STOKID,ADET,BFIYAT,KDV,FBIRIM,KODU FROM FATISL ORDER BY "
                            "STOKID"_s),
             (QStringList{u"1|2|50|18|Adet|"_s, u"2|3|10|8|Kg|"_s}));
    const QString fatId = sdm.DB.scalar(u"SELECT FATID FROM FATURA"_s).toString();

    // Reopened from the list and moved before the lock date: refused, the invoice kept.
    Locks::SetLockDate(QDate::currentDate().addDays(-1));
    FormRoad::tabTo(f, f->DBG);
    UserInput::type(f, u"{Alt+Y}"_s);
    QCOMPARE(f->CurrentPage(), 1);
    QCOMPARE(f->tFaturaIsl->RecordCount(), 2);
    FormRoad::tabTo(f, f->ETarih);
    co.reply({uR"({"box":"ok","expect":"Kilit tarihinden önceki işlemler değiştirilip"})"_s});
    f->tDBG->FieldByName(u"TARIH"_s).SetValue(QDate::currentDate().addDays(-1));
    UserInput::type(f, u"{Alt+K}"_s);
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(f->CurrentPage(), 1);
    UserInput::type(f, u"{Alt+V}"_s);
    QCOMPARE(f->CurrentPage(), 0);

    // Deleted from the list, its payment set free.
    sdm.DB.exec(u"INSERT INTO CARIISL (CARIID,TARIH,ISLTUR,BORC,ALACAK,FATCOUNTER,SKODU) VALUES "
                "(101,?,'KASA',0,50,"_s +
                    fatId + u",'')"_s,
                {QDate::currentDate()});
    co.reply({uR"({"box":"yes","expect":"Adet Seçili Kayıt Silinecektir"})"_s});
    FormRoad::tabTo(f, f->DBG);
    UserInput::type(f, u"{Alt+S}"_s);
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM FATURA"_s).toInt(), 0);
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM FATISL"_s).toInt(), 0);
    QCOMPARE(FormRoad::rows(sdm.DB, u"SELECT FATCOUNTER FROM CARIISL"_s), QStringList{u"0"_s});
}

// Shift+F3 and Ctrl+F3 reach the payment items on "Ödeme Sekli" and the stock items on every
// other page; F2 the counterparty list everywhere.
void tst_InvoiceKeys::sharedKeysFollowThePage()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    const FormRoad::WindowsFreed freed;
    fixture(sdm);
    auto *f = FormRoad::openFromMenu<TFSSAFATURA>(sdm, "TFSSAFATURA", "FSSAFATURA");
    QVERIFY(f);
    QAction *items[] = {f->YenidemeGir1, f->demeListesindenSe1, f->StokKartIncele1,
                        f->YeniStokKartiA1, f->CariListesi1};
    QList<QSharedPointer<QSignalSpy>> spies;
    for (QAction *a : items) {
        QObject::disconnect(a, &QAction::triggered, nullptr, nullptr); // count, do not open
        spies << QSharedPointer<QSignalSpy>::create(a, &QAction::triggered);
    }
    const auto counts = [&] {
        QList<int> c;
        for (const auto &s : spies)
            c << int(s->count());
        return c;
    };
    UserInput::type(f, u"{Alt+E}"_s);
    typeSaleHead(f);
    FormRoad::toPage(f, f->PCEk, f->TSEk);
    FormRoad::tabTo(f, f->EAciklama);
    UserInput::type(f, u"{Shift+F3}{Ctrl+F3}{F2}"_s);
    QCOMPARE(counts(), (QList<int>{0, 0, 1, 1, 1}));
    FormRoad::toPage(f, f->PCEk, f->TSOdeme);
    FormRoad::tabTo(f, f->EAciklama);
    UserInput::type(f, u"{Shift+F3}{Ctrl+F3}{F2}"_s);
    QCOMPARE(counts(), (QList<int>{1, 1, 1, 1, 2}));
    UserInput::type(f, u"{Alt+V}"_s);
    QCOMPARE(f->CurrentPage(), 0);
    FormRoad::tabTo(f, f->DBG);
    UserInput::type(f, u"{Shift+F3}"_s);
    QCOMPARE(counts(), (QList<int>{1, 1, 2, 1, 2}));
}

void tst_InvoiceKeys::paymentLinkedInTheMatchingForm()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    const FormRoad::WindowsFreed freed;
    fixture(sdm);
    const QDate today = QDate::currentDate();
    saleOfToday(sdm, today);
    sdm.DB.exec(u"INSERT INTO FATISL (FATID,STOKID,ADET,BFIYAT) VALUES (7,1,2,50)"_s);
    for (double amount : {40.0, 70.0})
        sdm.DB.exec(u"INSERT INTO CARIISL (CARIID,TARIH,ISLTUR,BORC,ALACAK,FATCOUNTER,SKODU) "
                    "VALUES (101,?,'KASA',0,?,0,'')"_s,
                    {today, amount});
    auto *f = FormRoad::openFromMenu<TFSSAFATURA>(sdm, "TFSSAFATURA", "FSSAFATURA");
    QVERIFY(f);
    FormRoad::tabTo(f, f->DBG);
    UserInput::type(f, u"{Alt+Y}"_s);
    QCOMPARE(f->CurrentPage(), 1);
    FormRoad::toPage(f, f->PCEk, f->TSOdeme);
    QCOMPARE(f->DBGrid1->model()->rowCount(), 0);

    // The matching form lists the free credits of the customer.
    auto *m = FormRoad::openFromMenu<TFCARIESLE>(
        sdm, "TFCARIESLE", "FCARIESLE", InvoicePayments::MatchingCondition(101, -1, false));
    QVERIFY(m);
    QCOMPARE(m->DBG->model()->rowCount(), 2);
    FormRoad::toRow(m, m->DBG, 0);
    FormRoad::pressByTab(m, m->SelectRec);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(f->tDBG->FieldByName(u"ONAKIT"_s).AsFloat(), 40.0);
    QCOMPARE(f->tDBG->FieldByName(u"VPARA"_s).AsFloat(), 60.0);
    QCOMPARE(f->DBGrid1->model()->rowCount(), 1);
    QCOMPARE(m->DBG->model()->rowCount(), 1);
    // The second would pass the total: "Yes" stops, "No" links it anyway.
    co.reply({uR"({"box":"yes","expect":"Fatura Genel Toplamını Geçiyorsunuz"})"_s});
    FormRoad::pressByTab(m, m->SelectRec);
    QCOMPARE(m->DBG->model()->rowCount(), 1);
    co.reply({uR"({"box":"no","expect":"Fatura Genel Toplamını Geçiyorsunuz"})"_s});
    FormRoad::pressByTab(m, m->SelectRec);
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(f->tDBG->FieldByName(u"ONAKIT"_s).AsFloat(), 110.0);
    QVERIFY(f->tDBG->FieldByName(u"ODENDI"_s).AsBoolean());
    // The linked ones shown too, then one detached there.
    FormRoad::tabTo(m, m->Cbeslenmis);
    UserInput::type(m, u"{Space}"_s);
    QCOMPARE(m->DBG->model()->rowCount(), 2);
    FormRoad::toRow(m, m->DBG, 0);
    FormRoad::pressByTab(m, m->BitBtn11);
    QCOMPARE(f->DBGrid1->model()->rowCount(), 1);
    QVERIFY(!f->tDBG->FieldByName(u"ODENDI"_s).AsBoolean());
    m->close();

    // "Faturadan Ayır" on the invoice's page asks first; the paid sum is saved with it.
    QVERIFY(UserInput::showActive(f));
    FormRoad::toRow(f, f->DBGrid1, 0);
    co.reply({uR"({"box":"yes","expect":"Sadece Bu Faturadan Ayrılacaktır"})"_s});
    FormRoad::pressByTab(f, f->BitBtn11);
    QCOMPARE(f->DBGrid1->model()->rowCount(), 0);
    UserInput::type(f, u"{Alt+K}"_s);
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(FormRoad::rows(sdm.DB, u"SELECT ONAKIT,VPARA,ODENDI FROM FATURA"_s)
                 .value(0)
                 .section('|', 0, 1),
             u"0|100"_s);
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM CARIISL WHERE FATCOUNTER=7"_s).toInt(), 0);
}

// The line's unit, price and cost centre chosen from their lists by keys, the salesperson's
// table opened from its button and the new one picked, and the customer's balance in the
// work row after the head is stored.
void tst_InvoiceKeys::linePicksAndHeadPickers()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    const FormRoad::WindowsFreed freed;
    fixture(sdm);
    for (const QString &sql :
         {u"UPDATE STOK SET BIRIM2='Koli',KATSAYI2=12,SFIYAT2=45,SFIYAT3=40,SFIYAT4=35,"
          "SFIYAT5=30 WHERE STOKID=1"_s,
          u"INSERT INTO MASMER (MASMERID,KODU,ACIKLAMA) VALUES (1,'01','MUTFAK'),"
          "(3,'03','ÖN BÜRO')"_s,
          u"UPDATE OMK_CARI SET DOVIZ='USD' WHERE CARIID=101"_s,
          u"INSERT INTO CARIISL (CARIID,TARIH,ISLTUR,BORC,ALACAK,DBORC,DALACAK,SKODU) VALUES "
          "(101,'2020-01-01','KASA',0,0,300,0,''),(101,'2020-01-02','KASA',0,0,0,120,'')"_s})
        sdm.DB.exec(sql);
    sdm.SetSetting(u"Fatura"_s, u"Satış faturalarında cari hesap bakiyesi gözüksün"_s, u"1"_s);
    auto *f = newSale(sdm);
    QVERIFY(f);
    f->tDBG->FieldByName(u"DOVIZKODU"_s).SetValue(u"YTL"_s); // the prices in lira

    QVERIFY(enterLines(f));
    // A letter typed into the unit opens its list and completes the unit.
    UserInput::type(f, u"A1{Enter}{Enter}2{Enter}K"_s);
    const auto editor = [f] {
        auto *box = f->RDBD->findChild<QComboBox *>(u"PickList"_s);
        return box && box->isVisible() ? box : nullptr;
    };
    const auto items = [](QComboBox *box) {
        QStringList texts;
        for (int i = 0; box && i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    };
    QCOMPARE(items(editor()), (QStringList{u"Adet"_s, u"Koli"_s}));
    QCOMPARE(editor()->currentText(), u"Koli"_s);
    UserInput::type(f, u"{Enter}4"_s);
    QStringList prices;
    for (double p : {50.0, 45.0, 40.0, 35.0, 30.0})
        prices << WorkstationLocale::floatText(p);
    QCOMPARE(items(editor()), prices);
    // The third price completed, then past the discount, VAT, amount and account to the cost centre,
    // chosen by its name.
    UserInput::type(f, u"0{Enter}{Enter}{Enter}{Enter}{Enter}ÖN B{Enter}"_s);
    QCOMPARE(f->CurrentPage(), 1);

    // The salesperson added in the table its button opens is offered at once.
    FormRoad::toPage(f, f->PCEk, f->TSEk);
    sdm.DB.exec(u"INSERT INTO SATIST (SATISID,SATIST) VALUES (5,'AYŞE')"_s);
    co.reply({uR"({"window":"FSATIST","press":"Kapat"})"_s});
    FormRoad::pressByTab(f, f->SpeedButton1);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QVERIFY(UserInput::showActive(f));
    pick(f, f->ESatisT, u"AY"_s);
    QCOMPARE(f->tDBG->FieldByName(u"SATISTID"_s).AsInteger(), 5);

    UserInput::type(f, u"{Alt+K}"_s);
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(f->CurrentPage(), 0);
    QCOMPARE(FormRoad::rows(sdm.DB, u"SELECT STOKID,ADET,FBIRIM,BFIYAT,SRMMRKID FROM FATISL"_s),
             QStringList{u"1|2|Koli|40|3"_s});
    QCOMPARE(FormRoad::rows(sdm.DB, u"SELECT SATISTID,TOPLAM FROM FATURA"_s),
             QStringList{u"5|80"_s});
    // The customer's balance in its own currency: the currency amounts of its movements.
    QCOMPARE(f->Document->tG->FieldByName(u"CARIDOVIZKODU"_s).AsString(), u"USD"_s);
    QCOMPARE(f->Document->tG->FieldByName(u"CARIBAKIYE"_s).AsFloat(), 180.0);
}

void tst_InvoiceKeys::enteringLinesFocusesMissingHead_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("missing"); // the head field left empty
    QTest::addColumn<QString>("focused"); // the editor that takes the focus
    QTest::addColumn<QString>("typed");   // what the user then types there
    // clang-format off
    const struct { const char *missing, *focused, *typed; } cases[] = {
        {"CARIID", "ECari", "MÜ"},
        {"TARIH", "ETarih", "%1"},
        {"TURADI", "ETur", "SATIŞ"},
        {"", "RDBD", ""},
    };
    // clang-format on
    for (DbKind k : {DbKind::File, DbKind::Server})
        for (const auto &c : cases)
            QTest::newRow(qPrintable(TestDb::engineName(k) + u" missing "_s + c.missing))
                << k << QString::fromLatin1(c.missing) << QString::fromLatin1(c.focused)
                << QString::fromUtf8(c.typed);
}

// Clicking into the lines with a head field still empty puts the user into that field (the
// counterparty before the date before the kind); typed there, the next click stays in the
// lines and the invoice is typed on and saved.
void tst_InvoiceKeys::enteringLinesFocusesMissingHead()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, missing);
    QFETCH(QString, focused);
    QFETCH(QString, typed);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    const FormRoad::WindowsFreed freed;
    fixture(sdm);
    auto *f = FormRoad::openFromMenu<TFSSAFATURA>(sdm, "TFSSAFATURA", "FSSAFATURA");
    QVERIFY(f);
    UserInput::type(f, u"{Alt+E}"_s);
    if (missing != "TURADI"_L1)
        pick(f, f->ETur, u"SATIŞ"_s);
    if (missing != "CARIID"_L1)
        pick(f, f->ECari, u"MÜ"_s);
    if (missing == "TARIH"_L1) {
        FormRoad::tabTo(f, f->ETarih);
        UserInput::type(f, u"{Ctrl+A}{Del}"_s);
        QVERIFY(f->tDBG->FieldByName(u"TARIH"_s).IsNull());
        FormRoad::tabTo(f, f->EAciklama);
    }
    UserInput::click(f->RDBD->viewport());
    QWidget *now = QApplication::focusWidget();
    QVERIFY(now);
    QCOMPARE(now == f->RDBD ? u"RDBD"_s : now->objectName(), focused);
    const QString today = QDate::currentDate().toString(u"dd.MM.yyyy"_s);
    UserInput::type(f, typed.arg(today));
    UserInput::settle();
    QCOMPARE(f->tDBG->FieldByName(u"CARIID"_s).AsInteger(), 101);
    QCOMPARE(f->tDBG->FieldByName(u"TURADI"_s).AsString(), u"SATIŞ"_s);
    QCOMPARE(f->tDBG->FieldByName(u"TARIH"_s).AsDate(), QDate::currentDate());

    // The click (the first one when no field was missing) begins the first line at its first
    // cell.
    if (!missing.isEmpty())
        UserInput::click(f->RDBD->viewport());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->RDBD));
    QCOMPARE(f->RDBD->currentIndex().column(), f->RDBD->columnOfField(u"SKODU"_s));
    UserInput::type(f, u"A1{Enter}{Enter}2{Enter}{Alt+K}"_s);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(f->CurrentPage(), 0);
    QCOMPARE(FormRoad::rows(sdm.DB, u"SELECT F.CARIID,F.TURADI,L.STOKID,L.ADET FROM FATURA F "
                                    "JOIN FATISL L ON L.FATID=F.FATID"_s),
             QStringList{u"101|SATIŞ|1|2"_s});
}

void tst_InvoiceKeys::printApprovalBox_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("reply"); // the password typed, none when the box is hidden
    QTest::addColumn<bool>("approved");
    // clang-format off
    const struct { const char *tag, *reply; bool approved; } cases[] = {
        {"setting off", nullptr, false},
        {"right password", R"({"input":"ONAY"})", true},
        {"wrong password", R"({"input":"YANLIS"})", false},
        {"cancelled", R"({"input":null})", false},
    };
    // clang-format on
    for (DbKind k : {DbKind::File, DbKind::Server})
        for (const auto &c : cases)
            QTest::newRow(qPrintable(TestDb::engineName(k) + QLatin1Char(' ') + c.tag))
                << k << (c.reply ? QString::fromUtf8(c.reply) : QString()) << c.approved;
}

// "Yazdırma Onaylı" shows only when printing needs the approval; ticked by Space it asks the
// section password, a refusal leaves it unticked, and an invoice not approved is not printed.
void tst_InvoiceKeys::printApprovalBox()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, reply);
    QFETCH(bool, approved);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    const FormRoad::WindowsFreed freed;
    fixture(sdm);
    const bool needed = !reply.isEmpty();
    if (needed) {
        sdm.SetSetting(u"Fatura"_s, u"Yazdırma Onayla Yapılsın"_s, u"1"_s);
        sdm.SetSectionPassword(u"Fatura Yazdırma Onaylama"_s, u"ONAY"_s);
    }
    auto *f = newSale(sdm);
    QVERIFY(f);
    QCOMPARE(f->CBYazOnay->isVisible(), needed);
    QString why;
    if (needed) {
        QStringList replies{reply};
        if (!approved)
            replies << uR"({"box":"ok","expect":"Bu İşlemi Yapmak İçin Yetkiniz Yok !"})"_s;
        co.reply(replies);
        FormRoad::tabTo(f, f->CBYazOnay);
        UserInput::type(f, u"{Space}"_s);
        QVERIFY2(co.promptsClean(&why), qPrintable(why));
        QCOMPARE(f->CBYazOnay->isChecked(), approved);
    }
    QCOMPARE(TDBCheckBox::isCheckedValue(f->tDBG->FieldByName(u"YAZONAY"_s).Value()), approved);
    QVERIFY(enterLines(f));
    UserInput::type(f, u"A1{Enter}{Alt+K}"_s);
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM FATURA WHERE YAZONAY=1"_s).toInt(),
             approved ? 1 : 0);
    if (needed && !approved) {
        co.reply({uR"({"box":"ok","expect":"Yazdırma işlemi onaylı değil"})"_s});
        FormRoad::tabTo(f, f->DBG);
        UserInput::type(f, u"{Alt+Z}"_s);
        QVERIFY2(co.promptsClean(&why), qPrintable(why));
    }
}

// The line's account chosen from the end accounts ("code name") by keys or typed by its code;
// an unknown code is refused and the user put back into the cell.
void tst_InvoiceKeys::lineAccountPicked()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    const FormRoad::WindowsFreed freed;
    fixture(sdm);
    for (const QString &sql :
         {u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,UCHESAP) VALUES (600,'600','SATIŞLAR',0),"
          "(601,'600.01','YURT İÇİ',1),(602,'600.02','YURT DIŞI',1)"_s,
          u"INSERT INTO STOKGRUP (KODU,ADI,MUHSHESAPID) VALUES ('20','GIDA',601)"_s})
        sdm.DB.exec(sql);
    auto *f = newSale(sdm);
    QVERIFY(f);
    QVERIFY(enterLines(f));
    // The card's group gives the account, shown as code and name.
    UserInput::type(f, u"A1{Enter}"_s);
    const int account = f->RDBD->columnOfField(u"HESAPKODU"_s);
    QVERIFY(account >= 0);
    const auto shown = [f, account](int row) {
        return f->RDBD->model()->index(row, account).data().toString();
    };
    // The second line's account: an unknown code refused, then another one typed.
    UserInput::type(f,
                    u"{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}A2{Enter}"_s);
    QCOMPARE(shown(0), u"600.01 YURT İÇİ"_s); // stored when the next line began
    co.reply({uR"({"box":"ok","expect":"Bu kodda bir uç hesap yok: 700"})"_s});
    UserInput::type(f, u"{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}700{Enter}"_s);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QComboBox *box = nullptr;
    for (auto *b : f->RDBD->findChildren<QComboBox *>(u"PickList"_s))
        if (b->isVisible())
            box = b;
    QVERIFY(box);
    QCOMPARE(box->count(), 2); // the end accounts only
    QCOMPARE(box->itemText(1), u"600.02 YURT DIŞI"_s);
    UserInput::type(f, u"{Ctrl+A}600.02{Enter}{Alt+K}"_s);
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(f->CurrentPage(), 0);
    QCOMPARE(FormRoad::rows(sdm.DB, u"SELECT STOKID,HESAPID FROM FATISL ORDER BY STOKID"_s),
             (QStringList{u"1|601"_s, u"2|602"_s}));
}

void tst_InvoiceKeys::refusedLastCellStaysOnItsLine()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    const FormRoad::WindowsFreed freed;
    fixture(sdm);
    sdm.DB.exec(u"INSERT INTO MASMER (MASMERID,KODU,ACIKLAMA) VALUES (1,'01','MUTFAK')"_s);
    auto *f = newSale(sdm);
    QVERIFY(f);
    QVERIFY(enterLines(f));
    const int centre = f->RDBD->columnOfField(u"MASMERADI"_s);
    QVERIFY(centre >= 0);
    // The line's last cell: an unknown cost centre refused by Enter keeps the user on it, with
    // the text typed, instead of going on to a new line without it.
    UserInput::type(f, u"A1{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}"_s);
    QCOMPARE(f->RDBD->currentIndex().column(), centre);
    co.reply({uR"({"box":"ok","expect":"Bu isimde bir masraf merkezi yok: YOK"})"_s});
    UserInput::type(f, u"YOK{Enter}"_s);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(f->RDBD->model()->rowCount(), 1);
    QCOMPARE(f->RDBD->currentIndex().row(), 0);
    QCOMPARE(f->RDBD->currentIndex().column(), centre);
    UserInput::type(f, u"{Ctrl+A}MUTFAK{Enter}{Alt+K}"_s);
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(f->CurrentPage(), 0);
    QCOMPARE(FormRoad::rows(sdm.DB, u"SELECT STOKID,SRMMRKID FROM FATISL"_s),
             QStringList{u"1|1"_s});
}

// An invoice's FATID is drawn once, when it is begun, and the save draws none. A base save
// that fails stops the save there: the plan row, the waybill links and the merge of its lines
// are not made for an invoice that was not stored (here another row holds its FATID).
void tst_InvoiceKeys::failedBaseSaveStopsTheSave()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    const FormRoad::WindowsFreed freed;
    fixture(sdm);
    sdm.SetSetting(u"Fatura"_s, u"Alis Faturasini Plana Ekle"_s, u"1"_s);
    sdm.SetSetting(u"Fatura"_s, u"Faturada Ayni Stoklari Birlestir"_s, u"1"_s);
    sdm.DB.exec(u"INSERT INTO IRSALIYE (IRSCOUNTER,FATCOUNTER) VALUES (31,0),(32,0)"_s);
    auto *f = FormRoad::openFromMenu<TFSSAFATURA>(sdm, "TFSSAFATURA", "FSSAFATURA");
    QVERIFY(f);
    // A sale of two equal lines taken from a waybill.
    const auto typeSale = [&](int waybill) {
        UserInput::type(f, u"{Alt+E}"_s);
        f->tDBG->FieldByName(u"TURADI"_s).SetValue(u"SATIŞ"_s);
        f->tDBG->FieldByName(u"CARIID"_s).SetValue(101);
        for (int l = 0; l < 2; ++l) {
            f->tFaturaIsl->Append();
            f->tFaturaIsl->FieldByName(u"STOKID"_s).SetValue(1);
            f->tFaturaIsl->FieldByName(u"IRSCOUNTERILK"_s).SetValue(waybill);
            f->tFaturaIsl->Post();
        }
        return f->CurrentFatId();
    };
    const auto row = [&](const QString &sql, qint64 fatId) {
        return FormRoad::rows(sdm.DB, sql.arg(fatId));
    };
    const qint64 first = typeSale(31);
    UserInput::type(f, u"{Alt+K}"_s);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(row(u"SELECT GTOPLAM FROM FATURA WHERE FATID=%1"_s, first), QStringList{u"118"_s});
    QCOMPARE(row(u"SELECT ADET FROM FATISL WHERE FATID=%1"_s, first), QStringList{u"2"_s});
    QCOMPARE(row(u"SELECT BORC FROM [PLAN] WHERE FATID=%1"_s, first), QStringList{u"118"_s});
    QCOMPARE(FormRoad::rows(sdm.DB, u"SELECT FATCOUNTER FROM IRSALIYE WHERE IRSCOUNTER=31"_s),
             QStringList{QString::number(first)});

    // The next invoice takes the next number; meanwhile a row of another workstation's took
    // it too, with two lines.
    const qint64 second = typeSale(32);
    QCOMPARE(second, first + 1);
    sdm.DB.exec(u"INSERT INTO FATURA (FATID,TARIH,TURADI,TUR,CARIID,GTOPLAM,SKODU,FIPTAL) "
                "VALUES (?,?,'SATIŞ',-1,101,7,'A',0)"_s,
                {second, QDate::currentDate()});
    sdm.DB.exec(u"INSERT INTO FATISL (FATID,STOKID,ADET,BFIYAT,IRSCOUNTERILK) VALUES "
                "(?,2,1,7,32),(?,2,1,7,32)"_s,
                {second, second});
    co.reply({uR"({"box":"ok","expect":"Kayıt yapılamadı"})"_s});
    UserInput::type(f, u"{Alt+K}"_s);
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(f->CurrentPage(), 1);
    QCOMPARE(row(u"SELECT GTOPLAM FROM FATURA WHERE FATID=%1"_s, second), QStringList{u"7"_s});
    QCOMPARE(row(u"SELECT ADET FROM FATISL WHERE FATID=%1"_s, second),
             (QStringList{u"1"_s, u"1"_s}));
    QCOMPARE(row(u"SELECT COUNT(*) FROM [PLAN] WHERE FATID=%1"_s, second), QStringList{u"0"_s});
    QCOMPARE(FormRoad::rows(sdm.DB, u"SELECT FATCOUNTER FROM IRSALIYE WHERE IRSCOUNTER=32"_s),
             QStringList{u"0"_s});
    UserInput::type(f, u"{Alt+V}"_s);
    QCOMPARE(f->CurrentPage(), 0);
}

void tst_InvoiceKeys::paymentDeleteRefusals_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<int>("durum");      // the payment's mark
    QTest::addColumn<QVariant>("right"); // SIL of the group on "FSTCari"; null: no row
    QTest::addColumn<QString>("box");    // what is said, the question answered yes
    QTest::addColumn<bool>("deleted");
    struct Case
    {
        const char *tag;
        int durum;
        QVariant right;
        QString box;
        bool deleted;
    };
    // clang-format off
    const Case cases[] = {
        {"posted",           1,  QVariant(), InvoicePayments::kPostedPayment, false},
        {"marked below 0",   -1, QVariant(), InvoicePayments::kPostedPayment, false},
        {"no delete right",  0,  false,      InvoicePayments::kNoDeleteRight, false},
        {"deleted",          0,  true,       InvoicePayments::kAskDelete,     true},
    };
    // clang-format on
    for (DbKind k : {DbKind::File, DbKind::Server})
        for (const Case &c : cases)
            QTest::newRow(
                qPrintable(TestDb::engineName(k) + QLatin1Char(' ') + QLatin1String(c.tag)))
                << k << c.durum << c.right << c.box << c.deleted;
}

// "Ödeme Sil" on the payments page: a posted payment (any mark) is kept, so is one of a group
// without the delete right on "FSTCari"; else it is deleted after the question.
void tst_InvoiceKeys::paymentDeleteRefusals()
{
    QFETCH(DbKind, kind);
    QFETCH(int, durum);
    QFETCH(QVariant, right);
    QFETCH(QString, box);
    QFETCH(bool, deleted);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    const FormRoad::WindowsFreed freed;
    fixture(sdm);
    const QDate today = QDate::currentDate();
    saleOfToday(sdm, today);
    sdm.DB.exec(u"INSERT INTO CARIISL (CARIID,TARIH,ISLTUR,BORC,ALACAK,FATCOUNTER,DURUM,SKODU) "
                "VALUES (101,?,'KASA',0,40,7,?,'')"_s,
                {today, durum});
    auto *f = FormRoad::openFromMenu<TFSSAFATURA>(sdm, "TFSSAFATURA", "FSSAFATURA");
    QVERIFY(f);
    FormRoad::tabTo(f, f->DBG);
    UserInput::type(f, u"{Alt+Y}"_s);
    FormRoad::toPage(f, f->PCEk, f->TSOdeme);
    QCOMPARE(f->DBGrid1->model()->rowCount(), 1);
    FormRoad::toRow(f, f->DBGrid1, 0);
    // The group's rights from here on: the window itself opened without them.
    if (!right.isNull()) {
        sdm.SecurityOn = true;
        sdm.GroupCode = u"G"_s;
        sdm.DB.exec(u"INSERT INTO USERD (KODU,FORM,SIL) VALUES ('G','FSTCari',%1)"_s.arg(
            sdm.Dialect().boolLiteral(right.toBool())));
    }
    co.reply({uR"({"box":"%1","expect":"%2"})"_s.arg(deleted ? u"yes"_s : u"ok"_s, box)});
    FormRoad::pressByTab(f, f->BitBtn2);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM CARIISL"_s).toInt(), deleted ? 0 : 1);
    QCOMPARE(f->DBGrid1->model()->rowCount(), deleted ? 0 : 1);
}

void tst_InvoiceKeys::lineAmountRule_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("cellRefusal"); // the refusal of a typed cell
    QTest::addColumn<QString>("saveRefusal"); // the refusal of the save (the totals)
    QTest::addColumn<double>("adet");
    QTest::addColumn<double>("bfiyat");
    const QString limit = u" alanına girilen tutar çok büyük; en fazla 999.999.999.999.999,9999 "
                          "girilebilir."_s;
    const double largest = std::nextafter(1e15, 0.0); // "999.999.999.999.999,99" as kept
    for (DbKind kind : {DbKind::File, DbKind::Server}) {
        const auto row = [kind](const char *what) {
            return &(
                QTest::newRow(qPrintable(TestDb::engineName(kind) + u" "_s + QLatin1String(what)))
                << kind);
        };
        // clang-format off
        *row("a line") << u"2"_s << u"50"_s << QString() << QString() << 2.0 << 50.0;
        *row("the largest quantity") << u"999.999.999.999.999,99"_s << u"0"_s << QString() << QString() << largest << 0.0;
        *row("a quantity past the limit") << u"1e20"_s << u"50"_s << u"Miktar"_s + limit << QString() << 1.0 << 50.0;
        *row("a price past the limit") << u"2"_s << u"1.000.000.000.000.000"_s << u"Fiyat"_s + limit << QString() << 2.0 << 50.0;
        *row("a price that is no number") << u"2"_s << u"abc"_s << u"'abc' geçerli bir sayı değil"_s << QString() << 2.0 << 50.0;
        *row("quantity times price past the limit") << u"1.000.000"_s << u"1.000.000.000"_s << QString() << u"TOPLAM"_s + limit << 1e6 << 1e9;
        *row("the VAT takes the grand total past the limit") << u"1"_s << u"900.000.000.000.000"_s << QString() << u"G.Toplam"_s + limit << 1.0 << 9e14;
        *row("a line below zero with no other") << u"-1"_s << u"50"_s << QString() << u"Fatura toplamı negatif olmamalı!"_s << -1.0 << 50.0;
        // clang-format on
    }
}

void tst_InvoiceKeys::lineAmountRule()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(QString, cellRefusal);
    QFETCH(QString, saveRefusal);
    QFETCH(double, adet);
    QFETCH(double, bfiyat);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    const FormRoad::WindowsFreed freed;
    fixture(sdm);
    auto *f = newSale(sdm);
    QVERIFY(f);
    // The line of card A1 (1 at 50, VAT 18 %) begun where Enter leaves the head; its price,
    // then, back by the arrows, its quantity typed over.
    QVERIFY(enterLines(f));
    UserInput::type(f, u"A1{Enter}"_s);
    const auto typeCell = [&](const char *field, const QString &text, bool refused) {
        const int column = f->RDBD->columnOfField(QLatin1String(field));
        for (int i = 0; i < 40 && f->RDBD->currentIndex().column() != column; ++i)
            UserInput::type(f,
                            f->RDBD->currentIndex().column() < column ? u"{Right}"_s : u"{Left}"_s);
        QCOMPARE(f->RDBD->currentIndex().column(), column);
        if (refused)
            co.reply({uR"({"box":"ok","expect":"%1"})"_s.arg(cellRefusal)});
        UserInput::type(f, text + u"{Enter}"_s);
    };
    const bool quantityRefused = cellRefusal.startsWith(u"Miktar"_s);
    typeCell("BFIYAT", price, !cellRefusal.isEmpty() && !quantityRefused);
    typeCell("ADET", quantity, quantityRefused);
    // Told by the save, which stops with the lines kept.
    if (!saveRefusal.isEmpty())
        co.reply({uR"({"box":"ok","expect":"%1"})"_s.arg(saveRefusal)});
    UserInput::settle();
    UserInput::type(f, u"{Alt+K}"_s);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    if (!saveRefusal.isEmpty()) {
        QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM FATURA"_s).toInt(), 0);
        QCOMPARE(f->CurrentPage(), 1);
        QCOMPARE(f->tFaturaIsl->FieldByName(u"ADET"_s).AsFloat(), adet);
        QCOMPARE(f->tFaturaIsl->FieldByName(u"BFIYAT"_s).AsFloat(), bfiyat);
        return;
    }
    // Saved as taken: a refused cell left the line as it was.
    QCOMPARE(f->CurrentPage(), 0);
    QSqlQuery q = sdm.DB.exec(u"SELECT L.ADET, L.BFIYAT, F.GTOPLAM FROM FATISL L JOIN FATURA F ON "
                              "F.FATID = L.FATID"_s);
    QVERIFY(q.next());
    // Compared exactly: near the limit neighbouring doubles are fuzzily equal.
    QVERIFY2(q.value(0).toDouble() == adet, qPrintable(q.value(0).toString()));
    QVERIFY2(q.value(1).toDouble() == bfiyat, qPrintable(q.value(1).toString()));
    QCOMPARE(q.value(2).toDouble(), adet * bfiyat * 118 / 100);
}

// The whole invoice by keys from the window as it opens: the head in reading order, five lines
// by code and quantity, the totals read while the last line is still being typed, a payment
// in cash for the rest through "Ödeme Giris" (Alt+Ö), and the save.
void tst_InvoiceKeys::fiveLinesAndAPaymentByKeys()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    const FormRoad::WindowsFreed freed;
    fixture(sdm);
    sdm.DB.exec(u"INSERT INTO OMK_CARI (CARIID,KODU,UNVANI,TIP) VALUES (201,'K1','MERKEZ KASA',"
                "'KASA')"_s);
    sdm.UserLevel = 5; // the payment window needs a user with rights
    auto *f = FormRoad::openFromMenu<TFSSAFATURA>(sdm, "TFSSAFATURA", "FSSAFATURA");
    QVERIFY(f);
    const FormRoad::RoadCount figures{"invoice with 5 lines and a payment"};
    UserInput::type(f, u"{Alt+E}"_s);
    QCOMPARE(UserInput::focused(f), static_cast<QWidget *>(f->ECari));
    // Cari, Kart No, Tarih, Vade, Fatura Türü, Fatura No, Depo, Döviz, Kur, Şube, Açıklama.
    UserInput::type(f, u"MÜ{Enter}{Enter}{Enter}{Enter}SATIŞ{Enter}F-100{Enter}"_s);
    QCOMPARE(UserInput::focused(f), static_cast<QWidget *>(f->EDepo));
    UserInput::type(f, u"{Enter}{Enter}{Enter}{Enter}BEŞ SATIR{Enter}"_s);
    QCOMPARE(f->tDBG->FieldByName(u"CARIID"_s).AsInteger(), 101);
    QCOMPARE(f->tDBG->FieldByName(u"TURADI"_s).AsString(), u"SATIŞ"_s);
    QCOMPARE(f->tDBG->FieldByName(u"FATNO"_s).AsString(), u"F-100"_s);
    QCOMPARE(f->tDBG->FieldByName(u"ACIKLAMA"_s).AsString(), u"BEŞ SATIR"_s);
    // On a screen of 1024 x 768 the window fits, and at 894 x 750 the lines show five lines.
    QVERIFY(f->minimumSizeHint().width() <= 1024 && f->minimumSizeHint().height() <= 768);
    f->resize(894, 750);
    UserInput::settle();
    QVERIFY2(f->RDBD->viewport()->height() >= 5 * f->RDBD->verticalHeader()->defaultSectionSize(),
             qPrintable(QString::number(f->RDBD->viewport()->height())));
    // The lines begin at the first line's first cell.
    QVERIFY(f->RDBD->isAncestorOf(UserInput::focused(f)) || UserInput::focused(f) == f->RDBD);
    QCOMPARE(f->RDBD->currentIndex().column(), f->RDBD->columnOfField(u"SKODU"_s));
    // Code, past the name to the quantity, then on through the line to the next one.
    const struct
    {
        const char *code;
        int quantity;
        double price, vat;
    } lines[] = {{"A1", 2, 50, 18},
                 {"A2", 3, 10, 8},
                 {"A1", 1, 50, 18},
                 {"A2", 4, 10, 8},
                 {"A1", 5, 50, 18}};
    double net = 0, vat = 0;
    for (const auto &l : lines) {
        net += l.quantity * l.price;
        vat += l.quantity * l.price * l.vat / 100;
    }
    const int count = int(std::size(lines));
    for (int i = 0; i < count; ++i) {
        UserInput::type(f, QLatin1String(lines[i].code) + u"{Enter}{Enter}"_s +
                               QString::number(lines[i].quantity) + u"{Enter}"_s);
        if (i + 1 < count)
            UserInput::type(f, u"{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}"_s);
    }
    QCOMPARE(f->RDBD->model()->rowCount(), count);
    // The totals, formatted, count the line still being typed.
    UserInput::settle();
    QCOMPARE(f->LToplam->text(), WorkstationLocale::numberText(net, u"#,##0.00"_s));
    QCOMPARE(f->LGToplam->text(), WorkstationLocale::numberText(net + vat, u"#,##0.00"_s));

    // The rest paid in cash: the payment window opens on the invoice's customer and rest.
    co.reply({uR"({"window":"FCariIsl2"})"_s});
    bool paid = false;
    FormRoad::whenShown("FCariIsl2", [&](QWidget *w) {
        auto *d = qobject_cast<TFCariIsl2 *>(w);
        QVERIFY(d && UserInput::showActive(d));
        QCOMPARE(UserInput::focused(d), static_cast<QWidget *>(d->CBIslem));
        QCOMPARE(d->CBIslem->currentIndex(), 0);
        QCOMPARE(d->TCARIISL->FieldByName(u"ALACAK"_s).AsFloat(), net + vat);
        // Kind, Cari, Açıklama, Evrak No, then the cash box by its name.
        UserInput::type(d, u"{Enter}{Enter}{Enter}{Enter}MER{Enter}{Alt+K}"_s);
        paid = true;
    });
    UserInput::type(f, u"{Alt+Ö}"_s);
    UserInput::settle();
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QVERIFY(paid);
    QVERIFY(UserInput::showActive(f));
    QCOMPARE(f->DBGrid1->model()->rowCount(), 1);
    for (GridView *grid : {f->RDBD, f->DBGrid1, f->DBGKdv})
        QVERIFY2(FormRoad::uncaptionedColumns(grid, {u"KDV"_s}).isEmpty(),
                 qPrintable(grid->objectName() + u": "_s +
                            FormRoad::uncaptionedColumns(grid).join(u", "_s)));
    UserInput::type(f, u"{Alt+K}"_s);
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(f->CurrentPage(), 0);
    QCOMPARE(FormRoad::uncaptionedColumns(f->DBG), QStringList());
    const QString total = QString::number(net + vat);
    QCOMPARE(FormRoad::rows(sdm.DB, u"SELECT FATNO,CARIID,TOPLAM,KDV,GTOPLAM,ONAKIT,VPARA,ODENDI "
                                    "FROM FATURA"_s),
             QStringList{u"F-100|101|%1|%2|%3|%3|0|1"_s.arg(QString::number(net),
                                                            QString::number(vat), total)});
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM FATISL"_s).toInt(), count);
    QCOMPARE(FormRoad::rows(sdm.DB, u"SELECT CARIID,CARIID2,ALACAK,FATCOUNTER FROM CARIISL"_s),
             QStringList{u"101|201|%1|%2"_s.arg(total, sdm.DB
                                                           .scalar(u"SELECT FATID FROM "
                                                                   "FATURA"_s)
                                                           .toString())});
}

// Esc on the record page is "Vazgeç": at once on an invoice not typed into; with a line begun
// only after the question, "No" keeping the invoice as it stands.
void tst_InvoiceKeys::escAsksBeforeTypingIsLost()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    const FormRoad::WindowsFreed freed;
    fixture(sdm);
    auto *f = FormRoad::openFromMenu<TFSSAFATURA>(sdm, "TFSSAFATURA", "FSSAFATURA");
    QVERIFY(f);
    UserInput::type(f, u"{Alt+E}{Esc}"_s);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(f->CurrentPage(), 0);
    QVERIFY(f->isVisible());

    UserInput::type(f, u"{Alt+E}"_s);
    typeSaleHead(f);
    QVERIFY(enterLines(f));
    UserInput::type(f, u"A1{Enter}"_s);
    const QString question = u"Yaptığınız Değişiklikler Kaydedilmeyecektir"_s;
    co.reply({uR"({"box":"no","expect":"%1"})"_s.arg(question)});
    UserInput::type(f, u"{Esc}"_s);
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(f->CurrentPage(), 1);
    QCOMPARE(f->tFaturaIsl->FieldByName(u"STOKID"_s).AsInteger(), 1);
    QCOMPARE(f->tDBG->FieldByName(u"CARIID"_s).AsInteger(), 101);
    co.reply({uR"({"box":"yes","expect":"%1"})"_s.arg(question)});
    UserInput::type(f, u"{Esc}"_s);
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(f->CurrentPage(), 0);
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM FATURA"_s).toInt(), 0);
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM FATISL"_s).toInt(), 0);
}

// "Yeni Fatura" (Ctrl+F8) shows the window on a new invoice: what is typed lands in its first
// field; Esc then asks, and the window goes without writing anything.
void tst_InvoiceKeys::newInvoiceItemTypesIntoTheHead()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    const FormRoad::WindowsFreed freed;
    fixture(sdm);
    bool walked = false;
    co.reply({uR"({"window":"FSSAFATURA"})"_s,
              uR"({"box":"yes","expect":"Yaptığınız Değişiklikler Kaydedilmeyecektir"})"_s});
    FormRoad::whenShown("FSSAFATURA", [&](QWidget *w) {
        const FormRoad::DoneAtEnd done{w};
        auto *f = qobject_cast<TFSSAFATURA *>(w);
        QVERIFY(f && UserInput::showActive(f));
        QCOMPARE(f->CurrentPage(), 1);
        QCOMPARE(UserInput::focused(f), static_cast<QWidget *>(f->ECari));
        UserInput::type(f, u"MÜ{Enter}"_s);
        QCOMPARE(f->tDBG->FieldByName(u"CARIID"_s).AsInteger(), 101);
        UserInput::type(f, u"{Esc}"_s);
        walked = !f->isVisible();
    });
    sdm.OpenForm(u"TFSSAFATURA"_s, -1, true); // what the menu item runs
    UserInput::settle();
    QVERIFY(walked);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM FATURA"_s).toInt(), 0);
}

void tst_InvoiceKeys::waybillImportedByKeys_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<bool>("customerFirst"); // the customer typed before the import
    QTest::addColumn<bool>("keepPrices");    // the answer to the price question
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k);
        QTest::newRow(qPrintable(e + u" customer first, waybill prices"_s)) << k << true << true;
        QTest::newRow(qPrintable(e + u" customer first, card prices"_s)) << k << true << false;
        QTest::newRow(qPrintable(e + u" no customer, waybill prices"_s)) << k << false << true;
    }
}

// "İrsaliye Seç" pressed on a new sale, as a person reaches it by Tab, the waybill taken in
// its picker by "Seç": its lines come in with the prices asked for and the invoice is saved
// with them, whether the customer was typed first or not.
void tst_InvoiceKeys::waybillImportedByKeys()
{
    QFETCH(DbKind, kind);
    QFETCH(bool, customerFirst);
    QFETCH(bool, keepPrices);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    const FormRoad::WindowsFreed freed;
    fixture(sdm);
    // Waybill 5 of the customer: two lines priced apart from their cards (50 and 18, 10 and 8).
    const struct
    {
        qint64 stokId;
        double adet, bFiyat, kdv, cardPrice, cardKdv;
    } lines[] = {{1, 3, 42.5, 8, 50, 18}, {2, 2.5, 12.2, 18, 10, 8}};
    sdm.DB.exec(u"INSERT INTO IRSALIYE (IRSCOUNTER,IRSALIYENO,TUR,CARIID,DEPOID,FATCOUNTER)"
                " VALUES (5,'5','SATIS',101,1,0)"_s);
    double net = 0, vat = 0;
    for (const auto &l : lines) {
        sdm.DB.exec(u"INSERT INTO IRSDETAY (IRSCOUNTER,STOKID,ADET,BFIYAT,SATIRIND,SATIRIND2,KDV,"
                    "IRSBIRIM) VALUES (5,?,?,?,0,0,?,'Adet')"_s,
                    {l.stokId, l.adet, l.bFiyat, l.kdv});
        const double price = keepPrices ? l.bFiyat : l.cardPrice;
        net += l.adet * price;
        vat += l.adet * price * (keepPrices ? l.kdv : l.cardKdv) / 100;
    }
    auto *f = FormRoad::openFromMenu<TFSSAFATURA>(sdm, "TFSSAFATURA", "FSSAFATURA");
    QVERIFY(f);
    UserInput::type(f, u"{Alt+E}"_s);
    if (customerFirst)
        typeSaleHead(f);
    else
        pick(f, f->ETur, u"SATIŞ"_s);
    co.reply({uR"({"window":"FIrsaliye"})"_s,
              uR"({"box":"%1","expect":"Seçmiş olduğunuz irsaliyedeki FIYAT ve KDV"})"_s.arg(
                  keepPrices ? u"yes"_s : u"no"_s)});
    bool picked = false;
    FormRoad::whenShown("FIrsaliye", [&](QWidget *w) {
        UserInput::type(w, u"{Alt+Ç}"_s);
        picked = true;
    });
    FormRoad::pressByTab(f, f->BitBtn13);
    UserInput::settle();
    QVERIFY(picked);
    QVERIFY(UserInput::showActive(f));
    // Back from the picker the user is in the lines, on their first line.
    QVERIFY(UserInput::focused(f) == f->RDBD || f->RDBD->isAncestorOf(UserInput::focused(f)));
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(f->tFaturaIsl->RecordCount(), int(std::size(lines)));
    if (!customerFirst)
        pick(f, f->ECari, u"MÜ"_s);
    UserInput::type(f, u"{Alt+K}"_s);
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(f->CurrentPage(), 0);
    QStringList expected;
    for (const auto &l : lines)
        expected << u"%1|%2|%3|5"_s.arg(l.stokId).arg(l.adet).arg(keepPrices ? l.bFiyat
                                                                             : l.cardPrice);
    QCOMPARE(FormRoad::rows(sdm.DB, u"SELECT STOKID,ADET,BFIYAT,IRSCOUNTER FROM FATISL "
                                    "ORDER BY STOKID"_s),
             expected);
    const auto cents = [](double v) { return std::round(v * 100) / 100; };
    QCOMPARE(
        FormRoad::rows(sdm.DB, u"SELECT CARIID,TOPLAM,KDV,GTOPLAM FROM FATURA"_s),
        QStringList{u"101|%1|%2|%3"_s.arg(QString::number(cents(net)), QString::number(cents(vat)),
                                          QString::number(cents(net + vat)))});
    QCOMPARE(sdm.DB.scalar(u"SELECT FATCOUNTER FROM IRSALIYE WHERE IRSCOUNTER=5"_s).toLongLong(),
             sdm.DB.scalar(u"SELECT FATID FROM FATURA"_s).toLongLong());
}

// A sale with its lines whose head the branch rule refuses at "Kaydet": the refusal is the
// record's ("Kayıt yapılamadı : "), not its lines', and nothing is written.
void tst_InvoiceKeys::headRefusalTellsTheRecord()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    const FormRoad::WindowsFreed freed;
    fixture(sdm);
    sdm.UserBranchCode.clear(); // the new sale takes no branch
    TFSSAFATURA *f = newSale(sdm);
    QVERIFY(f);
    QVERIFY(enterLines(f));
    UserInput::type(f, u"A1{Enter}{Enter}2{Enter}"_s);
    const QStringList boxes = boxesShown(co, {}, [&] {
        UserInput::type(f, u"{Alt+K}"_s);
        UserInput::settle();
    });
    QCOMPARE(boxes, QStringList{u"Kayıt yapılamadı : Önce Şube Kodunu Seçiniz"_s});
    QCOMPARE(f->CurrentPage(), 1);
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM FATURA"_s).toInt(), 0);
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM FATISL"_s).toInt(), 0);
}

QTEST_MAIN(tst_InvoiceKeys)
#include "tst_invoicekeys.moc"
