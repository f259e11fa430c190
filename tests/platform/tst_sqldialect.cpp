// The two dialects as a table: the text each engine gets for a construct, and the same
// construct run on a real SQLite file and on the test PostgreSQL cluster.
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "TestDb.h"
#include "db/SqlConnection.h"
#include "db/SqlDialect.h"
#include "db/SqlTextBuilders.h"
#include "db/SqliteFunctions.h"
#include "db/SqlTextBuilders.h"
#include "db/WriteBatch.h"

using namespace Qt::StringLiterals;

// An empty database of the kind, open, dropped at the end.
struct EmptyDatabase
{
    // Declared before settings because members are initialised in this order, and the settings
    // take their path from this directory. It is also destroyed last, after the connection is
    // gone.
    QTemporaryDir dir;
    ConnectionSettings settings;
    SqlConnection c;
    explicit EmptyDatabase(DbKind kind)
        : settings(TestDb::newEmptyDatabase(kind, dir.path() + u"/x.db"_s))
    {
        c.setSettings(settings);
        c.open();
    }
    ~EmptyDatabase()
    {
        // The connection closes before the drop: PostgreSQL refuses to drop a database that still
        // has a session in it.
        c.close();
        TestDb::dropDatabase(settings);
    }
};

// The rows grouped by the builders' tests: table M of 40 rows (K, Q) over `keys` keys; the
// sum of Q and the number of rows of each key.
struct GroupedSource
{
    // The expected results, added up here in C++ while the rows go in, so the tests compare the
    // engine's GROUP BY with an independent count.
    QHash<int, int> sums, counts;
    GroupedSource(SqlConnection &c, int keys)
    {
        c.exec(u"CREATE TABLE M (K INTEGER, Q INTEGER)"_s);
        for (int i = 0; i < 40; ++i) {
            // Q runs from -4 to 6, so the sums mix signs. With 4 keys each key gets 10 rows and
            // the sums are 10, 14, 7 and 11; with 3 keys the counts are 14, 13 and 13.
            const int k = i % keys, q = i * 7 % 11 - 4;
            c.exec(u"INSERT INTO M (K,Q) VALUES (?,?)"_s, {k, q});
            sums[k] += q;
            ++counts[k];
        }
    }
};

// Qt Test runs each slot once per row of the _data slot of the same name. The tests on a database
// get their engine from a column called kind, so a new data slot for them has to supply it under
// that name.
class tst_SqlDialect : public QObject
{
    Q_OBJECT
private slots:
    void adaptSql_data();
    void adaptSql();
    void builders_data();
    void builders();
    void wrapRowValue_data();
    void wrapRowValue();
    void runs_data();
    void runs();
    void literalsKeepQuotesAndLetters_data() { TestDb::addEngineRows(); }
    void literalsKeepQuotesAndLetters();
    void storedLiteralsReadBackAsBound_data();
    void storedLiteralsReadBackAsBound();
    void foldOfTheEngine_data();
    void foldOfTheEngine();
    void insertFromRowsTwiceInOneTransaction_data() { TestDb::addEngineRows(); }
    void insertFromRowsTwiceInOneTransaction();
    void updateFromRowsBesideAnInsert_data() { TestDb::addEngineRows(); }
    void updateFromRowsBesideAnInsert();
};

