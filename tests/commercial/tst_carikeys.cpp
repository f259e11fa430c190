// Keyboard roads through the current-account windows on both engines, with real key and
// mouse events on the shown windows: a new counterparty card and a new cash box typed and
// saved, and a payment typed into the transaction dialog: its kind chosen with the arrow
// keys, the currency amount typed, the local amount following it, saved with Alt+K; a plan
// row added while a cheque's row is the current one; a new company's first box, bank and
// income-expense card, and a collection into that box.
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QSet>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "AllSubsystems.h"
#include "DefaultData.h"
#include "locks/Locks.h"
#include "TFDM.h"
#include "FormRoad.h"
#include "TestDb.h"
#include "UserInput.h"
#include "accounts/TFCari.h"
#include "accounts/TFCariIsl2.h"
#include "accounts/TFGelGid.h"
#include "accounts/TFSBanka.h"
#include "accounts/TFPlan.h"
#include "accounts/TFSKasa.h"
#include "dbcontrols/TDBDateEdit.h"
#include "dbcontrols/TDBEdit.h"
#include "dbcontrols/TDBLookupComboBox.h"
#include "forms/FormShowing.h"
#include "grid/GridView.h"

using namespace Qt::StringLiterals;

namespace {

// The transaction dialog on a new row, as the routine that opens it for one shows it.
TFCariIsl2 *newTransaction()
{
    auto *d = new TFCariIsl2;
    d->TCARIISL->eFilter = u"CARIISLID=-1"_s;
    d->TCARIISL->Open();
    d->TCARI->Open();
    d->TCARIISL->Append();
    return UserInput::showActive(d) ? d : nullptr;
}

} // namespace

class tst_CariKeys : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registerCompanyForms(); }
    void cardsByKeyboard_data() { TestDb::addEngineRows(); }
    void cardsByKeyboard();
    void paymentByKeyboard_data() { TestDb::addEngineRows(); }
    void paymentByKeyboard();
    void cardDatesByKeyboard_data() { TestDb::addEngineRows(); }
    void cardDatesByKeyboard();
    void planRowBesideAChequeRow_data() { TestDb::addEngineRows(); }
    void planRowBesideAChequeRow();
    void firstCardsOfANewCompany_data() { TestDb::addEngineRows(); }
    void firstCardsOfANewCompany();
    void collectionFromTheMenuByKeys_data() { TestDb::addEngineRows(); }
    void collectionFromTheMenuByKeys();
};

void tst_CariKeys::cardsByKeyboard()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    const FormRoad::WindowsFreed freed;
    sdm.UserBranchCode = u"01"_s;

    auto *f = FormRoad::openFromMenu<TFCari>(sdm, "TFCari", "FCARI");
    QVERIFY(f);
    UserInput::type(f, u"{Alt+E}"_s);
    QCOMPARE(UserInput::focused(f), static_cast<QWidget *>(f->EUnvani));
    UserInput::type(f, u"YENİ MÜŞTERİ{Enter}C-001{Enter}"_s);
    UserInput::type(f, u"{Alt+K}"_s);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QSqlQuery q = sdm.DB.exec(
        u"SELECT UNVANI,KODU,TIP,DOVIZ,FKODU FROM OMK_CARI WHERE UNVANI='YENİ MÜŞTERİ'"_s);
    QVERIFY(q.next());
    QCOMPARE(q.value(1).toString(), u"C-001"_s);
    QCOMPARE(q.value(2).toString(), u"CARI"_s);
    QCOMPARE(q.value(3).toString(), sdm.MainCurrency);
    QCOMPARE(q.value(4).toInt(), 1);
    QCOMPARE(f->CurrentPage(), 0);
    // A new card without its title is refused and stays on the record page.
    UserInput::type(f, u"{Alt+E}{Alt+K}"_s);
    co.reply({uR"({"box":"ok","expect":"Lütfen Adını/Ünvanını Giriniz"})"_s});
    UserInput::settle();
    QCOMPARE(f->CurrentPage(), 1);
    UserInput::type(f, u"{Esc}"_s);

    auto *k = FormRoad::openFromMenu<TFSKasa>(sdm, "TFSKasa", "FSKASA");
    QVERIFY(k);
    UserInput::type(k, u"{Alt+E}"_s);
    QCOMPARE(UserInput::focused(k)->objectName(), u"EUnvani"_s);
    UserInput::type(k, u"ÖN KASA{Alt+K}"_s);
    QCOMPARE(sdm.DB.scalar(u"SELECT TIP FROM OMK_CARI WHERE UNVANI='ÖN KASA'"_s).toString(),
             u"KASA"_s);
}

