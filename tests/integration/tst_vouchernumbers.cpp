// Voucher numbers of the integration: the dated number, the next number over all vouchers and
// the integration range of voucher counters, on both kinds.
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTest>

#include "TFDM.h"
#include "TestDb.h"
#include "frame/IntegrationVoucherNumbers.h"
#include "dm/PostingCounters.h"
#include "dm/VoucherNumbers.h"
#include "db/DbError.h"
#include "db/Schema.h"
#include "schema/LedgerCoreSchema.h"
#include "db/WriteBatch.h"

using namespace Qt::StringLiterals;

namespace {

// Members are built in declaration order: the company first, then the session taken from it, then
// the data module. Keep that order, because sdm is a reference obtained through co.
struct Company
{
    TestCompany co;
    TFSDM &sdm;
    TFDM dm;

    explicit Company(DbKind kind) : co(kind), sdm(co.createSdm()) {}

    // Writes a head with an explicit counter and the fixed date 15 March 2024. SAYACLAR is not
    // touched, so the counters a test picks do not move the next one drawn.
    void voucher(qint64 counter, const QString &number, const QString &kind = u"MAHSUP"_s,
                 const QString &branch = QString())
    {
        sdm.DB.exec(
            u"INSERT INTO FIS ([COUNTER],TARIH,FISNO,FISTURU,SKODU) VALUES (?,?,?,?,?)"_s,
            {counter, sdm.DB.toStored(QDate(2024, 3, 15), ColumnType::Date), number, kind, branch});
    }
    // A line alone, with no head in FIS. That is enough to make its FISCOUNTER count as used when
    // an integration counter is allocated.
    void line(qint64 fisCounter)
    {
        sdm.DB.exec(u"INSERT INTO OMK_HESAPISL (FISCOUNTER,HESAPID,BORC,ALACAK) VALUES (?,1,1,0)"_s,
                    {fisCounter});
    }
    // The next counter "MUHFIS" will hand out.
    void nextCounter(qint64 value)
    {
        // Any row already there goes first, so that the inserted value is the one row for this
        // table name.
        sdm.DB.exec(u"DELETE FROM SAYACLAR WHERE [TABLENAME]='MUHFIS'"_s);
        sdm.DB.exec(u"INSERT INTO SAYACLAR ([TABLENAME],SIRANO) VALUES ('MUHFIS',?)"_s, {value});
    }
    // The filter 1=0 opens the dataset without rows, and Insert then starts a head that takes its
    // counter from SAYACLAR. Call nextCounter() before this if the test depends on the value.
    void startHead()
    {
        dm.tFis.eFilter = u"1=0"_s;
        dm.tFis.Open();
        dm.tFis.Insert();
    }
    qint64 headCounter() { return dm.tFis.FieldByName(u"COUNTER"_s).AsInteger(); }
};

} // namespace

class tst_VoucherNumbers : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the first test, so the ledger tables are registered by the time a test
    // creates its company.
    void initTestCase() { registerLedgerCoreSchema(); }

    void datedNumber_data();
    void datedNumber();
    void datedNumberRefusesTextNumbers_data() { TestDb::addEngineRows(); }
    void datedNumberRefusesTextNumbers();
    void ledgerNumbersVouchersByDateThroughIt();
    void nextNumber_data();
    void nextNumber();
    void nextNumberReadsTheIndexOfNumbers_data() { TestDb::addEngineRows(); }
    void nextNumberReadsTheIndexOfNumbers();
    void plainSqliteToolKeepsWritingTheFile();
    void integrationCounterSkipsUsedCounters_data();
    void integrationCounterSkipsUsedCounters();
    void integrationCounterGivesUpAfterHundredTries_data();
    void integrationCounterGivesUpAfterHundredTries();
    void olderCompanyGetsTheNumberingIndexes_data() { TestDb::addEngineRows(); }
    void olderCompanyGetsTheNumberingIndexes();
    void freeNumberReadsTheJournalDateAlong_data();
    void freeNumberReadsTheJournalDateAlong();
    void nextNumberWaitsForAnotherStationsDraw();
};

