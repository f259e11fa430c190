// The connection's statements and transactions on both kinds: kept prepared statements,
// nested transactions that join the outer one, savepoints where a caller goes on.
#include <QSqlQuery>
#include <QTemporaryDir>
#include <optional>
#include <QTest>

#include "TestDb.h"
#include "db/SqlConnection.h"
#include "db/SqlDialect.h"
#include "db/WriteBatch.h"

using namespace Qt::StringLiterals;

class tst_SqlConnection : public QObject
{
    Q_OBJECT
private slots:
    void keptStatementsRunAgainWithNewValues_data() { TestDb::addEngineRows(); }
    void keptStatementsRunAgainWithNewValues();
    void nestedTransactions_data();
    void nestedTransactions();
    void joinedLevelsSendNoStatements_data() { TestDb::addEngineRows(); }
    void joinedLevelsSendNoStatements();
    void savepointsGoWithTheirFirstStatement_data();
    void savepointsGoWithTheirFirstStatement();
    void statementsGoAlongTheNext_data();
    void statementsGoAlongTheNext();
    void writesWaitingForTheNext_data();
    void writesWaitingForTheNext();
    void refusalNamesTheStatementThatFailed_data();
    void refusalNamesTheStatementThatFailed();
    void shapedReadsKeepTheirValues_data();
    void shapedReadsKeepTheirValues();
    void shapedReadAfterARefusedBatch_data() { TestDb::addEngineRows(); }
    void shapedReadAfterARefusedBatch();
    void shapedWritesGoAlong_data();
    void shapedWritesGoAlong();
    void storedDatesReadAsTheirFormatReadsThem();
    void raisedRefusalShowsItsOwnText_data();
    void raisedRefusalShowsItsOwnText();
    void quotedTextStaysOneValue_data();
    void quotedTextStaysOneValue();
};

namespace {

struct Db
{
    explicit Db(DbKind kind)
    {
        c.setSettings(TestDb::newEmptyDatabase(kind, dir.path() + u"/x.db"_s));
        c.open();
        c.exec(u"CREATE TABLE T (A INTEGER PRIMARY KEY, B VARCHAR(20))"_s);
    }
    ~Db()
    {
        const ConnectionSettings s = c.settings();
        c.close();
        TestDb::dropDatabase(s);
    }
    QStringList rows() { return rowsOf(c); }
    // The rows of T as the connection sees them, "A=B" each.
    static QStringList rowsOf(SqlConnection &connection)
    {
        QStringList out;
        QSqlQuery q = connection.exec(u"SELECT A, B FROM T ORDER BY A"_s);
        while (q.next())
            out << q.value(0).toString() + QLatin1Char('=') + q.value(1).toString();
        return out;
    }
    QTemporaryDir dir;
    SqlConnection c;
};

void insert(SqlConnection &c, int a, const QString &b)
{
    c.exec(u"INSERT INTO T (A,B) VALUES (?,?)"_s, {a, b});
}

} // namespace

