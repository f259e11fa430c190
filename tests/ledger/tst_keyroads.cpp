// Keyboard and mouse roads through the rate window and the chart of accounts, typed with real
// input events into shown, active windows on both engines: the rate grid's Enter from cell
// to cell and row to row (repeated, so that an editor used after it was freed shows, under
// AddressSanitizer too), the rows it refuses and keeps, the chart's card by keyboard and its
// list's column widths, and the night report's day typed and posted.
#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QPointer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QToolBar>

#include "AllSubsystems.h"
#include "LedgerForms.h"
#include "MainHooks.h"
#include "NightDay.h"
#include "frame/TFDMEnt.h"
#include "nightreport/TFOnburoEnt.h"
#include "chart/TFHesap.h"
#include "TestDb.h"
#include "UserInput.h"
#include "data/TDDSetModel.h"
#include "dbcontrols/TDBComboBox.h"
#include "dbcontrols/TDBDateEdit.h"
#include "dbcontrols/TDBEdit.h"
#include "forms/FormShowing.h"
#include "grid/GridView.h"
#include "rates/TFKurGir.h"
#include "vouchers/TFMUHFIS.h"
#include "FormRoad.h"

using namespace Qt::StringLiterals;

namespace {

int columnOf(const GridView *grid, const char *field)
{
    return grid->columnOfField(QLatin1String(field));
}

int rowsOfDay(TSarvonaDB &db, const QDate &day, const QString &code = QString())
{
    QString sql = u"SELECT COUNT(*) FROM DOVIZISL WHERE TARIH="_s + db.dialect().dateLiteral(day);
    if (!code.isEmpty())
        sql += u" AND KODU='"_s + code + QLatin1Char('\'');
    return db.scalar(sql).toInt();
}

// Presses a tool-bar action of a form with the mouse, as a user would.
void press(TFStdDev &f, QAction *action)
{
    QWidget *button = f.StdTB->widgetForAction(action);
    QVERIFY2(button && button->isVisible(), qPrintable(action->objectName()));
    UserInput::click(button);
}

// The rate window, shown and active, with a new row begun by Alt+E ("Ekle") on its code cell.
struct RateWindow
{
    TFKurGir f;
    GridView *grid = f.DBG;

    void begin()
    {
        QVERIFY(UserInput::showActive(&f));
        QCOMPARE(UserInput::focused(&f), static_cast<QWidget *>(grid));
        UserInput::type(&f, u"{Alt+E}"_s);
        const int last = grid->model()->rowCount() - 1;
        QVERIFY(last >= 0);
        QCOMPARE(grid->currentIndex(), grid->model()->index(last, columnOf(grid, "KODU")));
    }
    QString cell(const char *field) const
    {
        const QAbstractItemModel *m = grid->model();
        return m->index(m->rowCount() - 1, columnOf(grid, field)).data().toString();
    }
    bool focusInGrid() const
    {
        QWidget *w = QApplication::focusWidget();
        return w && (w == grid || grid->isAncestorOf(w));
    }
};

} // namespace

class tst_KeyRoads : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void rateRowByEnterNeverLeavesTheGrid_data() { TestDb::addEngineRows(); }
    void rateRowByEnterNeverLeavesTheGrid();
    void rateRowsRefusedAndKept_data();
    void rateRowsRefusedAndKept();
    void rateRowsOneAfterAnother_data();
    void rateRowsOneAfterAnother();
    void rateRowsSavedByAltK_data();
    void rateRowsSavedByAltK();
    void chartCardByKeyboard_data() { TestDb::addEngineRows(); }
    void chartCardByKeyboard();
    void chartListFitsItsColumns();
    void nightReportPostedByKeyboard();
    void nightReportClosesBeforeTheHotelModuleGoes();
    void voucherOfSixLinesByKeys_data() { TestDb::addEngineRows(); }
    void voucherOfSixLinesByKeys();
};

void tst_KeyRoads::initTestCase()
{
    registerCompanyForms();
}