void tst_SqlDialect::adaptSql_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("file");
    // Reserved words come out quoted and in lower case here, [USER] as "user", because PostgreSQL
    // folds unquoted names to lower case and "USER" in quotes would be another name.
    QTest::addColumn<QString>("server");
    // clang-format off
    QTest::newRow("brackets") << "SELECT [USER],KODU FROM [CONFIG] WHERE [TABLE]='x'" << "SELECT [USER],KODU FROM [CONFIG] WHERE [TABLE]='x'" << "SELECT \"user\",KODU FROM CONFIG WHERE \"table\"='x'";
    // LOG loses its brackets as a plain name, but '[A]%' is data: changing it would change which
    // rows match.
    QTest::newRow("brackets inside a literal stay") << "SELECT * FROM [LOG] WHERE ICERIK1 LIKE '[A]%'" << "SELECT * FROM [LOG] WHERE ICERIK1 LIKE '[A]%'" << "SELECT * FROM LOG WHERE ICERIK1 LIKE '[A]%'";
    // TOP stands at the front and LIMIT at the end, so the count has to be carried past the ORDER
    // BY.
    QTest::newRow("top") << "SELECT TOP 10 * FROM FIS ORDER BY TARIH DESC" << "SELECT * FROM FIS ORDER BY TARIH DESC LIMIT 10" << "SELECT * FROM FIS ORDER BY TARIH DESC LIMIT 10";
    // The limit goes in front of the closing semicolon; after it, it would be a statement of its
    // own.
    QTest::newRow("distinct top with semicolon") << "SELECT DISTINCT TOP 5 KODU FROM HESAP;" << "SELECT DISTINCT KODU FROM HESAP LIMIT 5;" << "SELECT DISTINCT KODU FROM HESAP LIMIT 5;";
    // The limit belongs to the select that held the TOP, so it lands before that sub-query's
    // closing bracket and the outer AND C=1 stays unlimited.
    QTest::newRow("top in a sub-query") << "SELECT A FROM T WHERE B IN (SELECT TOP 1 B FROM U ORDER BY B) AND C=1" << "SELECT A FROM T WHERE B IN (SELECT B FROM U ORDER BY B LIMIT 1) AND C=1" << "SELECT A FROM T WHERE B IN (SELECT B FROM U ORDER BY B LIMIT 1) AND C=1";
    QTest::newRow("a literal saying TOP is no limit") << "SELECT 'SELECT TOP 3' FROM T" << "SELECT 'SELECT TOP 3' FROM T" << "SELECT 'SELECT TOP 3' FROM T";
    // The doubled apostrophe does not end the literal. A scanner that stopped there would take [x]
    // for an identifier and strip its brackets.
    QTest::newRow("quoted apostrophes") << "UPDATE [CONFIG] SET VALUESTR='O''Neil [x]'" << "UPDATE [CONFIG] SET VALUESTR='O''Neil [x]'" << "UPDATE CONFIG SET VALUESTR='O''Neil [x]'";
    // clang-format on
}

void tst_SqlDialect::adaptSql()
{
    QFETCH(QString, sql);
    QFETCH(QString, file);
    QFETCH(QString, server);
    // A pure text check: forKind gives the dialect without a connection, so no database is needed
    // for either engine.
    QCOMPARE(SqlDialect::forKind(DbKind::File).adaptSql(sql), file);
    QCOMPARE(SqlDialect::forKind(DbKind::Server).adaptSql(sql), server);
}

void tst_SqlDialect::builders_data()
{
    // A key that build() turns into a call on the dialect; the other two columns hold the text
    // expected from each engine.
    QTest::addColumn<QString>("construct");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("server");
    // clang-format off
    QTest::newRow("date") << "date" << "'2026-12-14'" << "'2026-12-14'";
    QTest::newRow("date-time") << "datetime" << "'2026-12-14 15:30:05'" << "'2026-12-14 15:30:05'";
    QTest::newRow("number") << "number" << "1234.5" << "1234.5";
    // 1e9 has to be written out in digits, not in the exponent form that a default conversion of a
    // double gives.
    QTest::newRow("big number") << "bignumber" << "1000000000" << "1000000000";
    QTest::newRow("if null") << "ifnull" << "COALESCE(A,0)" << "COALESCE(A,0)";
    QTest::newRow("if") << "if" << "(CASE WHEN A>0 THEN 1 ELSE 2 END)" << "(CASE WHEN A>0 THEN 1 ELSE 2 END)";
    QTest::newRow("concat") << "concat" << "(A || '-' || B)" << "(A || '-' || B)";
    // strftime returns text, '01' for January, so the cast makes it a number like the one the
    // server gives.
    QTest::newRow("month") << "month" << "CAST(strftime('%m', D) AS INTEGER)" << "CAST(EXTRACT(MONTH FROM D) AS INTEGER)";
    QTest::newRow("year") << "year" << "CAST(strftime('%Y', D) AS INTEGER)" << "CAST(EXTRACT(YEAR FROM D) AS INTEGER)";
    // Column and pattern both go through the fold; folding one side alone would miss rows whose
    // letters differ in case.
    QTest::newRow("like") << "like" << "OMK_FOLD(ADI) LIKE OMK_FOLD('ış%')" << "dbo.omk_fold(ADI) LIKE dbo.omk_fold('ış%')";
    QTest::newRow("reserved identifier") << "ident" << "[ORDER]" << "\"order\"";
    QTest::newRow("plain identifier") << "ident2" << "[KODU]" << "KODU";
    // clang-format on
}