// The expected number is month and day followed by a three-digit sequence: 15 March gives 0315,
// and the first voucher 001. The count goes by these leading digits of FISNO.
void tst_VoucherNumbers::datedNumber_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QStringList>("numbers"); // FISNO of existing vouchers, each of another kind
    QTest::addColumn<QString>("digits");      // "Otomatik FisNo  Rakam Sayısı", empty: default
    QTest::addColumn<QString>("expected");    // for 15 March
    for (DbKind kind : {DbKind::File, DbKind::Server}) {
        const QByteArray e = TestDb::engineName(kind).toLatin1();
        QTest::newRow(e + " first of the day")
            << kind << QStringList{} << QString() << u"0315001"_s;
        // 0316004 belongs to the next day, and 1503009 has the day before the month. Neither
        // starts with 0315, so the sequence begins at 001.
        QTest::newRow(e + " other days do not count")
            << kind << QStringList{u"0316004"_s, u"1503009"_s} << QString() << u"0315001"_s;
        // 0316050 is the larger number but belongs to 16 March. Within 0315 the highest is 017, so
        // 018 follows.
        QTest::newRow(e + " after the highest of the day, any kind or branch")
            << kind << QStringList{u"0315002"_s, u"0315017"_s, u"0316050"_s} << QString()
            << u"0315018"_s;
        // The extra width becomes zeros in front: 0315001 turns into 000315001, while the sequence
        // keeps its three digits.
        QTest::newRow(e + " nine digits") << kind << QStringList{} << u"9"_s << u"000315001"_s;
        // A setting that is not a number falls back to the default width of seven instead of
        // failing.
        QTest::newRow(e + " digits no number") << kind << QStringList{} << u"x"_s << u"0315001"_s;
    }
}

void tst_VoucherNumbers::datedNumber()
{
    QFETCH(DbKind, kind);
    QFETCH(QStringList, numbers);
    QFETCH(QString, digits);
    QFETCH(QString, expected);
    Company c(kind);
    const QStringList kinds{u"MAHSUP"_s, u"TAHSIL"_s, u"TEDIYE"_s};
    // Kinds rotate and every second voucher gets branch 02. In the "highest of the day" row
    // 0315017 has index 1, so it is a TAHSIL of branch 02 and is found only if neither kind nor
    // branch restricts the search.
    for (int i = 0; i < numbers.size(); ++i)
        c.voucher(i + 1, numbers.at(i), kinds.at(i % kinds.size()), i % 2 ? u"02"_s : QString());
    // An empty value leaves the setting unwritten, so those rows test the default. It has to be
    // stored before the number is drawn.
    if (!digits.isEmpty())
        c.sdm.WriteConfigValue(u"MuhFisi"_s, u"Otomatik FisNo  Rakam Sayısı"_s, digits);
    QCOMPARE(FisnoVerGAY(c.sdm.Company(), QDate(2024, 3, 15)), expected);
    QVERIFY(c.co.promptsClean());
}

// 0315A starts with the day's digits but cannot be counted on from. The dated draw then throws,
// unlike GetNextFisNo, which passes over such numbers.
void tst_VoucherNumbers::datedNumberRefusesTextNumbers()
{
    QFETCH(DbKind, kind);
    Company c(kind);
    c.voucher(1, u"0315A"_s);
    QVERIFY_THROWS_EXCEPTION(DbError, FisnoVerGAY(c.sdm.Company(), QDate(2024, 3, 15)));
}

void tst_VoucherNumbers::ledgerNumbersVouchersByDateThroughIt()
{
    Company c(DbKind::File);
    c.voucher(1, u"0315004"_s);
    installIntegrationVoucherNumbering();
    QString number = u"0000001"_s;
    // Replaces the number passed in. The existing voucher is dated 2024 and the request 2025, yet
    // 0315004 still counts: the year is not part of the number, so the result is 0315005.
    ApplyDatedFisNo(c.sdm.Company(), number, QDate(2025, 3, 15));
    QCOMPARE(number, u"0315005"_s);
}