void tst_KeyRoads::rateRowByEnterNeverLeavesTheGrid()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    const QDate today = sdm.GetProgramDate();

    // The sequence that once freed the cell editor under the view: many times over.
    for (int round = 0; round < 12; ++round) {
        RateWindow w;
        w.begin();
        UserInput::type(&w.f, u"USD{Enter}34,5678{Enter}34,6543{Enter}"_s);
        QVERIFY2(w.focusInGrid(), qPrintable(QString::number(round)));
        QCOMPARE(w.f.DTP->date(), today); // the digits did not go into the day
        QCOMPARE(w.grid->currentIndex().column(), columnOf(w.grid, "KUR3"));
        QCOMPARE(w.cell("KODU"), u"USD"_s);
        QCOMPARE(w.cell("KUR1"), u"34,5678"_s);
        QCOMPARE(w.cell("KUR2"), u"34,6543"_s);
        // Nothing is written while the row is being typed. Esc leaves the cell opened on the
        // next rate, a second Esc gives the row up after the question, a third closes the
        // window.
        QCOMPARE(rowsOfDay(sdm.DB, today), 0);
        UserInput::type(&w.f, u"{Esc}"_s);
        QCOMPARE(w.grid->model()->rowCount(), 1);
        co.reply({uR"({"box":"yes","expect":"Girilen Kur Satırı Kaydedilmeyecektir"})"_s});
        UserInput::type(&w.f, u"{Esc}"_s);
        QCOMPARE(w.grid->model()->rowCount(), 0);
        UserInput::type(&w.f, u"{Esc}"_s);
        QVERIFY(!w.f.isVisible());
    }

    // The whole row: Enter after the last rate saves it and begins the next row.
    RateWindow w;
    w.begin();
    UserInput::type(&w.f, u"usd{Enter}34,5678{Enter}34,6543{Enter}34,6{Enter}34,61{Enter}"_s);
    QCOMPARE(rowsOfDay(sdm.DB, today, u"USD"_s), 1);
    QCOMPARE(sdm.GetExchangeRate(u"USD"_s, u"KUR2"_s, today), 34.6543);
    QCOMPARE(sdm.GetExchangeRate(u"USD"_s, u"KUR4"_s, today), 34.61);
    QCOMPARE(w.grid->model()->rowCount(), 2);
    QCOMPARE(w.grid->currentIndex(), w.grid->model()->index(1, columnOf(w.grid, "KODU")));
    // A second row typed, left for the first row with a click: saved on leaving.
    UserInput::type(&w.f, u"EURO{Enter}36,1{Enter}"_s);
    UserInput::clickCell(w.grid, w.grid->model()->index(0, columnOf(w.grid, "KUR3")));
    QCOMPARE(rowsOfDay(sdm.DB, today, u"EURO"_s), 1);
    QVERIFY(w.focusInGrid());
    // An existing rate changed in place.
    UserInput::type(&w.f, u"35{Enter}"_s);
    QCOMPARE(sdm.GetExchangeRate(u"USD"_s, u"KUR3"_s, today), 35.0);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
}

void tst_KeyRoads::rateRowsRefusedAndKept_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("typed");   // into the new row's code cell
    QTest::addColumn<QString>("message"); // shown once, before anything reaches the database
    QTest::addColumn<QString>("code");    // the code the row still holds
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + QLatin1Char(' ');
        // clang-format off
        QTest::newRow(qPrintable(e + "code without rates")) << k << "USD{Enter}{Enter}{Enter}{Enter}{Enter}" << "USD için en az bir kur giriniz." << "USD";
        QTest::newRow(qPrintable(e + "code longer than its column")) << k << "DOLAR1{Enter}1,5{Enter}{Enter}{Enter}{Enter}" << "Döviz kodu en fazla 5 karakter olabilir : DOLAR1" << "DOLAR1";
        QTest::newRow(qPrintable(e + "currency of the day typed twice")) << k << "GBP{Enter}2{Enter}{Enter}{Enter}{Enter}" << "GBP kuru bu gün için zaten girilmiş." << "GBP";
        QTest::newRow(qPrintable(e + "rates without a code")) << k << "{Enter}1,5{Enter}{Enter}{Enter}{Enter}" << "Döviz kodunu giriniz." << "";
        // clang-format on
    }
}