void tst_CariKeys::paymentByKeyboard()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    const FormRoad::WindowsFreed freed;
    sdm.UserBranchCode = u"01"_s;
    sdm.PeriodStart = QDate(QDate::currentDate().year(), 1, 1);
    sdm.PeriodEnd = QDate(QDate::currentDate().year(), 12, 31);
    Locks::SetLockDate(QDate(2000, 1, 1));
    sdm.DB.exec(u"INSERT INTO OMK_CARI (CARIID,UNVANI,TIP,DOVIZ) VALUES (10,'MÜŞTERİ A','CARI',?),"
                "(20,'MERKEZ KASA','KASA',?)"_s,
                {sdm.MainCurrency, sdm.MainCurrency});

    auto *d = new TFCariIsl2;
    d->TCARIISL->eFilter = u"CARIISLID=-1"_s;
    d->TCARIISL->Open();
    d->TCARI->Open();
    d->TCARIISL->Append();
    QVERIFY(UserInput::showActive(d));
    QCOMPARE(UserInput::focused(d), static_cast<QWidget *>(d->CBIslem));
    // Down three times: "4-Cari Hesaba Nakit Ödeme", the debit panel alone.
    UserInput::type(d, u"{Down}{Down}{Down}"_s);
    QCOMPARE(d->CBIslem->currentIndex(), 3);
    QVERIFY(d->PBorc->isVisible());
    QVERIFY(!d->PAlacak->isVisible());
    QCOMPARE(d->TCARIISL->FieldByName(u"ISLTUR"_s).AsString(), u"KASA"_s);
    d->TCARIISL->FieldByName(u"CARIID"_s).SetValue(10);
    d->TCARIISL->FieldByName(u"CARIID2"_s).SetValue(20);
    UserInput::click(d->EDBorc);
    UserInput::type(d, u"40{Enter}"_s);
    QCOMPARE(d->TCARIISL->FieldByName(u"BORC"_s).AsFloat(), 40.0);
    UserInput::type(d, u"{Alt+K}"_s);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(d->result(), 99);
    QSqlQuery q = sdm.DB.exec(u"SELECT CARIID,CARIID2,ISLEMNO,BORC,ALACAK FROM CARIISL"_s);
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 10);
    QCOMPARE(q.value(1).toInt(), 20);
    QCOMPARE(q.value(2).toInt(), 3);
    QCOMPARE(q.value(3).toDouble(), 40.0);
    QCOMPARE(q.value(4).toDouble(), 0.0);
}