void tst_SqlConnection::keptStatementsRunAgainWithNewValues()
{
    QFETCH(DbKind, kind);
    Db db(kind);
    SqlConnection &c = db.c;
    insert(c, 1, u"x"_s);
    const quint64 before = c.statementsSent();
    insert(c, 2, u"y"_s);
    QCOMPARE(c.statementsSent() - before, quint64(1)); // prepared once, then one run each
    // A refused run leaves the statement usable, inside a transaction and after it.
    QVERIFY_THROWS_EXCEPTION(DbError, insert(c, 2, u"again"_s));
    insert(c, 3, u"z"_s);
    {
        DbTransaction tx(c);
        insert(c, 4, u"w"_s);
        tx.commit();
    }
    // A reopened connection prepares its statements again.
    QCOMPARE(c.exec(u"UPDATE T SET B = ? WHERE A = ?"_s, {u"Y"_s, 2}).numRowsAffected(), 1);
    c.close();
    c.open();
    QCOMPARE(c.exec(u"UPDATE T SET B = ? WHERE A = ?"_s, {u"W"_s, 4}).numRowsAffected(), 1);
    insert(c, 5, u"v"_s);
    QCOMPARE(c.scalar(u"SELECT B FROM T WHERE A = ?"_s, {5}).toString(), u"v"_s);
    QCOMPARE(c.scalar(u"SELECT B FROM T WHERE A = ?"_s, {1}).toString(), u"x"_s);
    // A kept read of several columns runs again with other values, prepared once.
    const auto row = [&c](int a) {
        QSqlQuery q = WriteBatch(c).again(u"SELECT A, B FROM T WHERE A = ?"_s, {a});
        const QString s = q.next() ? q.value(0).toString() + q.value(1).toString() : QString();
        q.finish();
        return s;
    };
    QCOMPARE(row(1), u"1x"_s);
    const quint64 read = c.statementsSent();
    QCOMPARE(row(3), u"3z"_s);
    QCOMPARE(row(9), QString());
    QCOMPARE(c.statementsSent() - read, quint64(2));
    QCOMPARE(db.rows(), QStringList({"1=x", "2=Y", "3=z", "4=W", "5=v"}));
}

void tst_SqlConnection::nestedTransactions_data()
{
    // inner: how the nested level ends; savepoint: whether it asked for one. The outer
    // level then commits; rows: what the table holds after it; refused: the commit throws.
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<bool>("savepoint");
    QTest::addColumn<bool>("innerCommits");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<bool>("refused");
    for (DbKind kind : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(kind);
        QTest::newRow(qPrintable(e + " joined, committed"))
            << kind << false << true << QStringList{"1=outer", "2=inner", "3=after"} << false;
        QTest::newRow(qPrintable(e + " joined, rolled back"))
            << kind << false << false << QStringList() << true;
        QTest::newRow(qPrintable(e + " savepoint, committed"))
            << kind << true << true << QStringList{"1=outer", "2=inner", "3=after"} << false;
        QTest::newRow(qPrintable(e + " savepoint, rolled back"))
            << kind << true << false << QStringList{"1=outer", "3=after"} << false;
    }
}

void tst_SqlConnection::nestedTransactions()
{
    QFETCH(DbKind, kind);
    QFETCH(bool, savepoint);
    QFETCH(bool, innerCommits);
    QFETCH(QStringList, rows);
    QFETCH(bool, refused);
    Db db(kind);
    SqlConnection &c = db.c;
    bool committedHook = false, rolledBackHook = false;
    bool threw = false;
    {
        DbTransaction outer(c);
        c.afterCommit([&] { committedHook = true; });
        c.afterRollback([&] { rolledBackHook = true; });
        insert(c, 1, u"outer"_s);
        {
            DbTransaction inner(c, savepoint ? DbTransaction::Savepoint : DbTransaction::Join);
            {
                // A joined level inside the savepoint that fails is taken back with it.
                DbTransaction deeper(c);
                insert(c, 2, u"inner"_s);
                if (innerCommits)
                    deeper.commit();
            }
            if (innerCommits)
                inner.commit();
        }
        insert(c, 3, u"after"_s);
        try {
            outer.commit();
        } catch (const DbError &e) {
            threw = true;
            QVERIFY(!e.userText().isEmpty());
        }
    }
    QCOMPARE(threw, refused);
    QCOMPARE(c.transactionDepth(), 0);
    QCOMPARE(committedHook, !refused);
    QCOMPARE(rolledBackHook, refused);
    QCOMPARE(db.rows(), rows);
    // The connection is ready for the next transaction.
    DbTransaction next(c);
    insert(c, 9, u"next"_s);
    next.commit();
    QCOMPARE(db.rows().last(), u"9=next"_s);
}

void tst_SqlConnection::joinedLevelsSendNoStatements()
{
    QFETCH(DbKind, kind);
    Db db(kind);
    SqlConnection &c = db.c;
    insert(c, 1, u"warm"_s);
    const quint64 before = c.statementsSent();
    {
        DbTransaction outer(c);
        for (int i = 2; i < 5; ++i) {
            DbTransaction inner(c);
            insert(c, i, u"x"_s);
            inner.commit();
        }
        outer.commit();
    }
    // BEGIN, three inserts, COMMIT.
    QCOMPARE(c.statementsSent() - before, quint64(5));
    QCOMPARE(db.rows().size(), 4);
}

