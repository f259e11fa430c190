// The budget rows and the hotel statistics on both engines: the monthly copy (its setting, a
// second run, a row of another month, a setting that is no number), the branch scope, the
// defaults of a new row, the statistics' type check; and both windows by keyboard.
#include <QAction>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

#include "TestDb.h"
#include "ClosingCompany.h"
#include "LedgerForms.h"
#include "UserInput.h"
#include "budget/TFButceDeger.h"
#include "budget/TFButceGiris.h"
#include "dbcontrols/TDBEdit.h"
#include "dbcontrols/TDBLookupComboBox.h"
#include "dbcontrols/TDBRadioGroup.h"
#include "grid/GridView.h"

using namespace Qt::StringLiterals;

namespace {

// The months of the budget rows of account 5, in month order ("1,2,2,3").
QString months(ClosingCompany &c)
{
    // The order makes the text independent of insertion order, and nothing is made distinct, so a
    // month copied twice shows twice. The expected lists put 10 after 9, which holds while AY
    // sorts as a number. No row at all gives an empty string.
    QSqlQuery q = c.sdm.DB.exec(u"SELECT AY FROM BUTCE WHERE HESAPID=5 ORDER BY AY"_s);
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out.join(QLatin1Char(','));
}

// Writes straight to the table, past the form and its defaults. The year 2008 and the amount 100
// are fixed: monthlyCopy tells the source row from its copies by that amount, and branchScope
// tells its three rows apart by their month.
void budgetRow(ClosingCompany &c, int month, const QString &branch = u"01"_s, qint64 id = 5)
{
    c.sdm.DB.exec(u"INSERT INTO BUTCE (HESAPID,SUBEKODU,AY,YIL,TLTUTAR) VALUES (?,?,?,2008,100)"_s,
                  {id, branch, month});
}

// Reads the display text from the grid's model, not the dataset, so looked-up columns such as
// LKODU are checked as the user sees them. The column is found by field name and may move within
// the grid.
QString cell(GridView *grid, int row, const char *field)
{
    return grid->model()->index(row, grid->columnOfField(QLatin1String(field))).data().toString();
}

} // namespace

// Qt Test calls each test once per row of its _data slot. Each call builds its own ClosingCompany,
// so no rows carry over from one to the next, and declares it ahead of the window, so the window
// is destroyed first.
class tst_Budget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void monthlyCopy_data();
    void monthlyCopy();
    void branchScope_data();
    void branchScope();
    void newRowDefaults_data();
    void newRowDefaults();
    void statisticsType_data();
    void statisticsType();
    void budgetByKeyboard_data() { TestDb::addEngineRows(); }
    void budgetByKeyboard();
    void statisticsByKeyboard_data() { TestDb::addEngineRows(); }
    void statisticsByKeyboard();
};

// Qt Test runs this slot once, before the first data row, so the registrations are in place when
// the first company is created.
void tst_Budget::initTestCase()
{
    TestDb::registerLayerSchema();
    registerLedgerForms();
}

// The copy adds months 2 to 12 whatever month the source row has and whatever rows exist. One
// January row and one run give 1 + 11 = 12 rows, two runs give 1 + 22 = 23. A source row in month
// 5 leaves 5 twice and January missing. The setting has to read as the number 1: "01" passes, "2"
// copies nothing silently, "abc" copies nothing and shows the message.
void tst_Budget::monthlyCopy_data()
{
    TestDb::addEngineColumn();
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("runs");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("message");
    // The eleven months one run adds; January is missing because the copy does not write it.
    const QString year = u"2,3,4,5,6,7,8,9,10,11,12"_s;
    // clang-format off
    const struct { const char *tag, *setting; int month, runs; QString expected; const char *message; } rows[] = {
        {"january",     "1",   1, 1, u"1,"_s + year, ""},
        {"twice",       "1",   1, 2, u"1,2,2,3,3,4,4,5,5,6,6,7,7,8,8,9,9,10,10,11,11,12,12"_s, ""},
        {"month 5",     "1",   5, 1, u"2,3,4,5,5,6,7,8,9,10,11,12"_s, ""},
        {"setting 2",   "2",   1, 1, u"1"_s, ""},
        {"setting 01",  "01",  1, 1, u"1,"_s + year, ""},
        {"setting abc", "abc", 1, 1, u"1"_s, "Hata: 'abc' geçerli bir tam sayı değil"},
    };
    // clang-format on
    for (DbKind k : {DbKind::File, DbKind::Server})
        for (const auto &r : rows)
            QTest::newRow(
                qPrintable(TestDb::engineName(k) + QLatin1Char(' ') + QLatin1String(r.tag)))
                << k << QString::fromLatin1(r.setting) << r.month << r.runs << r.expected
                << QString::fromUtf8(r.message);
}