// The card's date fields: a date typed, the calendar beside it opened with F4 on that date and
// a day later taken with Enter; Del empties the field, and the saved card keeps it empty.
void tst_CariKeys::cardDatesByKeyboard()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    const FormRoad::WindowsFreed freed;
    sdm.UserBranchCode = u"01"_s;

    auto *f = FormRoad::openFromMenu<TFCari>(sdm, "TFCari", "FCARI");
    QVERIFY(f);
    UserInput::type(f, u"{Alt+E}TARİHLİ MÜŞTERİ"_s);
    const struct
    {
        const char *editor, *field;
    } dates[] = {{"EDTarihi", "DTARIHI"}, {"EEKTARIH1", "EKTARIH1"}};
    for (const auto &d : dates) {
        auto *e = f->findChild<TDBDateEdit *>(QLatin1String(d.editor));
        QVERIFY2(e, d.editor);
        // The page of the card that holds the field, by a click on its tab.
        auto *pages = f->findChild<QTabWidget *>(u"PCKart"_s);
        for (int i = 0; i < pages->count(); ++i)
            if (pages->widget(i)->isAncestorOf(e))
                UserInput::click(pages->tabBar(), pages->tabBar()->tabRect(i).center());
        QVERIFY(e->isVisible());
        UserInput::click(e);
        UserInput::type(f, u"14.02.1980{F4}"_s);
        QCalendarWidget *calendar = e->calendar();
        QVERIFY(calendar->isVisible());
        QCOMPARE(calendar->selectedDate(), QDate(1980, 2, 14));
        QTest::keyClick(calendar->focusWidget() ? calendar->focusWidget() : calendar,
                        Qt::Key_Right);
        QTest::keyClick(calendar->focusWidget() ? calendar->focusWidget() : calendar,
                        Qt::Key_Return);
        UserInput::settle();
        QVERIFY(!calendar->isVisible());
        QCOMPARE(f->tDBG->FieldByName(QLatin1String(d.field)).AsDate(), QDate(1980, 2, 15));
        // The closed popup gives the focus back through the window system, which may take a
        // moment on a busy display: the next key goes to the editor once it holds the focus.
        QTRY_VERIFY(QApplication::focusWidget() == e ||
                    e->isAncestorOf(QApplication::focusWidget()));
        UserInput::type(f, u"{Del}"_s);
        QVERIFY2(f->tDBG->FieldByName(QLatin1String(d.field)).IsNull(), d.field);
        UserInput::type(f, u"01.03.1990"_s);
    }
    UserInput::click(f->findChild<TDBDateEdit *>(u"EDTarihi"_s));
    UserInput::type(f, u"{Del}{Alt+K}"_s);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QSqlQuery q =
        sdm.DB.exec(u"SELECT DTARIHI, EKTARIH1 FROM OMK_CARI WHERE UNVANI='TARİHLİ MÜŞTERİ'"_s);
    QVERIFY(q.next());
    QVERIFY(q.value(0).isNull());
    QCOMPARE(q.value(1).toDate(), QDate(1990, 3, 1));
}

// A cheque's plan row stays read-only, but "Ekle" beside it gives a row the user types into.
void tst_CariKeys::planRowBesideAChequeRow()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    const FormRoad::WindowsFreed freed;
    sdm.UserBranchCode = u"01"_s;
    sdm.DB.exec(u"INSERT INTO CEK (CEKID,TUR,TUTAR) VALUES (77,'MUSTERI',20)"_s);
    sdm.DB.exec(u"INSERT INTO [PLAN] (VADE,ALACAK,CEKID,ODENDI) VALUES (?,20,77,0)"_s,
                {QDate::currentDate()});

    auto *f = FormRoad::openFromMenu<TFPlan>(sdm, "TFPlan", "FPlan");
    QVERIFY(f);
    QCOMPARE(f->tDBG->FieldByName(u"CEKID"_s).AsInteger(), 77);
    QCOMPARE(f->DBG->editTriggers(), QAbstractItemView::NoEditTriggers);
    UserInput::type(f, u"{Alt+E}"_s);
    QCOMPARE(f->CurrentPage(), 1);
    QCOMPARE(UserInput::focused(f)->objectName(), u"EVade"_s);
    // Tab walks the card's fields to the amount coming in; a disabled field is never reached.
    for (int i = 0; i < 40 && UserInput::focused(f)->objectName() != "EBorc"_L1; ++i)
        UserInput::type(f, u"{Tab}"_s);
    QCOMPARE(UserInput::focused(f)->objectName(), u"EBorc"_s);
    UserInput::type(f, u"250{Enter}{Alt+K}"_s);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QSqlQuery q = sdm.DB.exec(u"SELECT BORC,ALACAK,CEKID FROM [PLAN] ORDER BY PLANID"_s);
    QVERIFY(q.next());
    QCOMPARE(q.value(1).toDouble(), 20.0); // the cheque's row as it was
    QCOMPARE(q.value(2).toInt(), 77);
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toDouble(), 250.0);
    QVERIFY(q.value(2).isNull());
    QVERIFY(!q.next());
}