// The rule under test: of the numbers made of digits alone, take the highest by value, add one and
// pad with zeros to at least seven places.
void tst_VoucherNumbers::nextNumber_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<QString>("expected");
    for (DbKind kind : {DbKind::File, DbKind::Server}) {
        const QByteArray e = TestDb::engineName(kind).toLatin1();
        QTest::newRow(e + " none") << kind << QStringList{} << u"0000001"_s;
        // 0000120 sits at index 1, which nextNumber() stores as TAHSIL in branch 02. The draw must
        // therefore look across kinds and branches to reach 0000121.
        QTest::newRow(e + " highest of all kinds")
            << kind << QStringList{u"0000041"_s, u"0000120"_s, u"0000007"_s} << u"0000121"_s;
        // Seven places are a minimum, not a limit: an eight-digit number is followed by another of
        // eight digits.
        QTest::newRow(e + " longer than seven")
            << kind << QStringList{u"12345678"_s} << u"12345679"_s;
        QTest::newRow(e + " after 0004567") << kind << QStringList{u"0004567"_s} << u"0004568"_s;
        QTest::newRow(e + " after 9999999") << kind << QStringList{u"9999999"_s} << u"10000000"_s;
        // As text "9999999" is the highest and "10000000" would be drawn again.
        QTest::newRow(e + " numeric, not text maximum")
            << kind << QStringList{u"9999999"_s, u"10000000"_s} << u"10000001"_s;
        // If " 900" were trimmed and counted, the result would be 0000901. The empty number must
        // not disturb the draw either.
        QTest::newRow(e + " numbers with other characters left out")
            << kind << QStringList{u"0000041"_s, u"A-900"_s, u"0315A01"_s, u" 900"_s, u""_s}
            << u"0000042"_s;
        // Several of these would convert to a number, "+900" to 900 for one. The test is digits
        // only, not whether a conversion succeeds.
        QTest::newRow(e + " signs, points and spaces left out")
            << kind << QStringList{u"0000041"_s, u"-900"_s, u"+900"_s, u"900 "_s, u"9.5"_s}
            << u"0000042"_s;
        // As text "99999" is above "0000100000"; by length the shorter one would lose too.
        QTest::newRow(e + " ten digits with leading zeros")
            << kind << QStringList{u"99999"_s, u"0000100000"_s, u"0099998"_s} << u"0100001"_s;
        // 9999999999 does not fit in 32 bits, so the value has to be handled in a wider type to
        // reach 10000000000.
        QTest::newRow(e + " ten digits")
            << kind << QStringList{u"9999999999"_s, u"0000000042"_s} << u"10000000000"_s;
    }
}

void tst_VoucherNumbers::nextNumber()
{
    QFETCH(DbKind, kind);
    QFETCH(QStringList, numbers);
    QFETCH(QString, expected);
    Company c(kind);
    for (int i = 0; i < numbers.size(); ++i)
        c.voucher(i + 1, numbers.at(i), i % 2 ? u"TAHSIL"_s : u"MAHSUP"_s,
                  i % 2 ? u"02"_s : u"01"_s);
    QCOMPARE(GetNextFisNo(c.sdm.Company()), expected);
    QVERIFY(c.co.promptsClean());
}

// A posting asks the next number for every voucher it writes: the statement must read the
// highest number from the end of the index of numbers, not every head of the company.
void tst_VoucherNumbers::nextNumberReadsTheIndexOfNumbers()
{
    QFETCH(DbKind, kind);
    Company c(kind);
    // Every third head gets a text number such as A0, the others their counter in seven digits.
    // For i = 2999 that is 0003000, the highest, so 0003001 must come next.
    TestDb::insertInBatches(
        c.sdm.DB, u"INSERT INTO FIS ([COUNTER],FISNO,FISTURU,SKODU) VALUES "_s, 3000, [](int i) {
            return u"(%1,'%2','MAHSUP','01')"_s.arg(i + 1).arg(
                i % 3 ? QString::number(i + 1).rightJustified(7, u'0') : u"A%1"_s.arg(i));
        });
    // Gives the planner statistics on the rows just inserted, so that the plan checked below is
    // chosen for a filled table.
    c.sdm.DB.exec(u"ANALYZE"_s);
    // The statements sent while the number is drawn (guards stay for the program's life).
    static QStringList *listening = nullptr;
    SqlConnection::addStatementGuard([](SqlConnection &, const QString &sql, const QVariantList &) {
        if (listening)
            *listening << sql;
    });
    QStringList sent;
    listening = &sent;
    const QString next = GetNextFisNo(c.sdm.Company());
    // Reset before anything else is sent: the guard runs on later statements too, and would
    // otherwise add the EXPLAIN to the list and, after this test, write to a list that no longer
    // exists.
    listening = nullptr;
    QCOMPARE(next, u"0003001"_s);
    // indexOf with an expression must match the whole statement, hence the trailing .* in the
    // pattern. The result is -1 when no such statement was sent, and the message then lists those
    // that were.
    const qsizetype asked = sent.indexOf(QRegularExpression(u"SELECT MAX\\(.*FROM FIS .*"_s));
    QVERIFY2(asked >= 0, qPrintable(sent.join(u"\n"_s)));
    // The statement is explained, not run again. SQLite needs QUERY PLAN, since plain EXPLAIN
    // lists its bytecode instead of the access path.
    QSqlQuery plan = c.sdm.DB.exec(
        (kind == DbKind::File ? u"EXPLAIN QUERY PLAN "_s : u"EXPLAIN "_s) + sent.at(asked));
    QStringList steps;
    // The readable step is the last column on both kinds: SQLite puts id columns before it, while
    // the server returns a single text column.
    while (plan.next())
        steps << plan.value(plan.record().count() - 1).toString();
    // Case is ignored because the server folds unquoted index names to lower case.
    QVERIFY2(steps.join(u' ').contains(u"IX_FIS_SAYIFISNO"_s, Qt::CaseInsensitive),
             qPrintable(steps.join(u"\n"_s)));
}

