// The trial balance and the statutory books on both engines: the dialect builders run on
// each engine, the trial balance's variants and refusals, journal numbering (order, padding,
// the voucher numbers replaced, a failure that leaves every number as it was), the rows and
// carry rows of each book, and the text outputs against golden files.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <cmath>

#include "BookFixture.h"
#include "TestDb.h"
#include "books/BookQueries.h"
#include "books/BookSql.h"
#include "books/BookWidgets.h"
#include "books/JournalNumbering.h"
#include "books/TFMizan.h"
#include "books/TFMuavin.h"
#include "books/TFYevmiyeNo.h"
#include "books/TrialBalance.h"
#include "dm/VoucherNumbers.h"
#include "schema/LedgerChartSchema.h"
#include "schema/LedgerLockSchema.h"
#include "schema/LedgerSchema.h"
#include "text/WorkstationLocale.h"
#include "textreport/TextReportEngine.h"
#include "textreport/TextReportWindows.h"

using namespace Qt::StringLiterals;

namespace {

// The folder is a preprocessor string built into the test, so pointing the golden files elsewhere
// takes a rebuild, not an environment variable.
QString goldenPath(const QString &name)
{
    return QString::fromUtf8(OMK_BOOK_GOLDEN) + QLatin1Char('/') + name;
}

// Compares the lines with the golden file; OMK_WRITE_GOLDEN=1 writes it anew.
bool sameAsGolden(const QStringList &lines, const QString &name, QString *why)
{
    const QString path = goldenPath(name);
    // The text is compared byte for byte as UTF-8 with plain line feeds and a line feed at the
    // end. A golden file without the last line feed, or with carriage returns, therefore differs.
    // An empty list still gives one line feed.
    const QByteArray text = (lines.join(u"\n"_s) + u"\n"_s).toUtf8();
    // In this mode nothing is compared and the check passes whatever the text is. The rows of both
    // engines write to the same name, so the last row run leaves its text there. A second run
    // without the variable is what compares the engines.
    if (qEnvironmentVariableIntValue("OMK_WRITE_GOLDEN") == 1) {
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(text);
        return true;
    }
    QFile f(path);
    // A missing file is a failure with its own message and is not created on the way, so a
    // mistyped name cannot pass as a new golden.
    if (!f.open(QIODevice::ReadOnly)) {
        *why = path + u" is missing; write it with OMK_WRITE_GOLDEN=1"_s;
        return false;
    }
    const QByteArray expected = f.readAll();
    // Equal bytes leave `why` untouched; on a difference it receives the whole new text, so the
    // output can be read from the test log without writing the file.
    if (expected == text)
        return true;
    *why = u"differs from %1 (OMK_WRITE_GOLDEN=1 writes it anew):\n%2"_s.arg(
        path, QString::fromUtf8(text));
    return false;
}

// Whether `code` is `parent` or lies below it, as the chart nests codes: the dotless top
// levels by plain prefix, below them only after a dot ("600.10" is no child of "600.1").
bool under(const QString &code, const QString &parent)
{
    // Equality is settled first because the last line reads the character after the prefix, which
    // exists just when `code` is longer than `parent`.
    if (code == parent)
        return true;
    if (!code.startsWith(parent))
        return false;
    // Examples: "100" lies below "10", since a parent without a dot takes the plain prefix.
    // "100.10" does not lie below "100.1", because the character after the prefix is "0", while
    // "100.10.5" lies below "100.10", because there it is a dot.
    return !parent.contains(QLatin1Char('.')) || code.at(parent.size()) == QLatin1Char('.');
}

// Amounts are kept as whole kuruş so that sums worked out in the tests are exact; they become text
// with two places at the very end: 115035 gives "1150.35" and 0 gives "0.00".
QString kurus(qint64 v)
{
    return QString::number(double(v) / 100.0, 'f', 2);
}

// The rows of the dataset as Books::balanceRows gives those of a statement.
QStringList datasetRows(TDDSet &ds)
{
    QStringList out;
    // Reads the row the dataset stands on at the moment of the call, so it belongs inside the loop
    // below.
    const auto v = [&ds](const char *field) {
        return money(ds.FieldByName(QLatin1String(field)).Value());
    };
    // Builds the form the expected lists use: code, debit, credit, debit balance, credit balance,
    // then after the bar the currency debit and credit, with "-" for null. The walk leaves the
    // dataset at its end.
    for (ds.First(); !ds.Eof(); ds.Next())
        out << ds.FieldByName(u"KODU"_s).AsString() + QLatin1Char(' ') + v("TBORC") +
                   QLatin1Char(' ') + v("TALACAK") + QLatin1Char(' ') + v("TBORCB") +
                   QLatin1Char(' ') + v("TALACAKB") + u" | "_s + v("TDBORC") + QLatin1Char(' ') +
                   v("TDALACAK");
    return out;
}

// Where the trial balance the window opens (rolled up in the program) differs from the one
// the statement gives: fields (names, order, types), rows, and every value (amounts to the
// kuruş); empty when it does not.
QString differenceFromStatement(TSarvonaDB &db, const TrialBalance::Request &r)
{
    // Both datasets use the same connection and the same request, so a difference can come just
    // from the two ways of computing: the SQL statement, or TrialBalance::Open.
    TDDSet statement, window;
    statement.SetConnection(&db);
    statement.CommandText = TrialBalance::Query(db.dialect(), r);
    statement.Open();
    // The rows are all brought in before RecordCount and ValueAt below go through them by row
    // number.
    statement.FetchAll();
    window.SetConnection(&db);
    TrialBalance::Open(window, db, r);
    QStringList a, b;
    // Name and type are joined in field order, so two swapped fields or a changed type count as a
    // difference even when the values agree.
    for (int i = 0; i < statement.FieldCount(); ++i)
        a << statement.Fields(i).FieldName + QLatin1Char(':') +
                 QString::number(int(statement.Fields(i).DataType));
    for (int i = 0; i < window.FieldCount(); ++i)
        b << window.Fields(i).FieldName + QLatin1Char(':') +
                 QString::number(int(window.Fields(i).DataType));
    // Must come before the values are compared: the loop below uses one field index for both
    // datasets, which makes sense just when the field lists are equal.
    if (a != b)
        return u"fields %1 against %2"_s.arg(b.join(u' '), a.join(u' '));
    // Equal counts are settled here so that a row number valid for the statement is valid for the
    // window too.
    if (window.RecordCount() != statement.RecordCount())
        return u"%1 rows against %2"_s.arg(window.RecordCount()).arg(statement.RecordCount());
    for (int row = 0; row < statement.RecordCount(); ++row)
        for (int f = 0; f < statement.FieldCount(); ++f) {
            const QVariant x = statement.ValueAt(row, f), y = window.ValueAt(row, f);
            // Floating sums may differ in their last bits with the order of adding, so Float
            // fields are compared as rounded hundredths: 1200.0000001 and 1200 both give 120000.
            // Other types must be equal exactly. Null equals nothing but null, so an empty sum
            // against 0.00 is reported.
            const bool amount = statement.Fields(f).DataType == ColumnType::Float;
            const bool same = x.isNull() == y.isNull() &&
                              (x.isNull() || (amount ? std::llround(x.toDouble() * 100) ==
                                                           std::llround(y.toDouble() * 100)
                                                     : x == y));
            if (!same)
                return u"row %1 %2: %3 against %4"_s.arg(row).arg(statement.Fields(f).FieldName,
                                                                  y.toString(), x.toString());
        }
    return {};
}

} // namespace

// Lets addColumn and QFETCH carry a Request through the test table. The macro specialises a
// template of Qt, so it stands at global scope, between the unnamed namespaces.
Q_DECLARE_METATYPE(TrialBalance::Request)