// A new company's first cash box, bank and income-expense card, each typed into its window:
// their ids are past the fixed accounts -1 to -7 and never 0, which means "no account"; a
// collection into the box is then saved, and the save refused for the missing counterparty
// says why.
void tst_CariKeys::firstCardsOfANewCompany()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    const FormRoad::WindowsFreed freed;
    SeedDefaultData();
    sdm.UserBranchCode = u"01"_s;
    sdm.PeriodStart = QDate(QDate::currentDate().year(), 1, 1);
    sdm.PeriodEnd = QDate(QDate::currentDate().year(), 12, 31);
    Locks::SetLockDate(QDate(2000, 1, 1));
    QCOMPARE(
        sdm.DB.scalar(u"SELECT COUNT(*) FROM OMK_CARI WHERE CARIID BETWEEN -7 AND -1"_s).toInt(),
        7);

    const struct
    {
        const char *formClass, *name, *title;
    } cards[] = {{"TFSKasa", "FSKASA", "MERKEZ KASA"},
                 {"TFSBanka", "FSBANKA", "ANA BANKA"},
                 {"TFGelGid", "FGelGid", "KİRA GİDERİ"}};
    QSet<qint64> ids;
    for (const auto &c : cards) {
        auto *w = FormRoad::openFromMenu<QDialog>(sdm, c.formClass, c.name);
        QVERIFY2(w, c.formClass);
        UserInput::type(w, u"{Alt+E}"_s);
        QCOMPARE(UserInput::focused(w)->objectName(), u"EUnvani"_s);
        UserInput::type(w, QString::fromUtf8(c.title) + u"{Alt+K}"_s);
        QString why;
        QVERIFY2(co.promptsClean(&why), qPrintable(why));
        const QVariant id = sdm.DB.scalar(u"SELECT CARIID FROM OMK_CARI WHERE UNVANI=?"_s,
                                          {QString::fromUtf8(c.title)});
        QVERIFY2(!id.isNull(), c.title);
        QVERIFY2(id.toLongLong() > 0,
                 qPrintable(QString::fromUtf8(c.title) + u" "_s + id.toString()));
        ids.insert(id.toLongLong());
    }
    QCOMPARE(ids.size(), 3);
    const qint64 box =
        sdm.DB.scalar(u"SELECT CARIID FROM OMK_CARI WHERE TIP='KASA'"_s).toLongLong();
    sdm.DB.exec(
        u"INSERT INTO OMK_CARI (CARIID,UNVANI,TIP,DOVIZ) VALUES (50,'MÜŞTERİ A','CARI',?)"_s,
        {sdm.MainCurrency});

    // The collection in cash from the customer into the box, its kind the first of the list.
    TFCariIsl2 *d = newTransaction();
    QVERIFY(d);
    QCOMPARE(d->CBIslem->currentIndex(), 0);
    FormRoad::chooseText(d->CCari, u"MÜŞTERİ A"_s);
    QCOMPARE(d->TCARIISL->FieldByName(u"CARIID"_s).AsInteger(), 50);
    co.reply({uR"({"box":"ok","expect":"Kasa seçilmedi!"})"_s});
    UserInput::type(d, u"{Alt+K}"_s);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QVERIFY(d->isVisible());
    FormRoad::chooseText(d->CKarsi, u"MERKEZ KASA"_s);
    QCOMPARE(d->TCARIISL->FieldByName(u"CARIID2"_s).AsInteger(), box);
    UserInput::click(d->EDAlacak);
    UserInput::type(d, u"75{Enter}{Alt+K}"_s);
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(d->result(), 99);
    QCOMPARE(FormRoad::rows(sdm.DB, u"SELECT CARIID,CARIID2,ALACAK FROM CARIISL"_s),
             QStringList{u"50|%1|75"_s.arg(box)});
}