void tst_Budget::monthlyCopy()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, setting);
    QFETCH(int, month);
    QFETCH(int, runs);
    QFETCH(QString, expected);
    QFETCH(QString, message);
    ClosingCompany c(kind);
    c.data.account(5, u"600.01"_s, {}, u"01"_s);
    budgetRow(c, month);
    // The same setting supplies the month of a new row in newRowDefaults; here it decides whether
    // the copy runs at all.
    c.sdm.WriteConfigValue(u"Butce"_s, u"Hizli Butce Girisi Default AY"_s, setting);
    TFButceGiris f;
    f.show();
    QCOMPARE(f.tDBG->RecordCount(), 1);
    for (int i = 0; i < runs; ++i) {
        // The answer is queued before the call because the box opens inside it. In the cases
        // without a message nothing is queued, as no box is expected.
        if (!message.isEmpty())
            c.co.reply({uR"({"box":"ok","expect":"%1"})"_s.arg(message)});
        // Puts each run on the first row again, wherever the run before left the cursor.
        f.tDBG->First();
        f.F2OtomatikCogalt1Click();
        VERIFY_PROMPTS(c);
    }
    QCOMPARE(months(c), expected);
    // The copies carry the account, the branch and the year, and no amounts.
    QCOMPARE(c.count(u"BUTCE WHERE HESAPID=5 AND SUBEKODU='01' AND YIL=2008"_s),
             int(expected.count(QLatin1Char(',')) + 1));
    // The one row with an amount is the source with its 100; a copy that took the amount along
    // would raise this count.
    QCOMPARE(c.count(u"BUTCE WHERE TLTUTAR<>0"_s), 1);
    // The commas count the copies: "1,2,...,12" has 11 of them for 11 new rows, and a lone "1" has
    // none. The source row is left out by its 100 in TLTUTAR.
    QCOMPARE(c.count(u"BUTCE WHERE TLTUTAR IS NULL AND EURTUTAR IS NULL"_s),
             int(expected.count(QLatin1Char(','))));
}

// The column `rows` holds the month of the one visible row, not a number of rows: 1 belongs to
// branch 01, 2 to branch 02, 3 to no branch. A user without a branch sees just the row without
// one, not all three.
void tst_Budget::branchScope_data()
{
    TestDb::addEngineColumn();
    QTest::addColumn<QString>("branch");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("accounts");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + QLatin1Char(' ');
        QTest::newRow(qPrintable(e + u"branch 01"_s)) << k << u"01"_s << u"1"_s << u"600.01"_s;
        QTest::newRow(qPrintable(e + u"no branch"_s)) << k << QString() << u"3"_s << u"600.03"_s;
    }
}