class tst_Books : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs this slot once before the others, and a slot named with _data before its test,
    // which then runs once per row. Tests without cases of their own take their rows from
    // addEngineRows, which supplies the "kind" column they fetch.
    void initTestCase();
    void dialectBuilders_data();
    void dialectBuilders();
    void trialBalanceVariants_data();
    void trialBalanceVariants();
    void trialBalanceRollUp_data();
    void trialBalanceRollUp();
    void trialBalanceRefusals_data() { TestDb::addEngineRows(); }
    void trialBalanceRefusals();
    void trialBalanceOutsideCheck_data();
    void trialBalanceOutsideCheck();
    void journalNumbering_data();
    void journalNumbering();
    void journalNumberReplacement_data();
    void journalNumberReplacement();
    void journalNumberingFailure_data() { TestDb::addEngineRows(); }
    void journalNumberingFailure();
    void generalLedgerRows_data() { TestDb::addEngineRows(); }
    void generalLedgerRows();
    void journalBookRows_data() { TestDb::addEngineRows(); }
    void journalBookRows();
    void subsidiaryLedgerRows_data() { TestDb::addEngineRows(); }
    void subsidiaryLedgerRows();
    void cashBookRows_data() { TestDb::addEngineRows(); }
    void cashBookRows();
    void confirmationRows_data() { TestDb::addEngineRows(); }
    void confirmationRows();
    void textOutputs_data() { TestDb::addEngineRows(); }
    void textOutputs();
    void subsidiaryLedgerGroupsLongCodes_data() { TestDb::addEngineRows(); }
    void subsidiaryLedgerGroupsLongCodes();
};

void tst_Books::initTestCase()
{
    setUpBooks();
}

void tst_Books::dialectBuilders_data()
{
    // `text` is the SQL the builder must give and `value` what the engine must answer for it, so
    // both the wording and the meaning are fixed.
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("value");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        // The dialect is taken by kind alone: the rows are built before any company or connection
        // exists.
        const SqlDialect &d = SqlDialect::forKind(k);
        const QString e = TestDb::engineName(k);
        // clang-format off
        QTest::newRow(qPrintable(e + " if, then")) << k << BookSql::BuildIfExpr(d, u"1 < 2"_s, u"'A'"_s, u"'B'"_s) << u" (CASE WHEN 1 < 2 THEN 'A' ELSE 'B' END) "_s << u"A"_s;
        // The blanks around the parentheses are part of the expected text. They keep the
        // expression apart from whatever a statement places directly before or after it.
        QTest::newRow(qPrintable(e + " if, else")) << k << BookSql::BuildIfExpr(d, u"1 > 2"_s, u"'A'"_s, u"'B'"_s) << u" (CASE WHEN 1 > 2 THEN 'A' ELSE 'B' END) "_s << u"B"_s;
        QTest::newRow(qPrintable(e + " trim")) << k << BookSql::BuildTrimExpr(d, u"'  x '"_s) << u" TRIM('  x ') "_s << u"x"_s;
        // One builder inside the other: the two blanks after WHEN are the outer one's and the
        // leading one of TRIM. A single blank trims to the empty string, so the condition is false
        // and the ELSE value "TL" comes back.
        QTest::newRow(qPrintable(e + " trim inside if")) << k << BookSql::BuildIfExpr(d, BookSql::BuildTrimExpr(d, u"' '"_s) + u"<>''"_s, u"'DOLU'"_s, u"'TL'"_s) << u" (CASE WHEN  TRIM(' ') <>'' THEN 'DOLU' ELSE 'TL' END) "_s << u"TL"_s;
        // clang-format on
    }
}

void tst_Books::dialectBuilders()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, expression);
    QFETCH(QString, text);
    QFETCH(QString, value);
    // The wording is compared before a company is created, so a wrong builder fails without
    // touching an engine.
    QCOMPARE(expression, text);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    // The expression is selected on its own, without a table, so it must be complete in itself on
    // both engines.
    QCOMPARE(sdm.DB.scalar(u"SELECT "_s + expression).toString(), value);
}

void tst_Books::trialBalanceVariants_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<TrialBalance::Request>("request");
    QTest::addColumn<QStringList>("rows");
    // Starts from a default Request and applies the case's changes, so a case states just what
    // differs from the defaults. Changing a default of Request therefore moves the expected rows
    // of many cases at once.
    const auto with = [](const std::function<void(TrialBalance::Request &)> &f) {
        TrialBalance::Request r;
        f(r);
        return r;
    };
    struct Case
    {
        const char *tag;
        TrialBalance::Request request;
        QStringList rows;
    };
    // A balance stands on one side and the other is 0.00: account 100 has 1400.00 against 200.00
    // and shows 1200.00 as debit balance, 120.02 has 50.00 against 150.00 and shows 100.00 as
    // credit balance. The rows are in code order.
    const QList<Case> cases = {
        {"all branches, all dates",
         with([](auto &) {}),
         {"100 1400.00 200.00 1200.00 0.00 | - -", "100.01 1300.00 200.00 1100.00 0.00 | - -",
          "100.02 100.00 0.00 100.00 0.00 | - -", "120 550.00 450.00 100.00 0.00 | - -",
          "120.01 500.00 300.00 200.00 0.00 | - -", "120.02 50.00 150.00 0.00 100.00 | - -",
          "600 0.00 1500.00 0.00 1500.00 | - -", "600.01 0.00 1500.00 0.00 1500.00 | - -",
          "770 200.00 0.00 200.00 0.00 | - -"}},
        {"level 1 carries the deeper sums",
         with([](auto &r) { r.level = 1; }),
         {"100 1400.00 200.00 1200.00 0.00 | - -", "120 550.00 450.00 100.00 0.00 | - -",
          "600 0.00 1500.00 0.00 1500.00 | - -", "770 200.00 0.00 200.00 0.00 | - -"}},
        {"one branch",
         with([](auto &r) { r.branchCode = u"01"_s; }),
         {"100 1300.00 0.00 1300.00 0.00 | - -", "100.01 1300.00 0.00 1300.00 0.00 | - -",
          "120 550.00 350.00 200.00 0.00 | - -", "120.01 500.00 300.00 200.00 0.00 | - -",
          "120.02 50.00 50.00 0.00 0.00 | - -", "600 0.00 1500.00 0.00 1500.00 | - -",
          "600.01 0.00 1500.00 0.00 1500.00 | - -"}},
        {"balanced accounts dropped before the roll-up",
         with([](auto &r) {
             // In branch 01 account 120.02 has 50.00 on both sides and is dropped before its
             // parent is summed. So 120 shows 500.00 and 300.00 here, where the case "one branch"
             // shows 550.00 and 350.00.
             r.branchCode = u"01"_s;
             r.hideBalanced = true;
             r.firstCode = u"120"_s;
             r.lastCode = u"120.99"_s;
         }),
         {"120 500.00 300.00 200.00 0.00 | - -", "120.01 500.00 300.00 200.00 0.00 | - -"}},
        {"every account of the range without the boxes",
         with([](auto &r) {
             // 100.02 has no line in branch 01. With `hideUnmoved` off it is listed all the same,
             // its sums null ("-") and its balances 0.00, which keeps "no lines" apart from "lines
             // that add up to zero".
             r.branchCode = u"01"_s;
             r.hideUnmoved = false;
             r.firstCode = u"100"_s;
             r.lastCode = u"100.99"_s;
         }),
         {"100 1300.00 0.00 1300.00 0.00 | - -", "100.01 1300.00 0.00 1300.00 0.00 | - -",
          "100.02 - - 0.00 0.00 | - -"}},
        {"one month",
         with([](auto &r) {
             // Both end dates count. January holds 1000.00 of the opening and 300.00 of the 15th
             // on account 100, together 1300.00; account 770 moves in February and is missing.
             r.from = QDate(2024, 1, 1);
             r.to = QDate(2024, 1, 31);
             r.level = 1;
         }),
         {"100 1300.00 0.00 1300.00 0.00 | - -", "120 500.00 300.00 200.00 0.00 | - -",
          "600 0.00 1500.00 0.00 1500.00 | - -"}},
        {"by due date",
         with([](auto &r) {
             // The period is tested against due dates. The 100.00 debit on 100.02, which the
             // subsidiary ledger test lists among February's vouchers, is not due in that month,
             // so account 100 shows 0.00 debit here.
             r.from = QDate(2024, 2, 1);
             r.to = QDate(2024, 2, 29);
             r.byDueDate = true;
             r.level = 1;
         }),
         {"100 0.00 200.00 0.00 200.00 | - -", "120 50.00 150.00 0.00 100.00 | - -",
          "770 200.00 0.00 200.00 0.00 | - -"}},
        {"only the opening voucher of the number left out",
         with([](auto &r) {
             // The number 0000001 belongs to two vouchers, the opening and a MAHSUP of 20.02. Just
             // the opening's 1000.00 goes: 100 falls from 1400.00 to 400.00 and 600 from 1500.00
             // to 500.00, while 120 keeps the MAHSUP's 50.00 on both sides.
             r.openingVoucherNo = u"0000001"_s;
             r.level = 1;
         }),
         {"100 400.00 200.00 200.00 0.00 | - -", "120 550.00 450.00 100.00 0.00 | - -",
          "600 0.00 500.00 0.00 500.00 | - -", "770 200.00 0.00 200.00 0.00 | - -"}},
        {"currency accounts only",
         with([](auto &r) { r.currencyAccountsOnly = true; }),
         {"100.02 100.00 0.00 100.00 0.00 | - -"}},
        {"currency sums from the day rates",
         with([](auto &r) {
             // The currency debit of 100.01 is 1000 / 20 + 300 / 1 = 50 + 300 = 350.00. The credit
             // of 200.00 finds no rate and adds nothing, so the currency credit is 0.00, not
             // 200.00.
             r.byCurrencyRate = true;
             r.currencyCode = u"USD"_s;
             r.firstCode = u"100"_s;
             r.lastCode = u"100.99"_s;
         }),
         // 1000 / 20 on 02.01, 300 / 1 on 15.01 (rate 0), no rate on 10.02.
         {"100 1400.00 200.00 1200.00 0.00 | 350.00 0.00",
          "100.01 1300.00 200.00 1100.00 0.00 | 350.00 0.00",
          "100.02 100.00 0.00 100.00 0.00 | - -"}},
    };
    // Both engines get the same expected rows, so a difference between them shows as a failure of
    // one. The engine's name in the tag keeps the row names distinct.
    for (DbKind k : {DbKind::File, DbKind::Server})
        for (const Case &c : cases)
            QTest::newRow(qPrintable(TestDb::engineName(k) + QLatin1Char(' ') + c.tag))
                << k << c.request << c.rows;
}