// The company file stays a plain SQLite database: the sqlite3 tool, which knows none of the
// program's functions, writes the voucher heads and the phone book, checks and rebuilds the
// whole file (an index over a function of the program fails all of these).
void tst_VoucherNumbers::plainSqliteToolKeepsWritingTheFile()
{
    TestCompany co(DbKind::File);
    const QString file = co.settings().filePath;
    const QString tool = QStandardPaths::findExecutable(u"sqlite3"_s);
    QVERIFY2(!tool.isEmpty(), "the sqlite3 tool is missing (scripts/install-deps.sh installs it)");
    QProcess run;
    // With -bail the tool stops at the first failing statement and returns an error code, so a
    // later success cannot hide it.
    run.start(tool, {u"-bail"_s, file});
    QVERIFY(run.waitForStarted());
    // Voucher 2 starts as A900 and is then changed to 0000043, so a number moves from text to
    // digits under the tool's hand. integrity_check prints the one line of output, "ok".
    run.write("INSERT INTO FIS ([COUNTER],FISNO,FISTURU) VALUES (1,'0000041','MAHSUP'),"
              "(2,'A900','MAHSUP');\n"
              "UPDATE FIS SET FISNO = '0000043' WHERE [COUNTER] = 2;\n"
              "INSERT INTO REHBER (ADISOYADI) VALUES ('ŞÜKRÜ IŞIK');\n"
              "PRAGMA integrity_check;\nVACUUM;\n");
    // End of input makes the tool exit. Without it the tool would keep waiting for statements
    // until the 30 seconds below run out.
    run.closeWriteChannel();
    QVERIFY(run.waitForFinished(30000));
    QCOMPARE(QString::fromUtf8(run.readAllStandardError()), QString());
    QCOMPARE(run.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(run.readAllStandardOutput()).trimmed(), u"ok"_s);
    // The program then numbers after what the tool wrote.
    TFSDM &sdm = co.createSdm();
    QCOMPARE(NextNumericFisNo(sdm.DB), u"0000044"_s);
    QCOMPARE(sdm.DB
                 .scalar(u"SELECT COUNT(*) FROM REHBER WHERE "_s +
                         sdm.DB.dialect().likeInsensitive(u"ADISOYADI"_s, u"'şükrü ı%'"_s))
                 .toInt(),
             1);
}

// The first try is the head's counter plus 1000000000, so 500 becomes 1000000500. If lines already
// use that, new plain counters are drawn until a free one is found.
void tst_VoucherNumbers::integrationCounterSkipsUsedCounters_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QList<qint64>>("used"); // FISCOUNTER of existing lines
    QTest::addColumn<qint64>("expected");    // the head's counter; 0: refused
    // clang-format off
    for (DbKind kind : {DbKind::File, DbKind::Server}) {
        const QByteArray e = TestDb::engineName(kind).toLatin1();
        // Neither used value is in the way: 500 is the plain counter, which is not itself tried,
        // and 1000000501 is one beyond the raised one.
        QTest::newRow(e + " free at once") << kind << QList<qint64>{500, 1000000501} << qint64(1000000500);
        // After the collision the next draw gives 501, and this is taken as it is, without adding
        // 1000000000 again.
        QTest::newRow(e + " taken: the plain counter") << kind << QList<qint64>{1000000500} << qint64(501);
        QTest::newRow(e + " plain ones taken too") << kind << QList<qint64>{1000000500, 501, 502} << qint64(503);
    }
    // clang-format on
}