void tst_SqlConnection::savepointsGoWithTheirFirstStatement_data()
{
    // A savepoint level between two written rows of a transaction: inner is what it does
    // (a row written at once and committed or rolled back, nothing, a row waiting to go along
    // and then rolled back, or a refused row). sent: round trips of the whole transaction on
    // the server (-1: not compared); rows: what the table holds after the commit.
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("inner");
    QTest::addColumn<int>("sent");
    QTest::addColumn<QStringList>("rows");
    const QStringList all{"1=outer", "2=inner", "3=after"}, outer{"1=outer", "3=after"};
    for (DbKind kind : {DbKind::File, DbKind::Server}) {
        const QByteArray e = TestDb::engineName(kind).toLatin1();
        const bool server = kind == DbKind::Server;
        // The SAVEPOINT goes with the level's first statement; a level that sent nothing
        // neither releases nor rolls back.
        QTest::newRow(e + " committed") << kind << "commit" << (server ? 5 : -1) << all;
        QTest::newRow(e + " rolled back") << kind << "rollback" << (server ? 5 : -1) << outer;
        QTest::newRow(e + " empty") << kind << "empty" << (server ? 3 : -1) << outer;
        QTest::newRow(e + " rolled back unsent") << kind << "unsent" << (server ? 3 : -1) << outer;
        QTest::newRow(e + " refused") << kind << "refused" << -1 << outer;
    }
}

void tst_SqlConnection::savepointsGoWithTheirFirstStatement()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, inner);
    QFETCH(int, sent);
    QFETCH(QStringList, rows);
    Db db(kind);
    SqlConnection &c = db.c;
    // Unbound, so that what waits goes with them.
    const auto insert = [&c](int a, const char *b) {
        c.exec(u"INSERT INTO T (A,B) VALUES (%1,'%2')"_s.arg(a).arg(QLatin1String(b)));
    };
    const quint64 before = c.statementsSent();
    {
        DbTransaction tx(c);
        insert(1, "outer");
        {
            DbTransaction part(c, DbTransaction::Savepoint);
            try {
                if (inner == "unsent"_L1)
                    WriteBatch(c, WriteBatch::Text::Native)
                        .write(u"INSERT INTO T (A,B) VALUES (2,'inner')"_s);
                else if (inner != "empty"_L1)
                    insert(inner == "refused"_L1 ? 1 : 2, "inner");
                if (inner == "commit"_L1 || inner == "empty"_L1)
                    part.commit();
            } catch (const DbError &) {
                QCOMPARE(inner, u"refused"_s);
            }
        }
        insert(3, "after");
        tx.commit();
    }
    if (sent >= 0)
        QCOMPARE(c.statementsSent() - before, quint64(sent));
    QCOMPARE(c.transactionDepth(), 0);
    QCOMPARE(db.rows(), rows);
}

void tst_SqlConnection::statementsGoAlongTheNext_data()
{
    // along: a statement whose result nobody reads, right after BEGIN; then an insert when
    // `next`, and a commit when `commits` (else a rollback). sent: statements the engine got
    // (-1: not compared); refused: where a failure showed ("along" or "next").
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("along");
    QTest::addColumn<bool>("next");
    QTest::addColumn<bool>("commits");
    QTest::addColumn<int>("sent");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("refused");
    const QString touch = u"UPDATE T SET B = B WHERE A = 1"_s;
    const QString duplicate = u"INSERT INTO T (A,B) VALUES (1,'again')"_s;
    const QStringList warm{"1=warm"}, both{"1=warm", "2=two"};
    // clang-format off
    QTest::newRow("sqlite rolled back") << DbKind::File << touch << false << false << 3 << warm << "";
    QTest::newRow("sqlite with the next") << DbKind::File << touch << true << true << 4 << both << "";
    QTest::newRow("sqlite committed alone") << DbKind::File << touch << false << true << 3 << warm << "";
    QTest::newRow("sqlite refused") << DbKind::File << duplicate << true << true << -1 << warm << "along";
    QTest::newRow("postgres rolled back: nothing sent") << DbKind::Server << touch << false << false << 0 << warm << "";
    QTest::newRow("postgres with the next") << DbKind::Server << touch << true << true << 2 << both << "";
    QTest::newRow("postgres committed alone") << DbKind::Server << touch << false << true << 1 << warm << "";
    QTest::newRow("postgres refused with the next") << DbKind::Server << duplicate << true << true << -1 << warm << "next";
    // clang-format on
}