namespace {
// Maps a construct's key to the builder call under test, shared by builders() and runs() so that
// the text compared is also the text executed. A key not listed falls through to the plain
// identifier KODU, which is how "ident2" gets its result.
QString build(const SqlDialect &d, const QString &construct)
{
    if (construct == "date"_L1)
        return d.dateLiteral(QDate(2026, 12, 14));
    if (construct == "datetime"_L1)
        return d.dateTimeLiteral(QDateTime(QDate(2026, 12, 14), QTime(15, 30, 5)));
    if (construct == "number"_L1)
        return SqlDialect::numberLiteral(1234.5);
    if (construct == "bignumber"_L1)
        return SqlDialect::numberLiteral(1e9);
    if (construct == "ifnull"_L1)
        return d.ifNull(u"A"_s, u"0"_s);
    if (construct == "if"_L1)
        return d.ifThenElse(u"A>0"_s, u"1"_s, u"2"_s);
    if (construct == "concat"_L1)
        return d.concat({u"A"_s, u"'-'"_s, u"B"_s});
    if (construct == "month"_L1)
        return d.monthOf(u"D"_s);
    if (construct == "year"_L1)
        return d.yearOf(u"D"_s);
    // The pattern is quoted before it is passed in, since likeInsensitive takes SQL expressions on
    // both sides, not raw text.
    if (construct == "like"_L1)
        return d.likeInsensitive(u"ADI"_s, SqlDialect::quote(u"ış%"_s));
    if (construct == "ident"_L1)
        return d.quoteIdentifier(u"ORDER"_s);
    return d.quoteIdentifier(u"KODU"_s);
}
} // namespace

void tst_SqlDialect::builders()
{
    QFETCH(QString, construct);
    QFETCH(QString, file);
    QFETCH(QString, server);
    QCOMPARE(build(SqlDialect::forKind(DbKind::File), construct), file);
    QCOMPARE(build(SqlDialect::forKind(DbKind::Server), construct), server);
}

void tst_SqlDialect::runs_data()
{
    TestDb::addEngineColumn();
    QTest::addColumn<QString>("construct");
    QTest::addColumn<QString>("expected");
    // Pairs of construct and expected result. The result is the first column of the rows found,
    // joined with blanks, so one string can also state their order.
    const char *rows[][2] = {
        {"date", "1"}, {"datetime", "1"}, {"number", "1"},          {"ifnull", "7"},
        {"if", "1"},   {"concat", "X-Y"}, {"like", "ışık IŞIK İi"}, {"ident", "1"},
        {"top", "2"},  {"month", "12"},   {"year", "2026"}};
    // Each construct runs on both engines: 11 pairs give 22 rows. The engine's name goes into the
    // row name to keep the names apart.
    for (DbKind k : {DbKind::File, DbKind::Server})
        for (const auto &r : rows)
            QTest::newRow(
                qPrintable(TestDb::engineName(k) + QLatin1Char(' ') + QLatin1String(r[0])))
                << k << QString::fromLatin1(r[0]) << QString::fromUtf8(r[1]);
}