void tst_Books::trialBalanceVariants()
{
    QFETCH(DbKind, kind);
    QFETCH(TrialBalance::Request, request);
    QFETCH(QStringList, rows);
    Books b(kind);
    b.fixture();
    // Three checks on one request: the statement run as SQL, the dataset the window uses against
    // the same rows, and then the two against each other, which also covers field types and the
    // fields that the row texts leave out.
    QCOMPARE(b.balanceRows(TrialBalance::Query(b.sdm.DB.dialect(), request)), rows);
    TDDSet window;
    window.SetConnection(&b.sdm.DB);
    TrialBalance::Open(window, b.sdm.DB, request);
    QCOMPARE(datasetRows(window), rows);
    const QString difference = differenceFromStatement(b.sdm.DB, request);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

namespace {

// A chart nested by plain prefix at the top and after dots below ("100.1" and "100.10" are
// siblings), a parent with lines of its own, accounts without lines, one whose own lines
// balance, a currency of blanks, a code long enough for the most indentation, and lines with
// currency and quantity amounts (kuruş, and thousandths).
const struct
{
    const char *code;
    // The level is given by hand because it does not follow from the dots: "10" and "100" are
    // levels 2 and 3 without one.
    int level;
    // Empty and blank both stand for lira and must come out as "TL"; the blank of account "20" is
    // there to test the trimming.
    const char *currency;
} kRollUpChart[] = {{"1", 1, ""},          {"10", 2, ""},
                    {"100", 3, ""},        {"100.01", 4, "USD"},
                    {"100.01.001", 5, ""}, {"100.01.002", 5, ""},
                    {"100.1", 4, ""},      {"100.10", 4, "EUR"},
                    {"100.10.5", 5, ""},   {"101", 3, ""},
                    {"2", 1, ""},          {"20", 2, " "},
                    {"3", 1, ""},          {"100.01.001.00000000000001", 6, ""}};

const struct
{
    // A code may appear on several lines. The two of "101" are 300.00 debit and 300.00 credit,
    // which makes it the account whose own lines balance.
    const char *code;
    // The first four are hundredths, the last two thousandths: a `debit` of 15025 is 150.25, a
    // `qCredit` of 2250 is 2.250. The test divides by 100 or 1000 just when it inserts them.
    qint64 debit, credit, cDebit, cCredit, qDebit, qCredit;
} kRollUpLines[] = {{"100", 15025, 0, 0, 0, 0, 0},
                    {"100.01.001", 100010, 0, 4000, 0, 5000, 0},
                    {"3", 0, 115035, 0, 0, 0, 0},
                    {"100.1", 7550, 0, 0, 0, 0, 0},
                    {"100.10.5", 0, 2005, 0, 150, 0, 2250},
                    {"101", 30000, 0, 0, 0, 0, 0},
                    {"101", 0, 30000, 0, 0, 0, 0},
                    {"100.01.001", 0, 9999, 0, 350, 0, 0},
                    {"3", 5555, 0, 0, 0, 0, 0},
                    {"100.10", 120, 0, 0, 0, 1000, 0}};

// The counterpart of kurus for quantities: 2250 gives "2.250".
QString thousandths(qint64 v)
{
    return QString::number(double(v) / 1000.0, 'f', 3);
}

} // namespace

void tst_Books::trialBalanceRollUp_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<TrialBalance::Request>("request");
    const auto with = [](const std::function<void(TrialBalance::Request &)> &f) {
        TrialBalance::Request r;
        f(r);
        return r;
    };
    const QList<std::pair<const char *, TrialBalance::Request>> cases = {
        {"lira, every account listed", with([](auto &r) { r.hideUnmoved = false; })},
        {"lira, moved accounts", with([](auto &) {})},
        {"currency", with([](auto &r) { r.format = 1; })},
        {"quantity down to level 4", with([](auto &r) {
             // Accounts of levels 5 and 6 are not listed, but their lines still reach level 4:
             // 100.10 shows the quantity credit 2.250 that was entered on 100.10.5.
             r.format = 2;
             r.level = 4;
         })},
        {"a range inside a ledger", with([](auto &r) {
             // The bounds compare as text, so the range takes 100.01 and the accounts below it,
             // 100.1, 100.10 and 100.10.5, and leaves out both 100 and 101. The ledger account 100
             // gets no row although accounts below it are listed.
             r.firstCode = u"100.01"_s;
             r.lastCode = u"100.10.9"_s;
             r.hideUnmoved = false;
             r.format = 1;
         })},
        {"balanced accounts dropped", with([](auto &r) { r.hideBalanced = true; })},
    };
    for (DbKind k : {DbKind::File, DbKind::Server})
        for (const auto &c : cases)
            QTest::newRow(qPrintable(TestDb::engineName(k) + QLatin1Char(' ') + c.first))
                << k << c.second;
}