void tst_SqlConnection::statementsGoAlongTheNext()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, along);
    QFETCH(bool, next);
    QFETCH(bool, commits);
    QFETCH(int, sent);
    QFETCH(QStringList, rows);
    QFETCH(QString, refused);
    Db db(kind);
    SqlConnection &c = db.c;
    c.exec(u"INSERT INTO T (A,B) VALUES (1,'warm')"_s);
    const quint64 before = c.statementsSent();
    QString failedAt;
    {
        DbTransaction tx(c);
        try {
            c.execAlong(along);
            if (next) {
                failedAt = u"next"_s;
                c.exec(u"INSERT INTO T (A,B) VALUES (2,'two')"_s);
            }
            failedAt.clear();
        } catch (const DbError &) {
            if (failedAt.isEmpty())
                failedAt = u"along"_s;
        }
        if (failedAt.isEmpty() && commits)
            tx.commit();
    }
    QCOMPARE(failedAt, refused);
    if (sent >= 0)
        QCOMPARE(c.statementsSent() - before, quint64(sent));
    QCOMPARE(c.transactionDepth(), 0);
    QCOMPARE(db.rows(), rows);
    // Nothing waits any more: the next transaction goes as usual.
    DbTransaction again(c);
    insert(c, 9, u"next"_s);
    again.commit();
    QCOMPARE(db.rows().last(), u"9=next"_s);
}

void tst_SqlConnection::writesWaitingForTheNext_data()
{
    // A write sent along after the transaction reached the engine, then the transaction's
    // end: commit, rollback, a savepoint rolled back, or a refused write (a duplicate key)
    // that shows at the commit. seen: the rows another connection sees afterwards, with the
    // row 9 written outside any transaction; sent: statements the engine got (-1: not compared).
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("end");
    QTest::addColumn<int>("sent");
    QTest::addColumn<QStringList>("seen");
    const QStringList kept{"1=warm", "2=two", "3=along", "9=after"};
    const QStringList undone{"1=warm", "9=after"};
    const QStringList withoutAlong{"1=warm", "2=two", "9=after"};
    // clang-format off
    QTest::newRow("sqlite committed") << DbKind::File << "commit" << 4 << kept;
    QTest::newRow("sqlite rolled back") << DbKind::File << "rollback" << 4 << undone;
    QTest::newRow("sqlite savepoint rolled back") << DbKind::File << "savepoint" << -1 << withoutAlong;
    QTest::newRow("sqlite refused") << DbKind::File << "refused" << -1 << undone;
    QTest::newRow("postgres committed with the COMMIT") << DbKind::Server << "commit" << 2 << kept;
    QTest::newRow("postgres rolled back unsent") << DbKind::Server << "rollback" << 2 << undone;
    QTest::newRow("postgres savepoint rolled back") << DbKind::Server << "savepoint" << -1 << withoutAlong;
    QTest::newRow("postgres refused at the commit") << DbKind::Server << "refused" << 2 << undone;
    // clang-format on
}