// A collection in cash from "Cari İşlem Girişi" (F4) by keys alone: an untouched window goes
// at Esc; typed into, Esc asks and "No" keeps what was typed; the kind, the customer and the
// cash box by their first letters, the description and the amount typed, saved with Alt+K.
void tst_CariKeys::collectionFromTheMenuByKeys()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    const FormRoad::WindowsFreed freed;
    sdm.UserBranchCode = u"01"_s;
    sdm.UserLevel = 5;
    sdm.PeriodStart = QDate(QDate::currentDate().year(), 1, 1);
    sdm.PeriodEnd = QDate(QDate::currentDate().year(), 12, 31);
    Locks::SetLockDate(QDate(2000, 1, 1));
    sdm.DB.exec(u"INSERT INTO OMK_CARI (CARIID,UNVANI,TIP,DOVIZ) VALUES (10,'MÜŞTERİ A','CARI',?),"
                "(20,'MERKEZ KASA','KASA',?)"_s,
                {sdm.MainCurrency, sdm.MainCurrency});
    const auto openFromMenu = [&](std::function<void(TFCariIsl2 *)> road) {
        bool walked = false;
        co.reply({uR"({"window":"FCariIsl2"})"_s});
        FormRoad::whenShown("FCariIsl2", [&](QWidget *w) {
            const FormRoad::DoneAtEnd done{w};
            auto *d = qobject_cast<TFCariIsl2 *>(w);
            QVERIFY(d && UserInput::showActive(d));
            QCOMPARE(UserInput::focused(d), static_cast<QWidget *>(d->CBIslem));
            road(d);
            walked = true;
        });
        FDM->ShowCariIslemSource(-1, QString()); // what the menu item runs
        UserInput::settle();
        return walked;
    };
    QVERIFY(openFromMenu([](TFCariIsl2 *d) { UserInput::type(d, u"{Esc}"_s); }));
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    const FormRoad::RoadCount figures{"collection"};

    QVERIFY(openFromMenu([&](TFCariIsl2 *d) {
        // "1-Cari Hesaptan Nakit Tahsilat": the credit panel alone.
        UserInput::type(d, u"{Enter}MÜ{Enter}PEŞİN TAHSİLAT{Enter}"_s);
        QCOMPARE(UserInput::focused(d), static_cast<QWidget *>(d->EEvrakNo));
        co.reply({uR"({"box":"no","expect":"Yaptığınız Değişiklikler Kaydedilmeyecektir"})"_s});
        UserInput::type(d, u"{Esc}"_s);
        QVERIFY(d->isVisible());
        QCOMPARE(UserInput::focused(d), static_cast<QWidget *>(d->EEvrakNo));
        UserInput::type(d, u"{Enter}MER{Enter}"_s);
        QCOMPARE(UserInput::focused(d), static_cast<QWidget *>(d->CGKodu));
        // Past the cost centre to the amount in the row's currency; the local amount follows.
        UserInput::type(d, u"{Enter}"_s);
        QCOMPARE(UserInput::focused(d), static_cast<QWidget *>(d->EDAlacak));
        UserInput::type(d, u"250{Enter}"_s);
        QCOMPARE(d->TCARIISL->FieldByName(u"ALACAK"_s).AsFloat(), 250.0);
        UserInput::type(d, u"{Alt+K}"_s);
    }));
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(FormRoad::rows(sdm.DB, u"SELECT CARIID,CARIID2,ISLTUR,ACIKLAMA,BORC,ALACAK,SKODU "
                                    "FROM CARIISL"_s),
             QStringList{u"10|20|KASA|PEŞİN TAHSİLAT|0|250|01"_s});
}

QTEST_MAIN(tst_CariKeys)
#include "tst_carikeys.moc"