// The window's trial balance over the nested chart against the sums of the fixture's lines
// worked out here, with every column group the format asks for, and the same as the
// statement's in fields and values.
void tst_Books::trialBalanceRollUp()
{
    QFETCH(DbKind, kind);
    QFETCH(TrialBalance::Request, request);
    Books b(kind);
    QHash<QString, int> ids;
    for (const auto &a : kRollUpChart) {
        const QString code = QString::fromLatin1(a.code);
        // Numbers the accounts 1, 2, 3 in chart order, so "100" gets 3. The size is read before
        // the insert; a code repeated in the chart would leave the size as it was and give the
        // next account an id already used.
        ids.insert(code, int(ids.size()) + 1);
        b.account(ids.value(code), code, a.level, false, QString::fromLatin1(a.currency));
    }
    // The lines all hang on this one head; the INSERT below names it as FISCOUNTER 1, so the two
    // must stay in step.
    b.head(1, QDate(2024, 5, 2), u"MAHSUP"_s, u"0000001"_s, u"01"_s);
    for (const auto &l : kRollUpLines)
        b.sdm.DB.exec(u"INSERT INTO HESAPISL (FISCOUNTER,HESAPID,ACIKLAMA,BORC,ALACAK,DBORC,"
                      "DALACAK,MBORC,MALACAK) VALUES (1,?,'Satır',?,?,?,?,?,?)"_s,
                      {ids.value(QString::fromLatin1(l.code)), l.debit / 100.0, l.credit / 100.0,
                       l.cDebit / 100.0, l.cCredit / 100.0, l.qDebit / 1000.0, l.qCredit / 1000.0});

    // The bounds come from TrialBalance and not straight from the request, so a request that names
    // no codes has bounds here too. Both ends belong to the range.
    const QString first = TrialBalance::FirstCode(request), last = TrialBalance::LastCode(request);
    const auto inRange = [&](const QString &code) { return code >= first && code <= last; };
    // An account whose own lines balance is left out before the roll-up.
    QHash<QString, qint64> own;
    // Signed sum per account of its own lines, without those below it: "101" gives 30000 - 30000 =
    // 0, "3" gives 5555 - 115035 = -109480. Currency and quantity amounts play no part.
    for (const auto &l : kRollUpLines)
        own[QString::fromLatin1(l.code)] += l.debit - l.credit;
    QStringList expected;
    QStringList codes;
    for (const auto &a : kRollUpChart)
        codes << QString::fromLatin1(a.code);
    codes.sort(); // the engines order codes by their characters
    for (const QString &code : std::as_const(codes)) {
        int level = 0;
        QString currency;
        for (const auto &a : kRollUpChart)
            if (code == QLatin1String(a.code)) {
                level = a.level;
                currency = QString::fromLatin1(a.currency);
            }
        // A level of 0 sets no limit. Skipping an account here drops its row but not its lines,
        // which the loop below still adds to the accounts above it.
        if (!inRange(code) || (request.level > 0 && level > request.level))
            continue;
        qint64 sums[6] = {};
        bool reached = false;
        for (const auto &l : kRollUpLines) {
            const QString lineCode = QString::fromLatin1(l.code);
            // A line counts when its own account is in range, lies on or below `code`, and is not
            // dropped as balanced. For "10" dropping "101" takes 300.00 off both sides: 1527.05
            // and 420.04 become 1227.05 and 120.04, while the balance stays 1107.01.
            if (!inRange(lineCode) || !under(lineCode, code) ||
                (request.hideBalanced && own.value(lineCode) == 0))
                continue;
            // Kept apart from the sums, because lines that cancel out give 0.00 and an account
            // without lines gives null.
            reached = true;
            const qint64 amounts[6] = {l.debit, l.credit, l.cDebit, l.cCredit, l.qDebit, l.qCredit};
            for (int i = 0; i < 6; ++i)
                sums[i] += amounts[i];
        }
        // Either box hides an account that no line reached. With both off it is listed with empty
        // sums.
        if (!reached && (request.hideUnmoved || request.hideBalanced))
            continue;
        QString row = code + QLatin1Char(' ') + (currency.trimmed().isEmpty() ? u"TL"_s : currency);
        for (int group = 0; group < 3; ++group) {
            // Group 0 is lira and is asked for in every format; group 1 is currency, asked for by
            // format 1, and group 2 quantity, by format 2. The debit and credit of a group lie
            // side by side in `sums`, at 2 * group and the place after it.
            const bool asked = group == 0 || group == request.format;
            const auto text = [&](qint64 v) { return group == 2 ? thousandths(v) : kurus(v); };
            const qint64 d = sums[2 * group], c = sums[2 * group + 1];
            row += u" |"_s;
            // A group the format does not ask for still has its four fields in the result, all
            // null.
            if (!asked)
                row += u" - - - -"_s;
            else
                row += u" %1 %2 %3 %4"_s.arg(reached ? text(d) : u"-"_s, reached ? text(c) : u"-"_s,
                                             text(qMax<qint64>(0, d - c)),
                                             text(qMax<qint64>(0, c - d)));
        }
        expected << row;
    }
    // Keeps a case from passing on next to nothing, should a change of the chart or of a request
    // empty the expected list.
    QVERIFY(expected.size() >= 4);

    TDDSet window;
    window.SetConnection(&b.sdm.DB);
    TrialBalance::Open(window, b.sdm.DB, request);
    QStringList got;
    for (window.First(); !window.Eof(); window.Next()) {
        QString row = window.FieldByName(u"KODU"_s).AsString() + QLatin1Char(' ') +
                      window.FieldByName(u"DT"_s).AsString();
        for (int group = 0; group < 3; ++group) {
            row += u" |"_s;
            for (const char *name : {"BORC", "ALACAK", "BORCB", "ALACAKB"}) {
                // Puts the field name together: "T", then nothing, "D" or "M" for the group, then
                // the column. Group 1 with "BORCB" reads TDBORCB.
                const QVariant v = window
                                       .FieldByName(u"T"_s +
                                                    QLatin1String(group == 1   ? "D"
                                                                  : group == 2 ? "M"
                                                                               : "") +
                                                    QLatin1String(name))
                                       .Value();
                // Null is written as "-"; other values are rounded back to whole hundredths or
                // thousandths before they become text, so noise in a floating sum cannot change
                // the row.
                row += QLatin1Char(' ') + (v.isNull() ? u"-"_s
                                           : group == 2
                                               ? thousandths(std::llround(v.toDouble() * 1000))
                                               : kurus(std::llround(v.toDouble() * 100)));
            }
        }
        got << row;
    }
    // The lists are compared in order, so the dataset must come sorted by code as well as hold the
    // right values.
    QCOMPARE(got, expected);
    const QString difference = differenceFromStatement(b.sdm.DB, request);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void tst_Books::trialBalanceRefusals()
{
    QFETCH(DbKind, kind);
    Books b(kind);
    b.fixture();
    TFMizan f;
    f.show();
    // Printing before the run, then the two currency refusals; nothing is sent or opened.
    b.co.reply(
        {uR"({"box":"ok","expect":"Önce Mizanı Hazırlatınız ..."})"_s,
         uR"({"box":"ok","expect":"Dövizli Mizanda Döviz Kodu <TL> veya <YTL> den Farklı Olmalıdır."})"_s,
         uR"({"box":"ok","expect":"Dövizli Mizan için Kullanılacak Döviz Türünü Seçiniz.."})"_s});
    // This is the window's own print method with a capital S, not QWidget's show. It comes first
    // because the replies above are listed in the order in which the questions are expected.
    f.Show();
    f.CBDoviz->setCurrentIndex(f.CBDoviz->findText(u"TL"_s));
    QVERIFY(!f.Prepare());
    // Index 0 takes the TL choice back, so the next refusal comes from the ticked box without a
    // chosen currency and not from TL again.
    f.CBDoviz->setCurrentIndex(0);
    f.CBSecilenDoviz->setChecked(true);
    QVERIFY(!f.Prepare());
    QVERIFY(!f.tMizan.Active());
    QVERIFY(!f.BtnGoster->isEnabled());
    VERIFY_PROMPTS(b);

    // A run opens the result and enables printing; the level or the branch disables it again.
    f.CBSecilenDoviz->setChecked(false);
    QVERIFY(f.Prepare());
    QVERIFY(f.BtnGoster->isEnabled());
    // Without a branch the filter is a condition that is true for any row, so it can stand where a
    // branch condition would.
    QCOMPARE(b.sdm.UserBranchFilter, u" 1=1 "_s);
    f.CBSeviye->setCurrentIndex(1);
    // Setting the index from code does not emit `activated`, which Qt keeps for a choice by the
    // user, so the test emits it to reach the window's handler.
    emit f.CBSeviye->activated(1);
    QVERIFY(!f.BtnGoster->isEnabled());

    // A branch-bound user gets the branch, and neither the list nor "Sil" can change it.
    b.sdm.UserBranchCode = u"02"_s;
    // A second window is made because the user's branch was set after the first one had been built
    // without it.
    TFMizan bound;
    bound.show();
    QCOMPARE(bound.Sube->code(), u"02"_s);
    QVERIFY(!bound.Sube->Combo->isEnabled());
    QVERIFY(!bound.Sube->BtnSil->isEnabled());
    QVERIFY(bound.Prepare());
    QCOMPARE(b.sdm.UserBranchFilter, u"(FIS.SKODU='02')"_s);
}

namespace {

// A generated company for the outside check of the trial balance: a chart whose codes share
// prefixes (600.1, 600.10, 600.100), three branches, lira and currency accounts, and a few
// thousand lines with kuruş, some outside the dates asked.
struct GeneratedLine
{
    // Counts from 0, while the account ids in the database count from 1; the insert adds 1.
    int account; // index into the chart
    QString branch;
    QDate date;
    qint64 debit, credit, cDebit, cCredit; // kuruş
};

const struct
{
    // The codes must stay in the order of their characters, because the expected rows are built by
    // walking this list and are then compared with the window's sorted rows. A dot sorts before
    // "0", so 600.1.2 comes before 600.10 and 600.10.1 before 600.100.
    const char *code;
    int level;
    // Generated lines go to the accounts marked here; the others get their sums purely from below.
    bool end;
    const char *currency;
} kChart[] = {{"099", 1, true, ""},       {"100", 1, false, ""},    {"100.01", 2, true, ""},
              {"100.02", 2, true, "USD"}, {"120", 1, false, ""},    {"120.1", 2, true, ""},
              {"120.10", 2, true, "EUR"}, {"120.11", 2, true, ""},  {"320", 1, false, ""},
              {"320.1", 2, true, "USD"},  {"600", 1, false, ""},    {"600.1", 2, false, ""},
              {"600.1.1", 3, true, ""},   {"600.1.2", 3, true, ""}, {"600.10", 2, false, ""},
              {"600.10.1", 3, true, ""},  {"600.100", 2, true, ""}, {"600.2", 2, true, ""},
              {"770", 1, true, ""}};

} // namespace

void tst_Books::trialBalanceOutsideCheck_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("branch");
    QTest::addColumn<int>("format"); // 0 lira, 1 currency
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + QLatin1Char(' ');
        QTest::newRow(qPrintable(e + u"all branches"_s)) << k << QString() << 0;
        QTest::newRow(qPrintable(e + u"one branch"_s)) << k << u"02"_s << 0;
        QTest::newRow(qPrintable(e + u"currency sums"_s)) << k << QString() << 1;
    }
}