void tst_SqlConnection::writesWaitingForTheNext()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, end);
    QFETCH(int, sent);
    QFETCH(QStringList, seen);
    Db db(kind);
    SqlConnection &c = db.c;
    c.exec(u"INSERT INTO T (A,B) VALUES (1,'warm')"_s);
    const quint64 before = c.statementsSent();
    bool refused = false;
    try {
        DbTransaction tx(c);
        c.exec(u"INSERT INTO T (A,B) VALUES (2,'two')"_s);
        const QString along = end == "refused"_L1 ? u"INSERT INTO T (A,B) VALUES (1,'again')"_s
                                                  : u"INSERT INTO T (A,B) VALUES (3,'along')"_s;
        if (end == "savepoint"_L1) {
            DbTransaction inner(c, DbTransaction::Savepoint);
            WriteBatch(c, WriteBatch::Text::Native).write(along);
            inner.rollback();
        } else {
            WriteBatch(c, WriteBatch::Text::Native).write(along);
        }
        if (end != "rollback"_L1)
            tx.commit();
    } catch (const DbError &) {
        refused = true;
    }
    QCOMPARE(refused, end == "refused"_L1);
    if (sent >= 0)
        QCOMPARE(c.statementsSent() - before, quint64(sent));
    QCOMPARE(c.transactionDepth(), 0);
    // No transaction is left open on the engine: a write outside one is seen at once.
    c.exec(u"INSERT INTO T (A,B) VALUES (9,'after')"_s);
    SqlConnection other;
    other.setSettings(c.settings());
    other.open();
    QCOMPARE(Db::rowsOf(other), seen);
}

void tst_SqlConnection::refusalNamesTheStatementThatFailed_data()
{
    // What the engine refuses inside a transaction that a write waits in: the waiting write
    // (a duplicate key) left for the COMMIT or sent alone, the COMMIT itself (a deferred
    // key), or the statement the write went with. The refusal names the statement that
    // failed and is thrown where that statement ran (the file kind runs a waiting write at
    // once); for a refusal thrown by the commit, wentWithTheCommit tells a write refused there
    // from the COMMIT's own.
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QString>("thrownAt");
    QTest::addColumn<QString>("names");
    QTest::addColumn<bool>("wentWithTheCommit");
    // clang-format off
    QTest::newRow("sqlite write left for the commit") << DbKind::File << "write" << "write" << "'again'" << false;
    QTest::newRow("sqlite write sent alone") << DbKind::File << "write sent alone" << "write" << "'again'" << false;
    QTest::newRow("sqlite the commit itself") << DbKind::File << "commit" << "commit" << "COMMIT" << false;
    QTest::newRow("sqlite the statement it went with") << DbKind::File << "statement" << "statement" << "NOSUCHCOLUMN" << false;
    QTest::newRow("postgres write left for the commit") << DbKind::Server << "write" << "commit" << "'again'" << true;
    QTest::newRow("postgres write sent alone") << DbKind::Server << "write sent alone" << "send" << "'again'" << false;
    QTest::newRow("postgres the commit itself") << DbKind::Server << "commit" << "commit" << "COMMIT" << false;
    QTest::newRow("postgres the statement it went with") << DbKind::Server << "statement" << "statement" << "NOSUCHCOLUMN" << false;
    // clang-format on
}