void tst_KeyRoads::rateRowsRefusedAndKept()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, code);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    const QDate today = sdm.GetProgramDate();
    sdm.DB.exec(u"INSERT INTO DOVIZISL (TARIH,KODU,KUR1,KUR2,KUR3,KUR4) VALUES ("_s +
                sdm.DB.dialect().dateLiteral(today) + u",'GBP',2,2,2,2)"_s);

    RateWindow w;
    w.begin();
    co.reply({uR"({"box":"ok","expect":"%1"})"_s.arg(message)});
    UserInput::type(&w.f, typed);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(rowsOfDay(sdm.DB, today), 1);
    // The typing is kept, the user is back on the row.
    QCOMPARE(w.grid->model()->rowCount(), 2);
    QCOMPARE(w.cell("KODU"), code);
    QCOMPARE(w.grid->currentIndex().row(), 1);
    QVERIFY(w.focusInGrid());

    // Leaving the row by the mouse, or closing the window, is refused the same way.
    co.reply({uR"({"box":"ok","expect":"%1"})"_s.arg(message)});
    UserInput::clickCell(w.grid, w.grid->model()->index(0, columnOf(w.grid, "KUR1")));
    QCOMPARE(w.grid->currentIndex().row(), 1);
    co.reply({uR"({"box":"ok","expect":"%1"})"_s.arg(message)});
    w.f.close();
    QVERIFY(w.f.isVisible());
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(rowsOfDay(sdm.DB, today), 1);
}

void tst_KeyRoads::rateRowsOneAfterAnother_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("first"); // the first row as typed before Alt+E begins the next
    QTest::addColumn<QString>("rates"); // what the first row keeps: KUR1..KUR4
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + QLatin1Char(' ');
        // clang-format off
        QTest::newRow(qPrintable(e + "left on a rate")) << k << "USD{Enter}34,5678{Enter}34,6543{Enter}" << "34.5678|34.6543|0|0";
        QTest::newRow(qPrintable(e + "rate still being typed")) << k << "USD{Enter}34,5" << "34.5|0|0|0";
        QTest::newRow(qPrintable(e + "row ended by Enter")) << k << "USD{Enter}34,5{Enter}{Enter}{Enter}{Enter}" << "34.5|0|0|0";
        // clang-format on
    }
}

// The rate window as its menu item opens it, rows typed one after another and each begun by
// Alt+E, whatever cell the last one was left in: every row is saved whole, nothing is asked
// or refused, and the rates read whole in their columns.
void tst_KeyRoads::rateRowsOneAfterAnother()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, first);
    QFETCH(QString, rates);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    FormRoad::WindowsFreed freed;
    const int keysBefore = UserInput::keysPressed();
    auto *f = FormRoad::openFromMenu<TFKurGir>(sdm, "TFKurGir", "FKurGir");
    QVERIFY(f);
    GridView *grid = f->DBG;
    QCOMPARE(UserInput::focused(f), static_cast<QWidget *>(grid));
    UserInput::type(f, u"{Alt+E}"_s + first + u"{Alt+E}"_s);
    QCOMPARE(grid->currentIndex(), grid->model()->index(1, columnOf(grid, "KODU")));
    UserInput::type(f, u"EURO{Enter}36,1{Enter}36,2{Enter}36,3{Enter}36,45{Enter}{Alt+E}"_s);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    const QString day = sdm.DB.dialect().dateLiteral(sdm.GetProgramDate());
    QCOMPARE(
        FormRoad::rows(sdm.DB, u"SELECT KODU,KUR1,KUR2,KUR3,KUR4 FROM DOVIZISL WHERE TARIH="_s +
                                   day + u" ORDER BY KODU"_s),
        (QStringList{u"EURO|36.1|36.2|36.3|36.45"_s, u"USD|"_s + rates}));
    QCOMPARE(grid->model()->rowCount(), 3);
    QCOMPARE(grid->currentIndex(), grid->model()->index(2, columnOf(grid, "KODU")));

    const QFontMetrics text(grid->font());
    for (const char *field : {"KODU", "KUR1", "KUR2", "KUR3", "KUR4"}) {
        const int col = columnOf(grid, field);
        const int need =
            qMax(text.horizontalAdvance(grid->model()->index(0, col).data().toString()),
                 text.horizontalAdvance(u"99.999,999999"_s));
        QVERIFY2(grid->columnWidth(col) >= need,
                 qPrintable(u"%1: %2 < %3"_s.arg(field).arg(grid->columnWidth(col)).arg(need)));
    }
    qInfo("rate rows: %d keys, 0 mouse clicks", UserInput::keysPressed() - keysBefore);
}