void tst_SqlDialect::runs()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, construct);
    QFETCH(QString, expected);
    EmptyDatabase db(kind);
    SqlConnection &c = db.c;
    const SqlDialect &d = c.dialect();
    // The date, date-time and money types come from the dialect since they differ by engine.
    // [ORDER] is a reserved word, so the table cannot be created on the server unless exec adapts
    // the brackets.
    c.exec(
        u"CREATE TABLE T (A INTEGER, B VARCHAR(20), D %1, DT %2, N %3, ADI VARCHAR(20), [ORDER] INTEGER)"_s
            .arg(d.columnTypeName(ColumnType::Date, 0), d.columnTypeName(ColumnType::DateTime, 0),
                 d.columnTypeName(ColumnType::Money, 0)));
    // The fold is a function stored in the server's database, and this one starts empty, so it is
    // created here. The file engine gets nothing at this point: its OMK_FOLD has to come with the
    // connection.
    if (kind == DbKind::Server) {
        c.exec(u"CREATE SCHEMA IF NOT EXISTS dbo"_s);
        c.exec(u"CREATE OR REPLACE FUNCTION dbo.omk_fold(t text) RETURNS text LANGUAGE sql "
               "IMMUTABLE AS $$ SELECT lower(translate(t, 'İIıÇĞÖŞÜÂÎÛ', 'iiiçğöşüâîû')) $$"_s);
    }
    // The one row with D, DT and N filled, so the counts for date, datetime and number are 1.
    // Dates pass through toStored because the bound value must have the form the engine's column
    // holds.
    c.exec(u"INSERT INTO T (A,B,D,DT,N,ADI,[ORDER]) VALUES (?,?,?,?,?,?,?)"_s,
           {1, u"Y"_s, c.toStored(QDate(2026, 12, 14), ColumnType::Date),
            c.toStored(QDateTime(QDate(2026, 12, 14), QTime(15, 30, 5)), ColumnType::DateTime),
            1234.5, u"IŞIK"_s, 1});
    // The null A is what the ifnull case needs: with -1 in its place the sum is 1 - 1 + 3 + 4 = 7,
    // while a plain SUM would skip it and give 8.
    c.exec(u"INSERT INTO T (A,B,ADI) VALUES (NULL,'Z','ışık')"_s);
    c.exec(u"INSERT INTO T (A,B,ADI) VALUES (3,'W','İi')"_s);
    // Kalem has no i of any kind, so it is the row the like case must leave out.
    c.exec(u"INSERT INTO T (A,B,ADI) VALUES (4,'V','Kalem')"_s);

    QString sql;
    // For like, '%ı%' folds to '%i%' and finds ışık, IŞIK and İi, which ORDER BY B DESC returns as
    // Z, Y, W. For top, the inner select is cut to 2 of the 4 rows; the TOP is left in the text
    // for exec to adapt.
    if (construct == "date"_L1)
        sql = u"SELECT COUNT(*) FROM T WHERE D = "_s + build(d, construct);
    else if (construct == "datetime"_L1)
        sql = u"SELECT COUNT(*) FROM T WHERE DT = "_s + build(d, construct);
    else if (construct == "number"_L1)
        sql = u"SELECT COUNT(*) FROM T WHERE N = "_s + build(d, construct);
    else if (construct == "ifnull"_L1)
        sql = u"SELECT SUM("_s + d.ifNull(u"A"_s, u"-1"_s) + u") FROM T"_s;
    else if (construct == "if"_L1 || construct == "ident"_L1 || construct == "month"_L1 ||
             construct == "year"_L1)
        sql = u"SELECT "_s + build(d, construct) + u" FROM T WHERE B='Y'"_s;
    else if (construct == "concat"_L1)
        sql = u"SELECT "_s + d.concat({u"'X'"_s, u"'-'"_s, u"B"_s}) + u" FROM T WHERE B='Y'"_s;
    else if (construct == "like"_L1)
        sql = u"SELECT ADI FROM T WHERE "_s +
              d.likeInsensitive(u"ADI"_s, SqlDialect::quote(u"%ı%"_s)) + u" ORDER BY B DESC"_s;
    else if (construct == "top"_L1)
        sql = u"SELECT COUNT(*) FROM (SELECT TOP 2 A FROM T ORDER BY B) X"_s;

    QSqlQuery q = c.exec(sql);
    QStringList got;
    while (q.next())
        got << q.value(0).toString();
    // Compared as a number because the text of a sum may differ between engines, such as 7 and
    // 7.0. With no row the value reads as 0 and the check fails.
    if (construct == "ifnull"_L1)
        QCOMPARE(got.value(0).toDouble(), 7.0);
    else
        QCOMPARE(got.join(QLatin1Char(' ')), expected);
}

void tst_SqlDialect::literalsKeepQuotesAndLetters()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    // An apostrophe, double quotes, a semicolon and Turkish letters together: any of them
    // mishandled would break the statement or change the text read back.
    const QString text = u"O'Neil şığİÇ \"x\" ; DROP"_s;
    sdm.DB.exec(u"INSERT INTO DOVIZ (KODU,ADI) VALUES ('Q',"_s + TFSDM::SqlQuote(text) +
                QLatin1Char(')'));
    QCOMPARE(sdm.LookupValueL(u"SELECT ADI FROM DOVIZ WHERE KODU='Q'"_s), text);
    QCOMPARE(TFSDM::SqlQuote(u"O'Neil"_s), u"'O''Neil'"_s);
    // This variant replaces the apostrophe instead of doubling it, so what is stored differs from
    // the input: O`Neil.
    QCOMPARE(TFSDM::SqlQuoteBacktick(u"O'Neil"_s), u"'O`Neil'"_s);
    QCOMPARE(TFSDM::FloatToSqlText(1234.5), u"1234.5"_s);
    QCOMPARE(sdm.DateSqlLiteral(QDate(2026, 12, 14)), u"'2026-12-14'"_s);
}