// The trial balance as the window reads it, on a generated company of a few thousand lines,
// against the sums of the generated lines: every account of the chart with the lines of the
// dates (and branch) on it and below it, to the kuruş.
void tst_Books::trialBalanceOutsideCheck()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, branch);
    QFETCH(int, format);
    Books b(kind);
    const int accounts = int(std::size(kChart));
    for (int i = 0; i < accounts; ++i)
        b.account(i + 1, QString::fromLatin1(kChart[i].code), kChart[i].level, kChart[i].end,
                  QString::fromLatin1(kChart[i].currency));
    b.sdm.DB.exec(u"INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES "
                  "(1,'01','MERKEZ'),(2,'02','ŞUBE'),(3,'03','SAHİL')"_s);
    // Holds places in the chart, not ids, to draw the account of a line from.
    QList<int> ends;
    for (int i = 0; i < accounts; ++i)
        if (kChart[i].end)
            ends << i;

    // The first account listed has only credits: its debit balance is 0 on every run.
    QRandomGenerator random(20240601);
    // The fixed seed gives both engines and each run the same company. The data depends on the
    // order of the draws too: one draw more in the loop changes all that follow. The lines are
    // kept here as well as inserted, so the expected sums owe nothing to the database.
    QList<GeneratedLine> generated;
    const QStringList branches{u"01"_s, u"02"_s, u"03"_s};
    const int vouchers = 1200;
    // One transaction around all heads and lines spares the engines a commit per statement. It is
    // committed before the window reads.
    b.sdm.DB.begin();
    for (int v = 1; v <= vouchers; ++v) {
        const QString &br = branches.at(random.bounded(3));
        // 2024 has 366 days and the draw gives 0 to 365, so the dates run from 1 January to 31
        // December.
        const QDate date = QDate(2024, 1, 1).addDays(random.bounded(366));
        b.head(v, date, u"MAHSUP"_s, QString::number(v).rightJustified(7, u'0'), br);
        QStringList values;
        // Two or three lines a voucher make 2400 to 3600 in all, about 3000 on average. Their
        // debits and credits are not matched, which the sums per account do not need.
        const int count = 2 + random.bounded(2);
        for (int n = 0; n < count; ++n) {
            GeneratedLine l{ends.at(random.bounded(int(ends.size()))), br, date, 0, 0, 0, 0};
            const qint64 amount = 1 + random.bounded(500000);
            // Account 0 of the chart, "099", is kept to credits. The test on it comes first, so no
            // random side is drawn for its lines.
            const bool debit = l.account != 0 && random.bounded(2) == 0;
            (debit ? l.debit : l.credit) = amount;
            // A non-empty currency text marks a currency account. Its line gets a currency amount
            // of 0.01 to 200.00 on the same side as the lira amount; lira accounts keep 0.
            if (*kChart[l.account].currency)
                (debit ? l.cDebit : l.cCredit) = 1 + random.bounded(20000);
            generated << l;
            // The amounts enter the SQL as text from kurus, which writes a decimal point whatever
            // the locale, so they are valid numbers there. The rows of a voucher go out in one
            // INSERT.
            values << u"(%1,%2,'Satır',%3,%4,%5,%6)"_s.arg(v)
                          .arg(l.account + 1)
                          .arg(kurus(l.debit), kurus(l.credit), kurus(l.cDebit), kurus(l.cCredit));
        }
        b.sdm.DB.exec(u"INSERT INTO HESAPISL (FISCOUNTER,HESAPID,ACIKLAMA,BORC,ALACAK,DBORC,"
                      "DALACAK) VALUES "_s +
                      values.join(u','));
    }
    b.sdm.DB.commit();
    QVERIFY(generated.size() > 2500);

    // Two months at either end of the year stay outside, so lines exist that a missing date
    // condition would wrongly count.
    const QDate from(2024, 3, 1), to(2024, 10, 31);
    QStringList expected;
    for (int i = 0; i < accounts; ++i) {
        const QString code = QString::fromLatin1(kChart[i].code);
        qint64 debit = 0, credit = 0, cDebit = 0, cCredit = 0;
        bool moved = false;
        for (const GeneratedLine &l : generated) {
            // Each line is tested against each account, so it adds to its own account and to those
            // above it. A line on 600.100 reaches 600 but neither 600.1 nor 600.10. Both end dates
            // count, and an empty branch lets all branches through.
            if (!under(QString::fromLatin1(kChart[l.account].code), code) || l.date < from ||
                l.date > to || (!branch.isEmpty() && l.branch != branch))
                continue;
            moved = true;
            debit += l.debit;
            credit += l.credit;
            cDebit += l.cDebit;
            cCredit += l.cCredit;
        }
        if (!moved)
            continue;
        QString row = code + QLatin1Char(' ') + kurus(debit) + QLatin1Char(' ') + kurus(credit) +
                      QLatin1Char(' ') + kurus(qMax<qint64>(0, debit - credit)) + QLatin1Char(' ') +
                      kurus(qMax<qint64>(0, credit - debit));
        if (format == 1)
            row += u" | "_s + kurus(cDebit) + QLatin1Char(' ') + kurus(cCredit) + QLatin1Char(' ') +
                   kurus(qMax<qint64>(0, cDebit - cCredit)) + QLatin1Char(' ') +
                   kurus(qMax<qint64>(0, cCredit - cDebit));
        expected << row;
    }
    // Makes sure that the data holds the case it was built for: 099 moved within the dates and has
    // a debit sum of zero.
    QVERIFY(expected.first().startsWith("099 0.00 "_L1));

    // The request goes in through the window's controls instead of a Request, so the way from the
    // controls to the query is tested too. An empty code stands for all branches.
    TFMizan f;
    f.show();
    f.Sube->setCode(branch);
    f.Period->RBTarihAralikli->setChecked(true);
    f.Period->DTPIlkTarih->setDate(from);
    f.Period->DTPSonTarih->setDate(to);
    f.CBMizanFormati->setCurrentIndex(format);
    QVERIFY(f.Prepare());
    const auto amount = [&f](const char *field) {
        // The field is rounded to whole kuruş before it becomes text, the same form the expected
        // rows were made in.
        return kurus(std::llround(f.tMizan.FieldByName(QLatin1String(field)).AsFloat() * 100));
    };
    QStringList got;
    for (f.tMizan.First(); !f.tMizan.Eof(); f.tMizan.Next()) {
        QString row = f.tMizan.FieldByName(u"KODU"_s).AsString() + QLatin1Char(' ') +
                      amount("TBORC") + QLatin1Char(' ') + amount("TALACAK") + QLatin1Char(' ') +
                      amount("TBORCB") + QLatin1Char(' ') + amount("TALACAKB");
        if (format == 1)
            row += u" | "_s + amount("TDBORC") + QLatin1Char(' ') + amount("TDALACAK") +
                   QLatin1Char(' ') + amount("TDBORCB") + QLatin1Char(' ') + amount("TDALACAKB");
        got << row;
    }
    QCOMPARE(got, expected);
    VERIFY_PROMPTS(b);
}