void tst_VoucherNumbers::integrationCounterSkipsUsedCounters()
{
    QFETCH(DbKind, kind);
    QFETCH(QList<qint64>, used);
    QFETCH(qint64, expected);
    Company c(kind);
    c.nextCounter(500);
    for (qint64 counter : used)
        c.line(counter);
    c.startHead();
    QCOMPARE(c.headCounter(), qint64(500));
    AllocateIntegrationVoucherCounter();
    QCOMPARE(c.dm.tFis.State(), DataSetState::Insert);
    QCOMPARE(c.headCounter(), expected);
    // Posting shows that the replaced counter is the one stored. The lines above have no heads, so
    // FIS holds just this row.
    c.dm.tFis.FieldByName(u"ACIKLAMA"_s).SetValue(u"entegrasyon"_s);
    c.dm.tFis.Post();
    QCOMPARE(c.sdm.DB.scalar(u"SELECT [COUNTER] FROM FIS"_s).toLongLong(), expected);
    QVERIFY(c.co.promptsClean());
}

void tst_VoucherNumbers::integrationCounterGivesUpAfterHundredTries_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<int>("collisions");
    QTest::addColumn<bool>("refused");
    for (DbKind kind : {DbKind::File, DbKind::Server}) {
        const QByteArray e = TestDb::engineName(kind).toLatin1();
        QTest::newRow(e + " 99 collisions") << kind << 99 << false;
        QTest::newRow(e + " 100 collisions") << kind << 100 << true;
    }
}

void tst_VoucherNumbers::integrationCounterGivesUpAfterHundredTries()
{
    QFETCH(DbKind, kind);
    QFETCH(int, collisions);
    QFETCH(bool, refused);
    Company c(kind);
    c.nextCounter(1);
    {
        // The raised first counter, then the plain ones from 2 on.
        DbTransaction tx(c.sdm.DB);
        c.line(1000000001);
        // With 99 collisions the raised counter and 2 to 99 are taken, and 100 is free. With 100
        // collisions 2 to 100 are taken, and the hundredth one ends the search.
        for (qint64 n = 2; n <= collisions; ++n)
            c.line(n);
        tx.commit();
    }
    c.startHead();
    // Both ways out are checked against the row: returning normally is wrong when a refusal is
    // expected, and throwing is wrong when it is not.
    try {
        AllocateIntegrationVoucherCounter();
        QVERIFY(!refused);
    } catch (const DbError &e) {
        QVERIFY(refused);
        QCOMPARE(e.message(), u"Muhasebe Fişi Yaratılamıyor. Programı kapatıp tekrar açınız."_s);
    }
    // Every collision drew the next plain counter; the head stays in insert state.
    QCOMPARE(c.dm.tFis.State(), DataSetState::Insert);
    // Gives 100 for the accepted case and 101 for the refused one: even the last collision draws a
    // further counter before the error.
    QCOMPARE(c.headCounter(), qint64(collisions + 1));
}

void tst_VoucherNumbers::olderCompanyGetsTheNumberingIndexes()
{
    QFETCH(DbKind, kind);
    Company c(kind);
    SqlConnection &db = c.sdm.DB;
    const QStringList names{u"IX_FIS_YEVTARIH"_s, u"IX_FIS_FISNO"_s, u"IX_FIS_TURNO"_s,
                            u"IX_FIS_SAYIFISNO"_s};
    // Lists the indexes found in the order of names, so comparing the result with names proves
    // that none is missing.
    const auto present = [&] {
        QStringList found;
        for (const QString &n : names) {
            const QString sql =
                kind == DbKind::File
                    ? u"SELECT COUNT(*) FROM sqlite_master WHERE type='index' AND name=?"_s
                    : u"SELECT COUNT(*) FROM pg_indexes WHERE indexname=lower(?)"_s;
            if (db.scalar(sql, {n}).toInt() == 1)
                found << n;
        }
        return found;
    };
    QCOMPARE(present(), names);
    // A company made before them: the start adds them once.
    for (const QString &n : names)
        db.exec(u"DROP INDEX %1"_s.arg(n));
    // Sets the recorded version back as well. The indexes are dropped and the version is old,
    // which is the state apply() has to bring up to date.
    db.exec(u"UPDATE omk_schema SET version = 1"_s);
    SchemaBuilder::apply(db, SchemaRegistry::instance());
    QCOMPARE(present(), names);
    // The journal's last date reads only the numbered heads.
    c.voucher(1, u"0000001"_s);
    db.exec(u"UPDATE FIS SET YEVNO='' WHERE [COUNTER]=1"_s);
    QCOMPARE(LastJournalDate(db), ZeroDate());
    db.exec(u"UPDATE FIS SET YEVNO='1' WHERE [COUNTER]=1"_s);
    QCOMPARE(LastJournalDate(db), QDate(2024, 3, 15));
}