void tst_SqlDialect::foldOfTheEngine_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("folded");
    // Both i letters and both their capitals fold to a plain i, so çarşı and ÇARŞI meet as çarşi.
    // Circumflexed letters are lowered but keep their accent. The last rows check that characters
    // of three and four UTF-8 bytes pass through whole and that letters after them are still
    // folded.
    const struct
    {
        const char *name, *text, *folded;
    } cases[] = {
        {"ascii", "Kalem 42 KDV", "kalem 42 kdv"},
        {"turkish capitals", "İSTANBUL ÇARŞI ĞÖÜ", "istanbul çarşi ğöü"},
        {"the i letters", "IŞIK ışık İi", "işik işik ii"},
        {"circumflexes", "ÂLİ Îmam ÛMİT", "âli îmam ûmit"},
        {"other latin and greek", "Éclair ΣΟΦΙΑ", "éclair σοφια"},
        {"three bytes", "€ 100 ₺", "€ 100 ₺"},
        {"beyond the basic plane", "𝐀BC", "𝐀bc"},
        {"empty", "", ""},
    };
    for (DbKind kind : {DbKind::File, DbKind::Server})
        for (const auto &c : cases)
            QTest::addRow("%s %s", kind == DbKind::File ? "sqlite" : "postgres", c.name)
                << kind << QString::fromUtf8(c.text) << QString::fromUtf8(c.folded);
}

// The engine's fold of a filter's column agrees with the program's own, by which typed
// patterns are folded.
void tst_SqlDialect::foldOfTheEngine()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, text);
    QFETCH(QString, folded);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    // The function's name comes from the dialect, as it is schema-qualified on the server and bare
    // on SQLite.
    const QString fold = sdm.DB.dialect().foldFunction();
    QCOMPARE(sdm.DB.scalar(u"SELECT "_s + fold + u"(?)"_s, {text}).toString(), folded);
    QCOMPARE(foldForSearch(text), folded);
    // A null must stay null: folded to an empty text, it would start to match a pattern like '%'.
    QVERIFY(sdm.DB.scalar(u"SELECT "_s + fold + u"(NULL)"_s).isNull());
    // Bytes that are no UTF-8 are folded as the program reads them.
    if (kind == DbKind::File)
        QCOMPARE(sdm.DB.scalar(u"SELECT OMK_FOLD(CAST(X'C3284B' AS TEXT))"_s).toString(),
                 u"\uFFFD(k"_s);
}

// The grouped rows inserted with a text and a date written as literals, twice in one
// transaction and again after a rolled-back one: whatever the server keeps between the
// statements must neither stay behind nor clash.
void tst_SqlDialect::insertFromRowsTwiceInOneTransaction()
{
    QFETCH(DbKind, kind);
    EmptyDatabase db(kind);
    SqlConnection &c = db.c;
    const SqlDialect &d = c.dialect();
    const QHash<int, int> sums = GroupedSource(c, 3).sums;
    // The date column takes the engine's own type, so the date literal is tested against the
    // column it is meant for.
    c.exec(u"CREATE TABLE S (B VARCHAR(5), D %1, K INTEGER, Q INTEGER)"_s.arg(
        d.columnTypeName(ColumnType::Date, 0)));
    // One insert may come as several statements, which have to run in the order given. The source
    // rows are addressed as R, and the branch and date are constants repeated on each row.
    const auto insert = [&](const QString &branch) {
        for (const QString &statement : SqlTextBuilders::insertFromRows(
                 d, u"S"_s, {u"B"_s, u"D"_s, u"K"_s, u"Q"_s},
                 SqlDialect::quote(branch) + u", "_s + d.dateLiteral(QDate(2026, 6, 30)) +
                     u", R.K, R.Q"_s,
                 u"SELECT K, SUM(Q) AS Q FROM M GROUP BY K"_s))
            c.exec(statement);
    };
    {
        // Left without a commit, so the guard rolls it back at the end of the block; no X row may
        // show up in the result.
        DbTransaction t(c);
        insert(u"X"_s);
    }
    {
        DbTransaction t(c);
        // The second insert runs while whatever the first one created in this transaction may
        // still exist.
        insert(u"A"_s);
        insert(u"B"_s);
        t.commit();
    }
    // The order matches the loops that build the expected list, branch first and then key.
    QSqlQuery q = c.exec(u"SELECT B, D, K, Q FROM S ORDER BY B, K"_s);
    QStringList got, expected;
    while (q.next())
        got << u"%1 %2 %3 %4"_s.arg(
            q.value(0).toString(),
            c.fromStored(q.value(1), ColumnType::Date).toDate().toString(Qt::ISODate),
            q.value(2).toString(), q.value(3).toString());
    // Six rows, two branches by three keys, the first being "A 2026-06-30 0 18".
    for (const char *b : {"A", "B"})
        for (int k = 0; k < 3; ++k)
            expected << u"%1 2026-06-30 %2 %3"_s.arg(QLatin1String(b)).arg(k).arg(sums.value(k));
    QCOMPARE(got, expected);
}