void tst_Books::journalNumbering_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QStringList>("numbers");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k);
        // clang-format off
        QTest::newRow(qPrintable(e + " from the default")) << k << "000001" << QStringList{"000001", "000002", "000003", "000004", "000005"};
        // The first number is written as given, without padding; those after it count on from its
        // value and are padded to six digits, so 9 is followed by 000010.
        QTest::newRow(qPrintable(e + " the first as the setting holds it")) << k << "9" << QStringList{"9", "000010", "000011", "000012", "000013"};
        // Six digits are the least width, not the most: 999999 + 1 becomes 1000000 and nothing is
        // cut off.
        QTest::newRow(qPrintable(e + " past six digits")) << k << "999999" << QStringList{"999999", "1000000", "1000001", "1000002", "1000003"};
        // clang-format on
    }
}

namespace {

// January: an opening voucher on the 3rd; on the 5th MAHSUP "9" and "10", a TEDIYE and a
// TAHSIL, and a voucher of another kind that holds an old number; February's voucher keeps
// its old number, being after the last date.
void numberingFixture(Books &b)
{
    // The chart of the common fixture stays and its vouchers go, the lines before their heads. The
    // counters 11 to 17 deliberately do not follow the order in which the vouchers are numbered.
    b.fixture();
    b.sdm.DB.exec(u"DELETE FROM HESAPISL"_s);
    b.sdm.DB.exec(u"DELETE FROM FIS"_s);
    b.head(11, QDate(2024, 1, 5), u"MAHSUP"_s, u"9"_s, u"01"_s);
    b.head(12, QDate(2024, 1, 5), u"MAHSUP"_s, u"10"_s, u"02"_s);
    b.head(13, QDate(2024, 1, 5), u"TEDIYE"_s, u"5"_s, u"01"_s);
    b.head(14, QDate(2024, 1, 5), u"TAHSIL"_s, u"7"_s, u"01"_s);
    b.head(15, QDate(2024, 1, 3), u"ACILIS"_s, u"1"_s, u"01"_s);
    b.head(16, QDate(2024, 1, 4), u"KAPANIS"_s, u"2"_s, u"01"_s);
    b.head(17, QDate(2024, 2, 1), u"MAHSUP"_s, u"3"_s, u"01"_s);
    // Two lines for each of the seven heads, 14 in all, the count the failure test expects back.
    for (qint64 fis = 11; fis <= 17; ++fis) {
        b.line(fis, 2, 10, 0);
        b.line(fis, 8, 0, 10);
    }
    // The old mark makes three outcomes distinguishable after a run: replaced by a number, cleared
    // to null, or left as it was.
    b.sdm.DB.exec(u"UPDATE FIS SET YEVNO = 'ESKI'"_s);
    b.sdm.DB.exec(u"UPDATE HESAPISL SET YEVNO = 'ESKI'"_s);
}

// Null and an empty text both come back as an empty string, so a test for a cleared number has to
// ask for null itself.
QString yevno(Books &b, qint64 counter)
{
    return b.sdm.DB.scalar(u"SELECT YEVNO FROM FIS WHERE [COUNTER] = ?"_s, {counter}).toString();
}

} // namespace

void tst_Books::journalNumbering()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, first);
    QFETCH(QStringList, numbers);
    Books b(kind);
    numberingFixture(b);
    QCOMPARE(
        JournalNumbering::Number(b.sdm.DB, QDate(2024, 1, 1), QDate(2024, 1, 31), first, u"S"_s),
        5);
    // Date, then ACILIS < TAHSIL < TEDIYE < MAHSUP, then the number as text ("10" < "9").
    const QList<qint64> order{15, 14, 13, 12, 11};
    // Voucher 15 of the 3rd comes first. On the 5th follow 14 (TAHSIL), 13 (TEDIYE), 12 (MAHSUP
    // "10") and 11 (MAHSUP "9"). Numbers compare as text here, so "10" stands before "9".
    for (int i = 0; i < order.size(); ++i)
        QCOMPARE(yevno(b, order.at(i)), numbers.at(i));
    // The KAPANIS voucher of 4 January lies within the dates but takes no number. Its old one is
    // cleared, not kept, so that it cannot clash with the new series.
    QCOMPARE(b.sdm.DB.scalar(u"SELECT YEVNO FROM FIS WHERE [COUNTER] = 16"_s).isNull(), true);
    // Voucher 17 lies after the last date and is left alone. It still holds a journal number,
    // which is why the last journal date expected below is 1 February and not one in January.
    QCOMPARE(yevno(b, 17), u"ESKI"_s);
    // The lines hold their head's number; a LOG row for every numbered head.
    QCOMPARE(b.sdm.DB
                 .scalar(u"SELECT COUNT(*) FROM HESAPISL L INNER JOIN FIS F ON F.[COUNTER] = "
                         "L.FISCOUNTER WHERE COALESCE(L.YEVNO, '-') <> COALESCE(F.YEVNO, '-')"_s)
                 .toInt(),
             0);
    QCOMPARE(b.sdm.DB.scalar(u"SELECT COUNT(*) FROM LOG WHERE [TABLE] = 'FIS'"_s).toInt(), 5);
    // Vouchers on or before the last numbered date are closed.
    QCOMPARE(LastJournalDate(b.sdm.DB), QDate(2024, 2, 1));
    // The null pointer leaves out the parsed value; here just the verdict is wanted.
    QVERIFY(JournalNumbering::ParseFirstNumber(u"000001"_s, nullptr));
    QVERIFY(!JournalNumbering::ParseFirstNumber(u"A1"_s, nullptr));
}

void tst_Books::journalNumberReplacement_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<bool>("replaced");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k);
        QTest::newRow(qPrintable(e + " two Yes")) << k << QStringList{"yes", "yes"} << true;
        QTest::newRow(qPrintable(e + " Yes, then No")) << k << QStringList{"yes", "no"} << false;
        QTest::newRow(qPrintable(e + " No")) << k << QStringList{"no"} << false;
    }
}

void tst_Books::journalNumberReplacement()
{
    QFETCH(DbKind, kind);
    QFETCH(QStringList, answers);
    QFETCH(bool, replaced);
    Books b(kind);
    numberingFixture(b);
    TFYevmiyeNo f;
    f.show();
    // The run uses the first number and last date the window proposes, so both are checked before
    // the results that depend on them.
    QCOMPARE(f.EIlkYevNo->text(), u"000001"_s);
    QCOMPARE(f.DTPSonTarih->date(), QDate(2024, 1, 31));
    QStringList replies{
        uR"({"box":"ok","expect":"Numaralandırma İşlemi Tamamlandı"})"_s,
        uR"({"box":"%1","expect":"Fiş Numaraları, Yevmiye Numaraları ile değiştirilsin mi?"})"_s
            .arg(answers.at(0))};
    // The second question follows a Yes to the first, so with a single No there must be no reply
    // left waiting for it.
    if (answers.size() > 1)
        replies << uR"({"box":"%1","expect":"Emin misiniz?"})"_s.arg(answers.at(1));
    if (replaced)
        replies
            << uR"({"box":"ok","expect":"Fiş Numaraları, Yevmiye Numaraları ile Değiştirildi."})"_s;
    b.co.reply(replies);
    // True even when the replacement is declined: by then the numbering is done, and the voucher
    // numbers are a separate step.
    QVERIFY(f.NumberVouchers());
    VERIFY_PROMPTS(b);
    QCOMPARE(f.EYevNo->text(), u"000005"_s);
    const auto fisno = [&](qint64 c) {
        return b.sdm.DB.scalar(u"SELECT FISNO FROM FIS WHERE [COUNTER] = ?"_s, {c}).toString();
    };
    // Voucher 11 is last in journal order and 15 first, so they take 000005 and 000001. After a No
    // at either question both keep the numbers the fixture gave them.
    QCOMPARE(fisno(11), replaced ? u"000005"_s : u"9"_s);
    QCOMPARE(fisno(15), replaced ? u"000001"_s : u"1"_s);
    // The voucher without a journal number keeps its own number.
    QCOMPARE(fisno(16), u"2"_s);
}