void tst_KeyRoads::rateRowsSavedByAltK_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("second"); // the second row as typed before Alt+K
    QTest::addColumn<QString>("rates");  // what it keeps: KUR1..KUR4
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + QLatin1Char(' ');
        // clang-format off
        QTest::newRow(qPrintable(e + "rate still being typed")) << k << "EURO{Enter}36,1{Enter}36,2" << "36.1|36.2|0|0";
        QTest::newRow(qPrintable(e + "left on a rate")) << k << "EURO{Enter}36,1{Enter}" << "36.1|0|0|0";
        QTest::newRow(qPrintable(e + "row ended by Enter")) << k << "EURO{Enter}36,1{Enter}36,2{Enter}36,3{Enter}36,45{Enter}" << "36.1|36.2|36.3|36.45";
        // clang-format on
    }
}

// Two rows typed from the window as its menu item opens it, the second left wherever the
// user stands, then Alt+K ("Kapat" of the list): both rows are stored as typed, a new row
// begun but never typed into is not, nothing is refused and the window closes.
void tst_KeyRoads::rateRowsSavedByAltK()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, second);
    QFETCH(QString, rates);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    FormRoad::WindowsFreed freed;
    auto *f = FormRoad::openFromMenu<TFKurGir>(sdm, "TFKurGir", "FKurGir");
    QVERIFY(f);
    const QPointer<TFKurGir> window(f); // freed as it closes
    UserInput::type(f, u"{Alt+E}USD{Enter}34,5{Enter}{Alt+E}"_s + second + u"{Alt+K}"_s);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    const QString day = sdm.DB.dialect().dateLiteral(sdm.GetProgramDate());
    QCOMPARE(
        FormRoad::rows(sdm.DB, u"SELECT KODU,KUR1,KUR2,KUR3,KUR4 FROM DOVIZISL WHERE TARIH="_s +
                                   day + u" ORDER BY KODU"_s),
        (QStringList{u"EURO|"_s + rates, u"USD|34.5|0|0|0"_s}));
    QTRY_VERIFY(!window || !window->isVisible());
}

void tst_KeyRoads::chartCardByKeyboard()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    co.createSdm();
    TFHesap f;
    QVERIFY(UserInput::showActive(&f));
    QCOMPARE(f.LCount->text(), u"Toplam : 0 Kayıt"_s);

    for (const char *code : {"100", "100.01"}) {
        press(f, f.AEkle);
        // The card opens on its first field; Enter passes the button beside the code.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f.EditKodu));
        UserInput::type(&f, QString::fromLatin1(code) + u"{Enter}"_s);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f.EAciklama));
        UserInput::type(&f, u" KASA{Enter}"_s);
        press(f, f.AKaydet);
    }
    QCOMPARE(co.sdm().DB.scalar(u"SELECT COUNT(*) FROM HESAP"_s).toInt(), 2);
    QCOMPARE(co.sdm().DB.scalar(u"SELECT ACIKLAMA FROM HESAP WHERE KODU='100.01'"_s).toString(),
             u" KASA"_s);
    QCOMPARE(f.LCount->text(), u"Toplam : 2 Kayıt"_s);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
}