// Grouped rows set into the rows of their key, between two inserts from rows in one
// transaction: keys without a group keep their values, rows holding theirs already are not
// written, and nothing the server made for one statement is in the way of the next.
void tst_SqlDialect::updateFromRowsBesideAnInsert()
{
    QFETCH(DbKind, kind);
    EmptyDatabase db(kind);
    SqlConnection &c = db.c;
    const SqlDialect &d = c.dialect();
    const GroupedSource source(c, 4);
    const QHash<int, int> &sums = source.sums, &counts = source.counts;
    c.exec(u"CREATE TABLE U (K INTEGER, Q INTEGER, N INTEGER)"_s);
    // Keys 0 to 5 start at -1, but the groups cover 0 to 3, so 4 and 5 must still read -1 at the
    // end.
    for (int k = 0; k < 6; ++k)
        c.exec(u"INSERT INTO U (K,Q,N) VALUES (?,-1,-1)"_s, {k});
    // The rows the update of the statements wrote.
    const auto run = [&c](const QStringList &statements) {
        // The count is taken from the statement that begins with UPDATE, since helper statements
        // around it would report counts of their own. A list without one returns 0.
        int written = 0;
        for (const QString &statement : statements) {
            QSqlQuery q = c.exec(statement);
            if (statement.startsWith(u"UPDATE"_s))
                written = q.numRowsAffected();
        }
        return written;
    };
    // The aliases Q and N must match the columns named in the update, and the inserts read them as
    // R.Q and R.N.
    const QString grouped = u"SELECT K, SUM(Q) AS Q, COUNT(*) AS N FROM M GROUP BY K"_s;
    // Each call is a transaction of its own and returns the number of rows really written, which
    // is how skipped rows are detected.
    const auto update = [&] {
        DbTransaction t(c);
        const int written =
            run(SqlTextBuilders::updateFromRows(d, u"U"_s, u"K"_s, {u"Q"_s, u"N"_s}, grouped));
        t.commit();
        return written;
    };
    {
        DbTransaction t(c);
        // Adding 10 to the key keeps the new rows clear of the groups 0 to 3, so the update that
        // follows should write 4 rows and leave these alone.
        run(SqlTextBuilders::insertFromRows(d, u"U"_s, {u"K"_s, u"Q"_s, u"N"_s},
                                            u"R.K + 10, R.Q, R.N"_s, grouped));
        QCOMPARE(run(SqlTextBuilders::updateFromRows(d, u"U"_s, u"K"_s, {u"Q"_s, u"N"_s}, grouped)),
                 4);
        run(SqlTextBuilders::insertFromRows(d, u"U"_s, {u"K"_s, u"Q"_s, u"N"_s},
                                            u"R.K + 20, R.Q, R.N"_s, grouped));
        t.commit();
    }
    // Rows that hold their values already are not written again; a null or another value is.
    QCOMPARE(update(), 0);
    // A null needs a comparison that treats it as different from 14; a plain <> yields null, and
    // the row would be skipped.
    c.exec(u"UPDATE U SET Q = NULL WHERE K = 1"_s);
    // Only the second column differs here, 99 against 10, so the check has to look at each column
    // and not just the first.
    c.exec(u"UPDATE U SET N = 99 WHERE K = 2"_s);
    // Keys 1 and 2 are written; 0 and 3 already hold their values.
    QCOMPARE(update(), 2);
    QSqlQuery q = c.exec(u"SELECT K, Q, N FROM U ORDER BY K"_s);
    QStringList got, expected;
    // toInt reads a null as 0, which still fails the comparison since no expected sum or count is
    // 0.
    while (q.next())
        got << u"%1 %2 %3"_s.arg(q.value(0).toInt())
                   .arg(q.value(1).toInt())
                   .arg(q.value(2).toInt());
    for (int k = 0; k < 6; ++k)
        expected << (k < 4 ? u"%1 %2 %3"_s.arg(k).arg(sums.value(k)).arg(counts.value(k))
                           : u"%1 -1 -1"_s.arg(k));
    // Expected keys run 0 to 5, 10 to 13 and 20 to 23, the order the ORDER BY K gives.
    for (int base : {10, 20})
        for (int k = 0; k < 4; ++k)
            expected << u"%1 %2 %3"_s.arg(base + k).arg(sums.value(k)).arg(counts.value(k));
    QCOMPARE(got, expected);
}