// Voucher 1 holds 0000001 and voucher 2 holds 0000002. Another voucher asking for 0000001 is moved
// on to 0000003, while voucher 1 itself keeps it. An empty YEVNO leaves no journal date, hence
// ZeroDate().
void tst_VoucherNumbers::freeNumberReadsTheJournalDateAlong_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("journalNo"); // YEVNO of voucher 1 (0000001, 15.03.2024)
    QTest::addColumn<qint64>("counter");    // the voucher being saved
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QDate>("lastJournal");
    for (DbKind kind : {DbKind::File, DbKind::Server}) {
        const QByteArray e = TestDb::engineName(kind).toLatin1();
        QTest::newRow(e + " held by another, numbered")
            << kind << "7" << qint64(5) << "0000003" << QDate(2024, 3, 15);
        QTest::newRow(e + " held by another, empty journal number")
            << kind << "" << qint64(5) << "0000003" << ZeroDate();
        QTest::newRow(e + " its own number")
            << kind << "7" << qint64(1) << "0000001" << QDate(2024, 3, 15);
    }
}

void tst_VoucherNumbers::freeNumberReadsTheJournalDateAlong()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, journalNo);
    QFETCH(qint64, counter);
    QFETCH(QString, expected);
    QFETCH(QDate, lastJournal);
    Company c(kind);
    c.voucher(1, u"0000001"_s);
    c.voucher(2, u"0000002"_s);
    c.sdm.DB.exec(u"UPDATE FIS SET YEVNO=? WHERE [COUNTER]=1"_s, {journalNo});
    const VoucherNumbers numbers(c.sdm.DB, QString(), 7);
    QDate last;
    // One call answers both questions: the number is returned, and the last journal date is
    // written through the pointer.
    QCOMPARE(numbers.Free(u"MAHSUP"_s, u"0000001"_s, counter, &last), expected);
    QCOMPARE(last, lastJournal);
    // The same as asking each on its own.
    QCOMPARE(numbers.Free(u"MAHSUP"_s, u"0000001"_s, counter), expected);
    QCOMPARE(LastJournalDate(c.sdm.DB), lastJournal);
}

// Two stations drawing at once would take one number: inside the writing transaction the draw
// holds the numbering until it ends. On the file kind the writer's database lock does the same.
void tst_VoucherNumbers::nextNumberWaitsForAnotherStationsDraw()
{
    Company c(DbKind::Server);
    c.voucher(1, u"0000041"_s);
    std::unique_ptr<TSarvonaDB> other = c.co.secondConnection();
    DbTransaction first(c.sdm.DB);
    QCOMPARE(GetNextFisNo(c.sdm.Company()), u"0000042"_s);
    // A short timeout turns the second station's wait into a DbError. Without it the test could
    // block, as the first transaction is held open by this same thread.
    other->setCommandTimeout(1);
    {
        DbTransaction second(*other);
        // The lock goes with the next statement the station sends.
        VoucherNumbers(*other, QString(), 7).Lock();
        // The batch has no statements of its own; sending it carries the lock request, which
        // cannot be granted while the first draw is open.
        QVERIFY_THROWS_EXCEPTION(DbError, WriteBatch(*other).send());
    }
    // Ending the first transaction releases the numbering, even by rollback. The second station
    // then needs a new transaction, and its send() passing without an exception is the check.
    first.rollback();
    DbTransaction again(*other);
    VoucherNumbers(*other, QString(), 7).Lock();
    WriteBatch(*other).send();
}

QTEST_MAIN(tst_VoucherNumbers)
#include "tst_vouchernumbers.moc"