void tst_Books::journalNumberingFailure()
{
    QFETCH(DbKind, kind);
    Books b(kind);
    numberingFixture(b);
    // The change log cannot take its rows: the heads and lines were numbered by then.
    b.sdm.DB.exec(u"DROP TABLE LOG"_s);
    bool failed = false;
    // The error must leave Number as an exception; the counts below then show that the work done
    // before it was undone.
    try {
        JournalNumbering::Number(b.sdm.DB, QDate(2024, 1, 1), QDate(2024, 1, 31), u"000001"_s,
                                 u"S"_s);
    } catch (const DbError &) {
        failed = true;
    }
    QVERIFY(failed);
    // All seven heads hold the old mark again, among them voucher 16, whose number a successful
    // run clears, and so do both lines of each head.
    QCOMPARE(b.sdm.DB.scalar(u"SELECT COUNT(*) FROM FIS WHERE YEVNO = 'ESKI'"_s).toInt(), 7);
    QCOMPARE(b.sdm.DB.scalar(u"SELECT COUNT(*) FROM HESAPISL WHERE YEVNO = 'ESKI'"_s).toInt(), 14);

    // The window refuses a first number that is not a whole number before anything runs.
    TFYevmiyeNo f;
    f.show();
    f.EIlkYevNo->setText(u"A1"_s);
    b.co.reply({uR"({"box":"ok","expect":"'A1' geçerli bir tam sayı değil."})"_s});
    QVERIFY(!f.NumberVouchers());
    VERIFY_PROMPTS(b);
}

void tst_Books::generalLedgerRows()
{
    QFETCH(DbKind, kind);
    Books b(kind);
    b.fixture();
    BookQueries::PrepareGeneralLedger(b.sdm.DB);
    // One voucher gets a journal number so that the order can be seen: in the summary, account 120
    // lists 0000001 of 20 February before 0000002 of 15 January, because the numbered voucher
    // comes last.
    b.sdm.DB.exec(u"UPDATE FIS SET YEVNO = '000002' WHERE [COUNTER] = 2"_s);
    // The codes compare as text and span the whole chart. Starting on 10 January leaves the
    // opening of the 2nd before the range, so its 1000.00 appears as the carry rows of 100 and
    // 600.
    BookQueries::Range r{u"000"_s, u"9999999"_s, QDate(2024, 1, 10), QDate(2024, 12, 31)};
    const SqlDialect &d = b.sdm.DB.dialect();
    // The carry row first, then the unnumbered lines, then the numbered ones.
    QCOMPARE(b.column(BookQueries::GeneralLedger(d, r, u"01"_s, true),
                      {u"KEBIRKODU"_s, u"HKODU"_s, u"K"_s, u"FISNO"_s, u"ACIKLAMA"_s, u"BORC"_s,
                       u"ALACAK"_s}),
             (QStringList{"100|100.01|100 : Hesap 100||DEVİR TOPLAMI|1000.00|0.00",
                          "100|100.01|100 : Hesap 100|0000003|Satır 3|300.00|0.00",
                          "120|120.01|120 : Hesap 120|0000003|Satır 3|0.00|300.00",
                          "120|120.01|120 : Hesap 120|0000002|Satır 2|500.00|0.00",
                          "120|120.02|120 : Hesap 120|0000001|Satır 6|50.00|0.00",
                          "120|120.02|120 : Hesap 120|0000001|Satır 6|0.00|50.00",
                          "600|600.01|600 : Hesap 600||DEVİR TOPLAMI|0.00|1000.00",
                          "600|600.01|600 : Hesap 600|0000002|Satır 2|0.00|500.00"}));
    // The short form sums by voucher and ledger account: the two lines of voucher 0000001 on
    // 120.02 become one row with 50.00 on both sides, described by the voucher's text and not the
    // line's. Carry rows are marked A, the others B.
    QCOMPARE(
        b.column(BookQueries::GeneralLedger(d, r, u"01"_s, false),
                 {u"TUR"_s, u"HKODU"_s, u"K"_s, u"FISNO"_s, u"ACIKLAMA"_s, u"BORC"_s, u"ALACAK"_s}),
        (QStringList{"A|100|DEVIR TOPLAMLARI||DEVİR TOPLAMI|1000.00|0.00",
                     "B|100|100 : Hesap 100|0000003|Fiş 0000003|300.00|0.00",
                     "B|120|120 : Hesap 120|0000003|Fiş 0000003|0.00|300.00",
                     "B|120|120 : Hesap 120|0000001|Fiş 0000001|50.00|50.00",
                     "B|120|120 : Hesap 120|0000002|Fiş 0000002|500.00|0.00",
                     "A|600|DEVIR TOPLAMLARI||DEVİR TOPLAMI|0.00|1000.00",
                     "B|600|600 : Hesap 600|0000002|Fiş 0000002|0.00|500.00"}));
}

void tst_Books::journalBookRows()
{
    QFETCH(DbKind, kind);
    Books b(kind);
    b.fixture();
    // The range here is one of voucher numbers, compared as text of seven digits, not of account
    // codes. Vouchers 0000004 and 0000005 fall within it and within the dates but belong to branch
    // 02, so the queries for branch 01 leave them out.
    BookQueries::Range r{u"0000001"_s, u"9999999"_s, QDate(2024, 1, 10), QDate(2024, 2, 29)};
    const SqlDialect &d = b.sdm.DB.dialect();
    // The carry row of everything up to the 9th, then the vouchers in journal order; the
    // opening voucher is no part of the book.
    QCOMPARE(b.column(BookQueries::JournalBook(d, r, u"01"_s, 1, true, true),
                      {u"FT"_s, u"A"_s, u"KODU"_s, u"ANAHESAP"_s, u"ANAADI"_s, u"BORC"_s,
                       u"ALACAK"_s, u"BA"_s}),
             (QStringList{"1|0000001-0000001 NOLU FISLERDEN DEVIR TOPLAMI|   |||1000.00|1000.00|1",
                          "2|15.01.2024 0000003  TAHSIL|100.01|100|Hesap 100|300.00|0.00|1",
                          "2|15.01.2024 0000003  TAHSIL|120.01|120|Hesap 120|0.00|300.00|2",
                          "4|15.01.2024 0000002  MAHSUP|120.01|120|Hesap 120|500.00|0.00|1",
                          "4|15.01.2024 0000002  MAHSUP|600.01|600|Hesap 600|0.00|500.00|2",
                          "4|20.02.2024 0000001  MAHSUP|120.02|120|Hesap 120|50.00|0.00|1",
                          "4|20.02.2024 0000001  MAHSUP|120.02|120|Hesap 120|0.00|50.00|2"}));
    // Per voucher and account of level 1.
    QCOMPARE(b.column(BookQueries::JournalBook(d, r, u"01"_s, 1, false, false),
                      {u"FT"_s, u"KODU"_s, u"BORC"_s, u"ALACAK"_s}),
             (QStringList{"2|100|300.00|0.00", "2|120|0.00|300.00", "4|120|500.00|0.00",
                          "4|600|0.00|500.00", "4|120|50.00|50.00"}));
}

void tst_Books::subsidiaryLedgerRows()
{
    QFETCH(DbKind, kind);
    Books b(kind);
    b.fixture();
    // February alone, so January's 1000.00 + 300.00 becomes the carry of 1300.00. The last code
    // leaves 100.02 without a group of its own, yet its 100.00 is listed under 100. Branch 02 has
    // nothing before February and therefore no carry rows.
    BookQueries::Range r{u"100"_s, u"100.01"_s, QDate(2024, 2, 1), QDate(2024, 2, 29)};
    const SqlDialect &d = b.sdm.DB.dialect();
    const QStringList names{u"KODU"_s,  u"K"_s,        u"FT"_s,   u"AY"_s,
                            u"FISNO"_s, u"ACIKLAMA"_s, u"BORC"_s, u"ALACAK"_s};
    // "100" collects its own and the lines below it; "100.01" lists its lines once more.
    QCOMPARE(b.column(BookQueries::SubsidiaryLedger(d, r, QString()), names),
             (QStringList{"100|100 : Hesap 100||0||DEVİR TOPLAMLARI|1300.00|0.00",
                          "100|100 : Hesap 100|TEDIYE|2|0000004|Satır 4|0.00|200.00",
                          "100|100 : Hesap 100|MAHSUP|2|0000005|Satır 5|100.00|0.00",
                          "100.01|100.01 : Hesap 100.01||0||DEVİR TOPLAMLARI|1300.00|0.00",
                          "100.01|100.01 : Hesap 100.01|TEDIYE|2|0000004|Satır 4|0.00|200.00"}));
    // A branch: only its vouchers, in the lines and the carry sums alike.
    QCOMPARE(b.column(BookQueries::SubsidiaryLedger(d, r, u"02"_s), names),
             (QStringList{"100|100 : Hesap 100|TEDIYE|2|0000004|Satır 4|0.00|200.00",
                          "100|100 : Hesap 100|MAHSUP|2|0000005|Satır 5|100.00|0.00",
                          "100.01|100.01 : Hesap 100.01|TEDIYE|2|0000004|Satır 4|0.00|200.00"}));
}