void tst_Budget::branchScope()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, branch);
    QFETCH(QString, rows);
    QFETCH(QString, accounts);
    ClosingCompany c(kind, branch);
    c.data.account(5, u"600.01"_s, {}, u"01"_s);
    c.data.account(6, u"600.02"_s, {}, u"02"_s);
    c.data.account(7, u"600.03"_s);
    // Sets the branch to an empty string outright, so the case without a branch meets '' in the
    // account, as it does in the budget row below.
    c.sdm.DB.exec(u"UPDATE HESAP SET SKODU='' WHERE HESAPID=7"_s);
    budgetRow(c, 1, u"01"_s, 5);
    budgetRow(c, 2, u"02"_s, 6);
    budgetRow(c, 3, QString(), 7);
    // budgetRow bound a null string for this row; the update makes it '' so that the scope is
    // tested with an empty code and not with NULL.
    c.sdm.DB.exec(u"UPDATE BUTCE SET SUBEKODU='' WHERE HESAPID=7"_s);
    TFButceGiris f;
    f.show();
    QCOMPARE(f.tDBG->RecordCount(), 1);
    QCOMPARE(cell(f.DBG, 0, "AY"), rows);
    // The list is read to its end first, so a count of 1 speaks for the whole account list.
    f.tHesap->FetchAll();
    QCOMPARE(f.tHesap->RecordCount(), 1);
    QCOMPARE(f.tHesap->FieldByName(u"KODU"_s).AsString(), accounts);
    // The row shows its branch's name and its account's code and name.
    if (!branch.isEmpty())
        QCOMPARE(cell(f.DBG, 0, "LSUBEADI"), u"MERKEZ"_s);
    // The budget row stores just HESAPID. Code and name come through the lookup, and "Hesap "
    // followed by the code is the name the test accounts carry.
    QCOMPARE(cell(f.DBG, 0, "LKODU"), accounts);
    QCOMPARE(cell(f.DBG, 0, "LACIKLAMA"), u"Hesap "_s + accounts);
}

// A null month or year means that the setting is not written, which brings out the built-in
// defaults, month 1 and year 2006. In the "bad year" case both expected numbers are 0 and are not
// compared, because no row is left to read.
void tst_Budget::newRowDefaults_data()
{
    TestDb::addEngineColumn();
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("expectedMonth");
    QTest::addColumn<int>("expectedYear");
    // clang-format off
    const struct { const char *tag, *month, *year, *message; int m, y; } rows[] = {
        {"defaults", nullptr, nullptr, "",                                   1, 2006},
        {"settings", "3",     "2009",  "",                                   3, 2009},
        {"bad year", "3",     "20x9",  "'20x9' geçerli bir tam sayı değil", 0, 0},
    };
    // clang-format on
    for (DbKind k : {DbKind::File, DbKind::Server})
        for (const auto &r : rows)
            QTest::newRow(
                qPrintable(TestDb::engineName(k) + QLatin1Char(' ') + QLatin1String(r.tag)))
                << k << (r.month ? QString::fromLatin1(r.month) : QString())
                << (r.year ? QString::fromLatin1(r.year) : QString())
                << QString::fromUtf8(r.message) << r.m << r.y;
}

void tst_Budget::newRowDefaults()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, month);
    QFETCH(QString, year);
    QFETCH(QString, message);
    QFETCH(int, expectedMonth);
    QFETCH(int, expectedYear);
    ClosingCompany c(kind);
    if (!month.isEmpty())
        c.sdm.WriteConfigValue(u"Butce"_s, u"Hizli Butce Girisi Default AY"_s, month);
    if (!year.isEmpty())
        c.sdm.WriteConfigValue(u"Butce"_s, u"Hizli Butce Girisi Default YIL"_s, year);
    TFButceGiris f;
    f.show();
    // Queued before the action, as the message box opens while the new row is being filled.
    if (!message.isEmpty())
        c.co.reply({uR"({"box":"ok","expect":"%1"})"_s.arg(message)});
    f.AEkle->trigger();
    VERIFY_PROMPTS(c);
    if (message.isEmpty()) {
        QCOMPARE(f.tDBG->State(), DataSetState::Insert);
        QCOMPARE(f.tDBG->FieldByName(u"SUBEKODU"_s).AsString(), u"01"_s);
        QCOMPARE(f.tDBG->FieldByName(u"AY"_s).AsInteger(), expectedMonth);
        QCOMPARE(f.tDBG->FieldByName(u"YIL"_s).AsInteger(), expectedYear);
    } else {
        // A year that cannot be read takes the whole insert back: the dataset returns to browsing
        // instead of keeping a row with some defaults filled in.
        QCOMPARE(f.tDBG->State(), DataSetState::Browse);
    }
}