// Hesap Listesi without a saved layout, opened wide: every shown column holds its caption and
// the texts of the rows on screen, so no description is cut.
void tst_KeyRoads::chartListFitsItsColumns()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    const QString longest = u"YURT İÇİ SATIŞLARDAN DOĞAN TİCARİ ALACAKLAR"_s;
    sdm.DB.exec(u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,UCHESAP) VALUES (1,'120','ALICILAR',0),"
                "(2,'120.01.001',?,1),(3,'600','SATIŞLAR',0)"_s,
                {longest});
    TFHesap f;
    f.resize(1500, 700);
    QVERIFY(UserInput::showActive(&f));
    GridView *grid = f.DBG;
    const QAbstractItemModel *m = grid->model();
    QCOMPARE(m->rowCount(), 3);
    const QFontMetrics text(grid->font());
    const QFontMetrics caption(grid->horizontalHeader()->font());
    int shown = 0;
    for (int col = 0; col < m->columnCount(); ++col) {
        if (grid->isColumnHidden(col))
            continue;
        ++shown;
        int need = caption.horizontalAdvance(m->headerData(col, Qt::Horizontal).toString());
        for (int row = 0; row < m->rowCount(); ++row)
            need = qMax(need, text.horizontalAdvance(m->index(row, col).data().toString()));
        QVERIFY2(
            grid->columnWidth(col) >= need,
            qPrintable(
                u"%1: %2 < %3"_s.arg(grid->fieldName(col)).arg(grid->columnWidth(col)).arg(need)));
    }
    QVERIFY(shown > 1);
    // The description column is as wide as the longest description, not one width for all.
    const int description = grid->columnOfField(u"ACIKLAMA"_s);
    QVERIFY(!grid->isColumnHidden(description));
    QVERIFY(grid->columnWidth(description) >= text.horizontalAdvance(longest));
    QVERIFY(grid->columnWidth(description) > grid->columnWidth(grid->columnOfField(u"KODU"_s)));
}

// The night report opened from its menu item's routine: the day typed into the date field,
// "Muhasebe Fişini Kes" pressed from the keyboard, the voucher shown and the end confirmed.
void tst_KeyRoads::nightReportPostedByKeyboard()
{
    const QDate day(2024, 3, 15);
    Night n(DbKind::File, DbKind::File);
    n.accounts(kNightChart);
    standardDay(n, day);
    // With windows on tabs the menu item's routine shows it modeless, where keys can reach it.
    n.sdm.FormsInTabs = true;
    n.sdm.OpenForm(u"TFOnburoEnt"_s, 0, false);
    auto *f = qobject_cast<TFOnburoEnt *>(Forms::FindForm(u"FOnburoEnt"_s));
    QVERIFY(f);
    QVERIFY(UserInput::showActive(f));
    // The window opens on the day before the program date, its date field taking the keys.
    QCOMPARE(UserInput::focused(f), static_cast<QWidget *>(f->TarihSec));
    const QString month = f->TarihSec->locale().monthName(3);
    UserInput::type(f, u"15"_s + month + u"2024"_s);
    QCOMPARE(f->TarihSec->date(), day);
    QCOMPARE(f->LCount->text(), u"Toplam : 8"_s);
    QCOMPARE(f->LEntDurumu->text(), u"Muhasebeye Aktarımı Yapılmamış.."_s);
    UserInput::type(f, u"{Tab}"_s);
    QCOMPARE(UserInput::focused(f), static_cast<QWidget *>(f->BitBtn2));

    n.co.reply({uR"({"window":"FMUHFIS","press":"Kapat"})"_s,
                uR"({"box":"ok","expect":"Önbüro Gelir Entegrasyonu Başarıyla Tamamlandı."})"_s});
    UserInput::type(f, u"{Space}"_s);
    QString why;
    QVERIFY2(n.co.promptsClean(&why), qPrintable(why));
    QCOMPARE(f->LDurum->text(), u"Muhasebeleştirme İşlemi Tamamlandı"_s);
    QCOMPARE(f->LEntDurumu->text(), u"Muhasebeye Aktarılmış.."_s);

    // One voucher of the day with the night report's tag, its lines balanced and summing to it.
    const QVariant stored = n.sdm.DB.toStored(day, ColumnType::Date);
    QSqlQuery q = n.sdm.DB.exec(u"SELECT [COUNTER],BORC,ALACAK FROM FIS WHERE "
                                "OZELKOD='01 OBGeceEnt' AND TARIH=?"_s,
                                {stored});
    QVERIFY(q.next());
    const qint64 counter = q.value(0).toLongLong();
    const double debit = q.value(1).toDouble();
    QVERIFY(debit > 0);
    QCOMPARE(q.value(2).toDouble(), debit);
    QVERIFY(!q.next());
    QCOMPARE(n.count(u"FIS"_s), 1);
    QSqlQuery sums = n.sdm.DB.exec(
        u"SELECT SUM(BORC),SUM(ALACAK) FROM OMK_HESAPISL WHERE FISCOUNTER=?"_s, {counter});
    QVERIFY(sums.next());
    QCOMPARE(sums.value(0).toDouble(), debit);
    QCOMPARE(sums.value(1).toDouble(), debit);
    f->close();
    UserInput::settle(); // freed while the integration data module still lives
}