void tst_Books::cashBookRows()
{
    QFETCH(DbKind, kind);
    Books b(kind);
    b.fixture();
    const SqlDialect &d = b.sdm.DB.dialect();
    const QStringList names{u"KODU"_s, u"FISNO"_s, u"ACIKLAMA"_s, u"BORC"_s, u"ALACAK"_s};
    // The opening of 2 January lies before this day and forms the brought-forward row; the receipt
    // of 300.00 is the day's own movement.
    const QDate day(2024, 1, 15);
    QCOMPARE(b.column(BookQueries::CashIncoming(d, u"100"_s, day, false), names),
             (QStringList{"||DÜNDEN DEVİR|1000.00|-", "100.01|0000003|Satır 3|300.00|0.00"}));
    // A day without payments gives no rows at all: the brought-forward row belongs to the incoming
    // side.
    QCOMPARE(b.column(BookQueries::CashOutgoing(d, u"100"_s, day, false), names), QStringList());
    // Cash vouchers: the counter account's credit comes in.
    QCOMPARE(b.column(BookQueries::CashIncoming(d, u"100"_s, day, true), names),
             (QStringList{"||DÜNDEN DEVİR|1000.00|-", "120.01|0000003|Satır 3|300.00|0.00"}));
    QCOMPARE(b.column(BookQueries::CashOutgoing(d, u"100"_s, QDate(2024, 2, 10), true), names),
             QStringList{"770|0000004|Satır 4|0.00|200.00"});
    // A day without movements still has the brought-forward row.
    QCOMPARE(b.column(BookQueries::CashIncoming(d, u"100"_s, QDate(2024, 3, 1), false), names),
             QStringList{"||DÜNDEN DEVİR|1200.00|-"});
    // The balance includes the day itself: 1000 + 300 + 100 - 200 = 1200, with the payment of
    // 200.00 made on 10 February. Nothing moves the cash accounts after it, so 1 March brings
    // forward the same amount.
    QCOMPARE(b.sdm.DB.scalar(BookQueries::CashBalance(d, u"100"_s, QDate(2024, 2, 10))).toDouble(),
             1200.0);
}

void tst_Books::confirmationRows()
{
    QFETCH(DbKind, kind);
    Books b(kind);
    b.fixture();
    BookQueries::Confirmation c;
    c.firstCode = u"120"_s;
    c.lastCode = u"120.99"_s;
    c.from = QDate(2024, 1, 1);
    c.to = QDate(2024, 12, 31);
    c.days = u"30"_s;
    const SqlDialect &d = b.sdm.DB.dialect();
    const QStringList names{u"HESAPKODU"_s, u"BAKIYE"_s, u"TUR"_s, u"TARIHARALIGI"_s};
    // The balance carries no sign; its side is in TUR. 500.00 against 300.00 gives 200.00 debit,
    // 50.00 against 150.00 gives 100.00 credit. The parent 120 lies in the range too but gets no
    // row.
    QCOMPARE(b.column(BookQueries::Confirmations(d, c), names),
             (QStringList{"120.01|200.00|BORÇ BAKIYESI|01.01.2024 ile 31.12.2024",
                          "120.02|100.00|ALACAK BAKIYESI|01.01.2024 ile 31.12.2024"}));
    // Branch 01: 120.02 sums to zero; listed with both boxes unticked.
    c.branchCode = u"01"_s;
    QCOMPARE(b.column(BookQueries::Confirmations(d, c), names).size(), 1);
    // With both conditions off and the start moved to February, 120.01 has no lines and 120.02 has
    // 50.00 on both sides. Both are listed with 0.00, and a zero balance is worded as a credit
    // balance.
    c.hideUnmoved = c.hideZero = false;
    c.from = QDate(2024, 2, 1);
    QCOMPARE(b.column(BookQueries::Confirmations(d, c), {u"HESAPKODU"_s, u"BAKIYE"_s, u"TUR"_s}),
             (QStringList{"120.01|0.00|ALACAK BAKIYESI", "120.02|0.00|ALACAK BAKIYESI"}));
}

void tst_Books::textOutputs()
{
    QFETCH(DbKind, kind);
    Books b(kind);
    b.fixture();
    copyBookFiles(b.co);
    CapturedOutput output;
    TextReportWindows::install(&output);
    // QVERIFY and QCOMPARE leave the function on failure, so the capture is taken out by a
    // destructor. It is declared after `output` and thus destroyed before it, which keeps the
    // installed pointer from outliving the object.
    struct Uninstall
    {
        ~Uninstall() { TextReportWindows::install(nullptr); }
    } uninstall;
    QString why;

    TFMizan mizan;
    mizan.show();
    mizan.CBSeviye->setCurrentIndex(1);
    // Index 1 sends the book to the text output, which is what fills `output`.
    mizan.RGCikti->setIndex(1);
    QVERIFY(mizan.Prepare());
    mizan.Show();
    QCOMPARE(output.caption, u"FMizan0.lst"_s);
    QCOMPARE(b.sdm.ReportConditionText, QString());
    // One golden file serves both engines, so their texts must agree to the byte.
    QVERIFY2(sameAsGolden(output.lines, u"FMizan0.txt"_s, &why), qPrintable(why));

    TFMuavin muavin;
    muavin.show();
    muavin.EIlkKod->setCode(u"100"_s);
    // Copies the first code into the last, making a range of one account; the condition text below
    // shows it as "100 .. 100".
    muavin.CopyFirstCode();
    QCOMPARE(muavin.ESonKod->code(), u"100"_s);
    muavin.Period->RBAylik->setChecked(true);
    muavin.Period->DTPAy->setDate(QDate(2024, 2, 1));
    muavin.RGCikti->setIndex(1);
    QVERIFY(muavin.Print());
    QCOMPARE(output.caption, u"FMuavin.lst"_s);
    QCOMPARE(b.sdm.ReportConditionText, u"Hesap Aralığı: 100 .. 100 Yıl: 2024, Ay: Şubat"_s);
    QVERIFY2(sameAsGolden(output.lines, u"FMuavin.txt"_s, &why), qPrintable(why));
    VERIFY_PROMPTS(b);
}

// Accounts whose codes part only after the tenth character still get a group each: the text
// template groups on the shown width of its key column.
void tst_Books::subsidiaryLedgerGroupsLongCodes()
{
    QFETCH(DbKind, kind);
    Books b(kind);
    b.fixture();
    copyBookFiles(b.co);
    // The two codes share their first ten characters, "120.01.000", and part at the eleventh.
    // Grouping on a key cut to ten would put both accounts into one group.
    b.account(10, u"120.01.0001"_s, 3, true);
    b.account(11, u"120.01.0002"_s, 3, true);
    // 70.00 on each side, added to an existing voucher, keeps its debits and credits equal.
    b.line(2, 10, 70, 0);
    b.line(2, 11, 0, 70);
    CapturedOutput output;
    TextReportWindows::install(&output);
    struct Uninstall
    {
        ~Uninstall() { TextReportWindows::install(nullptr); }
    } uninstall;
    TFMuavin muavin;
    muavin.show();
    muavin.EIlkKod->setCode(u"120.01.0001"_s);
    muavin.ESonKod->setCode(u"120.01.0002"_s);
    muavin.RGCikti->setIndex(1);
    QVERIFY(muavin.Print());
    // Picks out the group headings alone. Exactly two are expected, each with the full code, so
    // merged groups and repeated headings both fail.
    const QStringList groups = output.lines.filter(u"Grup :"_s);
    QCOMPARE(groups, (QStringList{u" Grup : 120.01.0001 : Hesap 120.01.0001"_s,
                                  u" Grup : 120.01.0002 : Hesap 120.01.0002"_s}));
    VERIFY_PROMPTS(b);
}

QTEST_MAIN(tst_Books)
#include "tst_books.moc"