// The check is exact. Capital B and G pass; the small b, the empty string and any other letter
// such as X are refused and not corrected.
void tst_Budget::statisticsType_data()
{
    TestDb::addEngineColumn();
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("saved");
    for (DbKind k : {DbKind::File, DbKind::Server})
        for (const auto &[type, saved] :
             {std::pair{"B", true}, {"G", true}, {"b", false}, {"", false}, {"X", false}})
            QTest::newRow(qPrintable(TestDb::engineName(k) + u" '"_s + QLatin1String(type) +
                                     QLatin1Char('\'')))
                << k << QString::fromLatin1(type) << saved;
}

void tst_Budget::statisticsType()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, type);
    QFETCH(bool, saved);
    ClosingCompany c(kind);
    TFButceDeger f;
    f.show();
    f.tDBG->Append();
    f.tDBG->FieldByName(u"SUBEKODU"_s).SetValue(u"01"_s);
    f.tDBG->FieldByName(u"TIPI"_s).SetValue(type);
    f.tDBG->FieldByName(u"AY"_s).SetValue(4);
    f.tDBG->FieldByName(u"YIL"_s).SetValue(2008);
    // Four decimals, to match the kind of rate the keyboard test types and reads back.
    f.tDBG->FieldByName(u"EUR"_s).SetValue(1.8765);
    if (saved) {
        f.tDBG->Post();
    } else {
        try {
            // The refusal comes as a DbError out of Post, not as a message box, so no reply is
            // queued here. Getting past this line means that the wrong type was accepted.
            f.tDBG->Post();
            QFAIL("a wrong type was saved");
        } catch (const DbError &e) {
            QCOMPARE(e.message(), u"İstatisk bilgi tipi sadece G veya B olabilir!"_s);
        }
        // A refused Post leaves the new row pending; it is dropped before the table is counted and
        // the window goes away.
        f.tDBG->Cancel();
    }
    QCOMPARE(c.count(u"BUTCEDEGER"_s), saved ? 1 : 0);
}