// Logging in again frees the hotel module: a night report open on its tab closes first, so
// nothing reads the freed module (AddressSanitizer sees it when it does).
void tst_KeyRoads::nightReportClosesBeforeTheHotelModuleGoes()
{
    Night n(DbKind::File, DbKind::File);
    n.accounts(kNightChart);
    standardDay(n, QDate(2024, 3, 15));
    n.sdm.FormsInTabs = true;
    n.sdm.OpenForm(u"TFOnburoEnt"_s, 0, false);
    QPointer<QDialog> f = Forms::FindForm(u"FOnburoEnt"_s);
    QVERIFY(f);
    QVERIFY(UserInput::showActive(f));
    UserInput::type(f, u"{Tab}"_s);
    MainHooks::run(MainRoutine::FreeIntegrationModule);
    UserInput::settle();
    QVERIFY(!f);
    QVERIFY(!FDMEnt);
}

// A small chart of end accounts, a branch for the user, no cheque card after a line.
void ledgerCompany(TFSDM &sdm)
{
    sdm.UserCode = u"TEST"_s;
    sdm.UserLevel = 7;
    sdm.UserBranchCode = u"01"_s;
    const std::pair<int, const char *> accounts[] = {
        {1, "100.01.001 KASA"},      {2, "120.01.001 ALICILAR"}, {3, "191.01.001 KDV"},
        {4, "320.01.001 SATICILAR"}, {5, "391.01.001 HES.KDV"},  {6, "600.01.001 SATISLAR"}};
    for (const auto &[id, text] : accounts) {
        const QStringList parts = QString::fromLatin1(text).split(QLatin1Char(' '));
        sdm.DB.exec(u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,DOVTURU,UCHESAP) "
                    "VALUES (?,?,?,'',1)"_s,
                    {id, parts.at(0), parts.at(1)});
    }
    sdm.DB.exec(u"INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (1,'01','MERKEZ')"_s);
    sdm.WriteConfigValue(u"Muhasebe Fisi"_s, u"Fiş Girişinde ÇekSenet Kartı Açılsın"_s, u"0"_s);
}

// The colour at the middle of a cell's left edge, inside any frame, as the grid shows it.
QColor cellColour(GridView *grid, const QModelIndex &index)
{
    const QImage shot = grid->viewport()->grab().toImage();
    const QRect r = grid->visualRect(index);
    const qreal scale = shot.devicePixelRatio();
    return shot.pixelColor(QPoint(r.left() + 4, r.center().y()) * scale);
}