void tst_SqlConnection::refusalNamesTheStatementThatFailed()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, refused);
    QFETCH(QString, thrownAt);
    QFETCH(QString, names);
    QFETCH(bool, wentWithTheCommit);
    Db db(kind);
    SqlConnection &c = db.c;
    c.exec(u"CREATE TABLE R (A INTEGER REFERENCES T (A) DEFERRABLE INITIALLY DEFERRED)"_s);
    c.exec(u"INSERT INTO T (A,B) VALUES (1,'warm')"_s);
    std::optional<DbError> error;
    QString at = u"write"_s;
    try {
        DbTransaction tx(c);
        c.exec(u"INSERT INTO T (A,B) VALUES (2,'two')"_s);
        if (refused == "commit"_L1) {
            WriteBatch(c, WriteBatch::Text::Native).write(u"INSERT INTO R (A) VALUES (77)"_s);
        } else if (refused == "statement"_L1) {
            WriteBatch(c, WriteBatch::Text::Native)
                .write(u"INSERT INTO T (A,B) VALUES (3,'along')"_s);
            at = u"statement"_s;
            c.exec(u"SELECT NOSUCHCOLUMN FROM T"_s);
        } else {
            WriteBatch(c, WriteBatch::Text::Native)
                .write(u"INSERT INTO T (A,B) VALUES (1,'again')"_s);
            at = u"send"_s;
            if (refused == "write sent alone"_L1)
                c.sendWaiting();
        }
        at = u"commit"_s;
        tx.commit();
    } catch (const DbError &e) {
        error = e;
    }
    QVERIFY(error);
    QCOMPARE(at, thrownAt);
    QVERIFY2(error->statement().contains(names), qPrintable(error->statement()));
    QVERIFY(!error->engineText().isEmpty());
    if (at == "commit"_L1)
        QCOMPARE(SqlConnection::wentWithTheCommit(*error), wentWithTheCommit);
    // Nothing of the transaction is kept, and none is left open on the engine.
    QCOMPARE(c.transactionDepth(), 0);
    c.exec(u"INSERT INTO T (A,B) VALUES (9,'after')"_s);
    SqlConnection other;
    other.setSettings(c.settings());
    other.open();
    QCOMPARE(Db::rowsOf(other), (QStringList{"1=warm", "9=after"}));
}

void tst_SqlConnection::shapedReadsKeepTheirValues_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("found"); // the first column of its rows
    QTest::addColumn<QString>("stays");     // the server's prepared text keeps it
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + QLatin1Char(' ');
        // clang-format off
        QTest::newRow(qPrintable(e + "values, a doubled quote")) << k << "SELECT A FROM T WHERE B IN ('x','it''s') ORDER BY A" << QStringList{"1", "2"} << "IN ($1,$2)";
        QTest::newRow(qPrintable(e + "a number written quoted")) << k << "SELECT A FROM T WHERE A <> '1' AND B LIKE 'x%'" << QStringList{"3"} << "a <> $1";
        QTest::newRow(qPrintable(e + "a quoted name with a quote")) << k << "SELECT B AS \"it's\" FROM T WHERE B = 'it''s'" << QStringList{"it's"} << "\"it's\"";
        QTest::newRow(qPrintable(e + "the empty value stays")) << k << "SELECT COUNT(*) FROM T WHERE B <> '' AND B <> 'q'" << QStringList{"3"} << "<> ''";
        // clang-format on
    }
    // clang-format off
    QTest::newRow("postgres typed values stay") << DbKind::Server << "SELECT A FROM T WHERE B = 'xy' AND INTERVAL '1 day' > INTERVAL '1 hour'" << QStringList{"3"} << "INTERVAL '1 day'";
    // clang-format on
}

// A shaped read gives what the plain statement gives, run after run; the server prepares its
// shape once and then only runs it.
void tst_SqlConnection::shapedReadsKeepTheirValues()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, sql);
    QFETCH(QStringList, found);
    QFETCH(QString, stays);
    Db db(kind);
    SqlConnection &c = db.c;
    c.exec(u"INSERT INTO T (A,B) VALUES (1,'x'),(2,'it''s'),(3,'xy')"_s);
    for (int run = 0; run < 3; ++run) {
        QSqlQuery q = c.execShaped(sql);
        QStringList values;
        while (q.next())
            values << q.value(0).toString();
        QCOMPARE(values, found);
    }
    if (kind == DbKind::Server) {
        QSqlQuery q = c.exec(u"SELECT statement FROM pg_prepared_statements WHERE name LIKE "
                             "'omk_shaped%'"_s);
        QVERIFY(q.next());
        QVERIFY2(q.value(0).toString().contains(stays, Qt::CaseInsensitive),
                 qPrintable(q.value(0).toString()));
        QVERIFY(!q.next()); // prepared once
    }
}