// Starts the tests with a QCoreApplication, so they run without a display.
QTEST_GUILESS_MAIN(tst_SqlDialect)
void tst_SqlDialect::storedLiteralsReadBackAsBound_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<int>("type"); // ColumnType
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("written"); // false: the value has no literal and goes bound
    // The milliseconds are there on purpose: both ways of writing have to treat the fraction
    // alike.
    const QDateTime at(QDate(2026, 12, 14), QTime(15, 30, 5, 123));
    for (DbKind kind : {DbKind::File, DbKind::Server}) {
        const auto row = [&](const char *name, ColumnType type, const QVariant &value,
                             bool written = true) {
            QTest::newRow(
                qPrintable(TestDb::engineName(kind) + QLatin1Char(' ') + QLatin1String(name)))
                << kind << int(type) << value << written;
        };
        // clang-format off
        row("text with a quote", ColumnType::Text, u"O'Neil şığİÇ [x] ;"_s);
        // The one value expected to have no literal, so it is bound in both rows.
        row("text with a backslash", ColumnType::Text, u"O'Neil \\' ; şığ"_s, false);
        row("empty text", ColumnType::Text, u""_s);
        // A typed null still counts as written: its literal has to be a text that stores NULL, not
        // a missing one.
        row("null text", ColumnType::Text, QVariant(QMetaType(QMetaType::QString)));
        row("memo with a new line", ColumnType::Memo, u"bir\niki"_s);
        row("amount", ColumnType::Money, 1234.5678);
        row("negative small amount", ColumnType::Money, -0.0001);
        // Near 10^12 neighbouring doubles lie about 0.00012 apart, so four decimals are the most
        // that can be told apart here.
        row("largest amount", ColumnType::Money, 999999999999.9999);
        // 0.1 has no exact binary form, so the literal needs enough digits to give the same double
        // back.
        row("float", ColumnType::Float, 0.1);
        // Would turn into 0 if written with a fixed small number of decimals.
        row("small float", ColumnType::Float, 1e-12);
        row("integer", ColumnType::Integer, 2147483647);
        // Beyond 32 bits, so it is lost if any step narrows it to int.
        row("big integer", ColumnType::BigInt, Q_INT64_C(9000000000));
        row("boolean", ColumnType::Boolean, true);
        row("date", ColumnType::Date, QDate(2026, 2, 28));
        // A year below 1000 needs its leading zeros, 0045-01-09, to be read as the same date.
        row("date of an early year", ColumnType::Date, QDate(45, 1, 9));
        row("date and time", ColumnType::DateTime, at);
        row("null date", ColumnType::Date, QVariant(QMetaType(QMetaType::QDate)));
        // clang-format on
    }
}