// A voucher of six lines typed from the window as its menu item opens it: Alt+E, the head by
// Enter, each line's code, description and amount, Enter from the amount into the next
// line's code; the cell the keys go to framed in its row; Home and End along the line; Alt+K.
void tst_KeyRoads::voucherOfSixLinesByKeys()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    ledgerCompany(sdm);
    FormRoad::WindowsFreed freed;
    const int keysBefore = UserInput::keysPressed();
    const int clicksBefore = UserInput::mouseClicks();
    auto *f = FormRoad::openFromMenu<TFMUHFIS>(sdm, "TFMUHFIS", "FMUHFIS");
    QVERIFY(f);
    GridView *grid = f->RDBD;
    const QAbstractItemModel *m = grid->model();
    QCOMPARE(UserInput::focused(f), static_cast<QWidget *>(f->DBG));

    UserInput::type(f, u"{Alt+E}"_s);
    QCOMPARE(f->CurrentPage(), 1);
    QCOMPARE(UserInput::focused(f), static_cast<QWidget *>(f->DBTarih));
    // A caption's marked letter goes to its field.
    UserInput::type(f, u"{Alt+F}"_s);
    QCOMPARE(UserInput::focused(f), static_cast<QWidget *>(f->DBFisTuru));
    // The head's fields in reading order, Enter from each, into the lines.
    for (int guard = 0; guard < 12 && UserInput::focused(f) != grid; ++guard)
        UserInput::type(f, u"{Enter}"_s);
    QCOMPARE(UserInput::focused(f), static_cast<QWidget *>(grid));

    const struct
    {
        const char *code;
        const char *text;
        bool debit;
        const char *typed;
        double amount;
    } lines[] = {{"120", "satış", true, "1.500", 1500.0}, {"100", "", true, "250,50", 250.5},
                 {"191", "kdv", true, "49,5", 49.5},      {"600", "satış", false, "1.500", 1500.0},
                 {"391", "", false, "49,50", 49.5},       {"320", "ödeme", false, "250,5", 250.5}};
    const int debitColumn = grid->columnOfField(u"BORC"_s);
    const int creditColumn = grid->columnOfField(u"ALACAK"_s);
    double debits = 0, credits = 0;
    for (int row = 0; row < int(std::size(lines)); ++row) {
        const auto &l = lines[row];
        // The code typed at once goes into Kodu of the line the last Enter began.
        QCOMPARE(grid->currentIndex(), m->index(row, 0));
        UserInput::type(f, QString::fromLatin1(l.code) + u"{Enter}{Enter}"_s +
                               QString::fromUtf8(l.text) + u"{Enter}"_s +
                               (l.debit ? QString() : u"{Enter}"_s));
        QCOMPARE(grid->currentIndex().column(), l.debit ? debitColumn : creditColumn);
        UserInput::type(f, QString::fromLatin1(l.typed) + u"{Enter}"_s);
        (l.debit ? debits : credits) += l.amount;
        // The current cell stands out of its row; Home and End keep to the line.
        if (row == 3) {
            const QModelIndex at = grid->currentIndex();
            QVERIFY(cellColour(grid, at) != cellColour(grid, m->index(row, creditColumn)));
            UserInput::type(f, u"{Home}"_s);
            QCOMPARE(grid->currentIndex(), m->index(row, 0));
            UserInput::type(f, u"{End}"_s);
            QCOMPARE(grid->currentIndex(), at);
        }
        UserInput::type(f, u"{Enter}"_s);
    }
    QCOMPARE(m->rowCount(), 7);
    QCOMPARE(debits, credits);
    QCOMPARE(f->EToplamBorc->text(), u"1.800,00"_s);
    QCOMPARE(f->EToplamAlacak->text(), u"1.800,00"_s);
    UserInput::type(f, u"{Alt+K}"_s);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(f->CurrentPage(), 0);

    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM FIS"_s).toInt(), 1);
    QCOMPARE(sdm.DB.scalar(u"SELECT BORC FROM FIS"_s).toDouble(), debits);
    QCOMPARE(sdm.DB.scalar(u"SELECT ALACAK FROM FIS"_s).toDouble(), credits);
    for (const auto &l : lines)
        QCOMPARE(sdm.DB
                     .scalar(u"SELECT %1 FROM OMK_HESAPISL L JOIN HESAP H ON H.HESAPID=L.HESAPID "
                             "WHERE H.KODU LIKE ?"_s.arg(l.debit ? "L.BORC"_L1 : "L.ALACAK"_L1),
                             {QString::fromLatin1(l.code) + u"%"_s})
                     .toDouble(),
                 l.amount);
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM OMK_HESAPISL"_s).toInt(), 6);
    qInfo("voucher of 6 lines: %d keys, %d mouse clicks", UserInput::keysPressed() - keysBefore,
          UserInput::mouseClicks() - clicksBefore);
}

QTEST_MAIN(tst_KeyRoads)
#include "tst_keyroads.moc"