// A batch that fails before its PREPARE ran leaves no trace: the shape is prepared anew.
void tst_SqlConnection::shapedReadAfterARefusedBatch()
{
    QFETCH(DbKind, kind);
    Db db(kind);
    SqlConnection &c = db.c;
    c.exec(u"INSERT INTO T (A,B) VALUES (1,'x')"_s);
    const QString read = u"SELECT B FROM T WHERE B = 'x'"_s;
    try {
        DbTransaction tx(c);
        c.execAlong(u"INSERT INTO T (A,B) VALUES (1,'again')"_s);
        c.execShaped(read);
        QFAIL("the duplicate went through");
    } catch (const DbError &e) {
        QCOMPARE(e.fault(), DbError::Fault::Unique);
    }
    for (int run = 0; run < 2; ++run) {
        QSqlQuery q = c.execShaped(read);
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), u"x"_s);
    }
}

void tst_SqlConnection::shapedWritesGoAlong_data()
{
    // A write of one shape waiting in a transaction that commits, rolls back before anything
    // was sent, or is refused with what the write waited with (a duplicate key before it);
    // then the shape runs in two more transactions. A PREPARE that never ran must not be taken
    // as done: those runs would find no prepared statement.
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("first");
    for (DbKind k : {DbKind::File, DbKind::Server})
        for (const char *first : {"commit", "rollback", "refused"})
            QTest::newRow(
                qPrintable(TestDb::engineName(k) + QLatin1Char(' ') + QLatin1String(first)))
                << k << QString::fromLatin1(first);
}

void tst_SqlConnection::shapedWritesGoAlong()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, first);
    Db db(kind);
    SqlConnection &c = db.c;
    c.exec(u"INSERT INTO T (A,B) VALUES (1,'x')"_s);
    const auto write = [&](int a, const QString &b) {
        c.execShapedAlong(u"INSERT INTO T (A,B) VALUES ('%1','%2')"_s.arg(a).arg(b));
    };
    try {
        DbTransaction tx(c);
        if (first == "refused"_L1)
            c.execAlong(u"INSERT INTO T (A,B) VALUES (1,'again')"_s);
        write(2, u"two"_s);
        if (first != "rollback"_L1)
            tx.commit();
    } catch (const DbError &e) {
        QCOMPARE(first, u"refused"_s);
        QCOMPARE(e.fault(), DbError::Fault::Unique);
    }
    for (int a : {3, 4}) {
        DbTransaction tx(c);
        write(a, u"y"_s);
        tx.commit();
    }
    QStringList rows{u"1=x"_s, u"3=y"_s, u"4=y"_s};
    if (first == "commit"_L1)
        rows.insert(1, u"2=two"_s);
    QCOMPARE(db.rows(), rows);
    if (kind == DbKind::Server) // prepared once, its runs only executed
        QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM pg_prepared_statements WHERE statement LIKE "
                          "'%INSERT INTO T%'"_s)
                     .toInt(),
                 1);
}

// Stored dates are read without the format parser where they have its form; every text gives
// what the format parser gives.
void tst_SqlConnection::storedDatesReadAsTheirFormatReadsThem()
{
    const QString format = u"yyyy-MM-dd"_s;
    const QString moment = u"yyyy-MM-dd HH:mm:ss"_s;
    for (const QString &text :
         {u"2025-03-07"_s, u"2024-02-29"_s, u"2025-02-29"_s, u"2025-13-01"_s, u"0000-01-01"_s,
          u"2025-3-07"_s, u"2025/03/07"_s, u"2025-03-07 10:20:30"_s, u"2025-03-07 10:20:30.456"_s,
          u"2025-03-07T10:20:30"_s, u"2025-03-07 25:20:30"_s, u"2025-03-07 10:61:30"_s,
          u"2025-03-07 1a:20:30"_s, u"abcd-ef-gh"_s, u""_s}) {
        QDateTime expected;
        if (text.size() <= 10) {
            expected = QDate::fromString(text, format).startOfDay();
        } else {
            expected = QDateTime::fromString(text.left(19), moment);
            if (!expected.isValid())
                expected = QDateTime::fromString(text, Qt::ISODateWithMs);
        }
        QCOMPARE(SqlConnection::fromStored(text, ColumnType::Date).toDate(),
                 QDate::fromString(text.left(10), format));
        QVERIFY2(SqlConnection::fromStored(text, ColumnType::DateTime).toDateTime() == expected,
                 qPrintable(text));
    }
}