void tst_SqlDialect::storedLiteralsReadBackAsBound()
{
    // A statement may write a value as a literal where another binds it: both must store
    // the same.
    QFETCH(DbKind, kind);
    QFETCH(int, type);
    QFETCH(QVariant, value);
    QFETCH(bool, written);
    QTemporaryDir dir;
    SqlConnection c;
    c.setSettings(TestDb::newEmptyDatabase(kind, dir.path() + u"/x.db"_s));
    c.open();
    const SqlDialect &d = c.dialect();
    const ColumnType t = ColumnType(type);
    c.exec(u"CREATE TABLE L (K INTEGER PRIMARY KEY, V %1)"_s.arg(d.columnTypeName(t, 40)));
    // Converted once, and both rows start from this value, so a difference can come only from how
    // it is written.
    const QVariant stored = c.toStored(value, t);
    c.exec(u"INSERT INTO L (K,V) VALUES (1,?)"_s, {stored});
    const QString literal = d.storedLiteral(stored);
    // A null QString means there is no literal. An empty text passes, as its literal is two quotes
    // and not null.
    QCOMPARE(!literal.isNull(), written);
    if (written)
        WriteBatch(c, WriteBatch::Text::Native)
            .now(u"INSERT INTO L (K,V) VALUES (2,"_s + literal + QLatin1Char(')'));
    else
        c.exec(u"INSERT INTO L (K,V) VALUES (2,?)"_s, {stored});
    // The sub-query pairs row 1 with row 2 and counts 1 if their values are equal. The IS NULL
    // branch is needed because NULL = NULL is not true in SQL.
    QSqlQuery q = c.exec(u"SELECT V, (SELECT COUNT(*) FROM L A, L B WHERE A.K=1 AND B.K=2 AND "
                         "(A.V=B.V OR (A.V IS NULL AND B.V IS NULL))) FROM L ORDER BY K"_s);
    QVERIFY(q.next());
    const QVariant bound = q.value(0);
    QCOMPARE(q.value(1).toInt(), 1); // equal as the engine compares them
    QVERIFY(q.next());
    // Equal as the program reads them too, which catches a difference the engine's comparison
    // would overlook.
    QCOMPARE(q.value(0), bound);
    // Copied before the close, because the drop needs the settings once the connection has ended.
    const ConnectionSettings settings = c.settings();
    c.close();
    TestDb::dropDatabase(settings);
}

void tst_SqlDialect::wrapRowValue_data()
{
    QTest::addColumn<QString>("select");
    QTest::addColumn<QString>("wrapped"); // the value in W(...), blanks around it
    // clang-format off
    QTest::newRow("values rows") << "VALUES (?,?,1),(?, 'a,b' ,2)" << "VALUES (?, W(?) ,1),(?, W('a,b') ,2)";
    // The comma inside ',' separates nothing, and the alias stays outside the wrapper, where it
    // still names the column.
    QTest::newRow("select with alias") << "SELECT A, B || ',' || C AS T, 1 FROM X" << "SELECT A, W(B || ',' || C) AS T ,1 FROM X";
    // Commas inside brackets belong to the call, so the second value reaches to the comma before
    // E; the list in the WHERE is not touched.
    QTest::newRow("calls and sub-selects kept whole") << "SELECT A, COALESCE(F(B,C),(SELECT MAX(D) FROM Y)), E FROM X WHERE Z IN (1,2)" << "SELECT A, W(COALESCE(F(B,C),(SELECT MAX(D) FROM Y))) , E FROM X WHERE Z IN (1,2)";
    // Each select of the union is handled, and DISTINCT is not counted as part of the first value.
    QTest::newRow("union of selects") << "SELECT 1, 'x' FROM A UNION ALL SELECT DISTINCT 2, [y] FROM B ORDER BY 1" << "SELECT 1, W('x') FROM A UNION ALL SELECT DISTINCT 2, W([y]) FROM B ORDER BY 1";
    // With no FROM, the end of the text closes the last value.
    QTest::newRow("last value, no FROM") << "SELECT ?, ?" << "SELECT ?, W(?) ";
    // FROM inside quotes of either kind is not the keyword that ends the list.
    QTest::newRow("quoted words and brackets") << "SELECT 'FROM (', \"FROM\" FROM X" << "SELECT 'FROM (', W(\"FROM\") FROM X";
    // A star gives no second value to find, so the statement comes back unchanged.
    QTest::newRow("star left alone") << "SELECT * FROM X" << "SELECT * FROM X";
    // clang-format on
}

// The value of a row's column that a writer puts through a function (its text cut to the
// column): every row of the statement, nothing inside texts or brackets.
void tst_SqlDialect::wrapRowValue()
{
    QFETCH(QString, select);
    QFETCH(QString, wrapped);
    // The index counts from 0, so 1 is the second value of each row.
    const QString out = SqlTextBuilders::wrapRowValue(
        select, 1, [](const QString &v) { return u"W("_s + v + u")"_s; });
    // Blanks are dropped on both sides, since the spacing around a wrapped value is not part of
    // what is promised.
    QCOMPARE(out.simplified().remove(u' '), wrapped.simplified().remove(u' '));
}

#include "tst_sqldialect.moc"