void tst_Budget::budgetByKeyboard()
{
    QFETCH(DbKind, kind);
    ClosingCompany c(kind);
    c.data.account(5, u"600.01"_s, {}, u"01"_s);
    // Just the year is set. The month stays at its default, so the typed row lands in AY=1 and the
    // later F2 shows that a missing month setting lets the copy run just like "1".
    c.sdm.WriteConfigValue(u"Butce"_s, u"Hizli Butce Girisi Default YIL"_s, u"2008"_s);
    TFButceGiris f;
    QVERIFY(UserInput::showActive(&f));
    QCOMPARE(f.DBG->model()->columnCount(), 8);
    QCOMPARE(f.DBG->model()->headerData(2, Qt::Horizontal).toString(), u"Hesap Kodu"_s);
    // A row typed into the grid: the branch is the user's, the account taken by its code.
    UserInput::click(f.StdTB->widgetForAction(f.AEkle));
    f.DBG->setCurrentIndex(f.DBG->model()->index(0, f.DBG->columnOfField(u"LKODU"_s)));
    // The first Enter takes the code, the next ones walk on to the amount and leave the default
    // month and year alone. The comma is the decimal sign, so 1234,5 is stored as 1234.5.
    UserInput::type(&f, u"600.01{Enter}{Enter}{Enter}{Enter}1234,5{Enter}"_s);
    QCOMPARE(c.count(u"BUTCE WHERE HESAPID=5 AND SUBEKODU='01' AND AY=1 AND YIL=2008"_s), 1);
    QCOMPARE(c.value(u"SELECT TLTUTAR FROM BUTCE"_s).toDouble(), 1234.5);
    // An unknown code is told and changes nothing.
    f.DBG->setCurrentIndex(f.DBG->model()->index(0, f.DBG->columnOfField(u"LKODU"_s)));
    c.co.reply({uR"({"box":"ok","expect":"Hesap kodu bulunamadı: 999"})"_s});
    UserInput::type(&f, u"999{Enter}"_s);
    VERIFY_PROMPTS(c);
    QCOMPARE(c.count(u"BUTCE WHERE HESAPID=5"_s), 1);
    // F2 copies the January row into the other months.
    if (f.tDBG->IsEditing())
        f.tDBG->Post();
    // Makes the January row current and gives the grid the focus, since the key goes to the
    // focused widget. A row still in edit was posted just before, so F2 works on a stored one.
    f.DBG->setCurrentIndex(f.DBG->model()->index(0, 0));
    f.DBG->setFocus();
    UserInput::type(&f, u"{F2}"_s);
    QCOMPARE(months(c), u"1,2,3,4,5,6,7,8,9,10,11,12"_s);
    QCOMPARE(f.DBG->model()->rowCount(), 12);
    // Row 11 is the twelfth and last, a copy. Its account name is resolved at once, while both
    // amounts are blank although the source holds 1234.5.
    QCOMPARE(cell(f.DBG, 11, "LACIKLAMA"), u"Hesap 600.01"_s);
    QCOMPARE(cell(f.DBG, 11, "TLTUTAR"), QString());
    QCOMPARE(cell(f.DBG, 11, "EURTUTAR"), QString());
    // With no edit open, Esc closes the window.
    UserInput::type(&f, u"{Esc}"_s);
    QVERIFY(!f.isVisible());
}

void tst_Budget::statisticsByKeyboard()
{
    QFETCH(DbKind, kind);
    ClosingCompany c(kind);
    TFButceDeger f;
    QVERIFY(UserInput::showActive(&f));
    // Page 0 is the list. Adding a row switches to page 1, where the entry fields are.
    QCOMPARE(f.PCBilgi->currentIndex(), 0);
    QCOMPARE(f.DBG->model()->columnCount(), 7);
    UserInput::click(f.StdTB->widgetForAction(f.AEkle));
    QCOMPARE(f.CurrentPage(), 1);
    // The branch is the first field: its code typed picks it.
    QCOMPARE(UserInput::focused(&f), static_cast<QWidget *>(f.ESube));
    UserInput::type(&f, u"01"_s);
    // The second button stands for G, as the stored TIPI shows.
    UserInput::click(f.RGTipi->button(1));
    // These fields are found by object name. findChild returns null when nothing matches, so EAY
    // and EEUR have to keep their names.
    auto *month = f.findChild<TDBEdit *>(u"EAY"_s);
    auto *rate = f.findChild<TDBEdit *>(u"EEUR"_s);
    month->setFocus();
    // Tab goes from the month to the year, so this line depends on the tab order of the form.
    UserInput::type(&f, u"4{Tab}2008"_s);
    rate->setFocus();
    UserInput::type(&f, u"1,8765"_s);
    UserInput::click(f.BtnKaydet);
    VERIFY_PROMPTS(c);
    QCOMPARE(c.count(u"BUTCEDEGER WHERE TIPI='G' AND AY=4 AND YIL=2008"_s), 1);
    QCOMPARE(c.value(u"SELECT EUR FROM BUTCEDEGER"_s).toDouble(), 1.8765);
    QCOMPARE(c.value(u"SELECT SUBEKODU FROM BUTCEDEGER"_s).toString(), u"01"_s);
}

// Supplies main with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(tst_Budget)
#include "tst_budget.moc"