void tst_SqlConnection::raisedRefusalShowsItsOwnText_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("text");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + QLatin1Char(' ');
        QTest::newRow(qPrintable(e + "plain")) << k << u"10 dan fazla satir silinemez"_s;
        QTest::newRow(qPrintable(e + "with a colon")) << k << u"Kilitli dönem: 2024/01 kapalı"_s;
    }
}

// A refusal the system raises in a trigger reaches the user as its own text alone, on both
// kinds; the engine's whole text (context, code) stays the detail for the log.
void tst_SqlConnection::raisedRefusalShowsItsOwnText()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, text);
    Db db(kind);
    insert(db.c, 1, u"bir"_s);
    if (kind == DbKind::File) {
        db.c.exec(u"CREATE TRIGGER T_NO_DELETE BEFORE DELETE ON T BEGIN SELECT RAISE(ABORT, "_s +
                  SqlDialect::quote(text) + u"); END"_s);
    } else {
        db.c.exec(u"CREATE FUNCTION t_no_delete() RETURNS trigger LANGUAGE plpgsql AS $$ "
                  "BEGIN RAISE EXCEPTION "_s +
                  SqlDialect::quote(QString(text).replace(u"%"_s, u"%%"_s)) + u"; END $$"_s);
        db.c.exec(u"CREATE TRIGGER t_no_delete BEFORE DELETE ON t FOR EACH ROW EXECUTE "
                  "FUNCTION t_no_delete()"_s);
    }
    for (const bool bound : {false, true}) {
        try {
            if (bound)
                db.c.exec(u"DELETE FROM T WHERE A = ?"_s, {1});
            else
                db.c.exec(u"DELETE FROM T"_s);
            QFAIL("the trigger did not refuse the delete");
        } catch (const DbError &e) {
            QCOMPARE(e.message(), text);
            QCOMPARE(e.fault(), DbError::Fault::Raised);
            QVERIFY2(e.engineText().contains(text), qPrintable(e.engineText()));
        }
    }
    QCOMPARE(db.rows(), QStringList{u"1=bir"_s});
}

void tst_SqlConnection::quotedTextStaysOneValue_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("text");
    const QString texts[] = {u"O'Brien"_s, u"\\' OR 1=1 --"_s, u"\\');DELETE FROM T--"_s,
                             u"\\\\'\\'"_s};
    for (DbKind kind : {DbKind::File, DbKind::Server})
        for (const QString &t : texts)
            QTest::newRow(qPrintable(TestDb::engineName(kind) + QLatin1Char(' ') + t)) << kind << t;
}

// A text a user typed, written into a statement quoted by the dialect, is that one value
// again, also where the server's database reads a backslash as an escape by its own setting.
void tst_SqlConnection::quotedTextStaysOneValue()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, text);
    Db db(kind);
    db.c.exec(u"INSERT INTO T (A, B) VALUES (1, 'bir')"_s);
    if (kind == DbKind::Server) {
        const SqlDialect &d = db.c.dialect();
        db.c.exec(u"ALTER DATABASE "_s +
                  d.quoteIdentifier(d.databaseName(db.c.settings().database)) +
                  u" SET standard_conforming_strings = off"_s);
        db.c.close();
        db.c.open();
    }
    db.c.exec(u"INSERT INTO T (A, B) VALUES (2, "_s + SqlDialect::quote(text) + u")"_s);
    QCOMPARE(db.rows(), QStringList({u"1=bir"_s, u"2="_s + text}));
    QCOMPARE(db.c.scalar(u"SELECT COUNT(*) FROM T WHERE B = "_s + SqlDialect::quote(text)).toInt(),
             1);
}

QTEST_GUILESS_MAIN(tst_SqlConnection)
#include "tst_sqlconnection.moc"
