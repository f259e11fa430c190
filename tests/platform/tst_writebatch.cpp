// The write batch on both kinds: writes that wait for the next statement on the server and
// run at once on the file kind, in the order written also where one of them has to go bound,
// rows of one statement, and a refused write that leaves nothing of its transaction.
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "TestDb.h"
#include "db/SqlConnection.h"
#include "db/WriteBatch.h"

using namespace Qt::StringLiterals;

class tst_WriteBatch : public QObject
{
    Q_OBJECT
private slots:
    void writesGoInTheirOrder_data() { TestDb::addEngineRows(); }
    void writesGoInTheirOrder();
    void refusedWriteLeavesNothing_data();
    void refusedWriteLeavesNothing();
    void readsRunAgain_data() { TestDb::addEngineRows(); }
    void readsRunAgain();
};

namespace {

struct Db
{
    explicit Db(DbKind kind)
    {
        c.setSettings(TestDb::newEmptyDatabase(kind, dir.path() + u"/x.db"_s));
        c.open();
        c.exec(u"CREATE TABLE T (A INTEGER PRIMARY KEY, B VARCHAR(20), C %1)"_s.arg(
            c.dialect().columnTypeName(ColumnType::Money, 0)));
    }
    ~Db()
    {
        const ConnectionSettings s = c.settings();
        c.close();
        TestDb::dropDatabase(s);
    }
    // The rows of T, "A=B:C" each.
    QStringList rows()
    {
        QStringList out;
        QSqlQuery q = c.exec(u"SELECT A, B, C FROM T ORDER BY A"_s);
        // A null shows as nothing (a null number would read as 0).
        const auto text = [&q](int i) {
            return q.value(i).isNull() ? QString() : q.value(i).toString();
        };
        while (q.next())
            out << u"%1=%2:%3"_s.arg(text(0), text(1), text(2));
        return out;
    }
    QTemporaryDir dir;
    SqlConnection c;
};

} // namespace

void tst_WriteBatch::writesGoInTheirOrder()
{
    QFETCH(DbKind, kind);
    Db db(kind);
    SqlConnection &c = db.c;
    WriteBatch batch(c);
    const bool server = kind == DbKind::Server;
    {
        DbTransaction tx(c);
        const quint64 before = c.statementsSent();
        batch.write(u"INSERT INTO [T] (A,B,C) VALUES (?,?,?)"_s, {1, u"it's ?"_s, 12.5});
        batch.writeAgain(u"INSERT INTO T (A,B,C) VALUES (?,?,?)"_s, {2, u"iki"_s, -0.25});
        batch.writeAgain(u"INSERT INTO T (A,B,C) VALUES (?,?,?)"_s, {3, u"üç"_s, 3});
        batch.writeRows(u"T"_s, {u"A"_s, u"B"_s}, {4, u"dört"_s, 5, QVariant()});
        // On the server nothing went yet: all of it, the transaction's start first, goes
        // with the next statement. The file kind ran each at once.
        if (server)
            QCOMPARE(c.statementsSent(), before);
        else
            QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM T"_s).toInt(), 5);
        // A text with a backslash has no literal: it goes bound, after what waits.
        batch.write(u"UPDATE T SET B = ? WHERE A = ?"_s, {u"a\\b"_s, 1});
        batch.writeRows(u"T"_s, {u"A"_s, u"B"_s}, {6, u"c\\d"_s});
        batch.write(u"UPDATE T SET C = C * 2 WHERE A >= ?"_s, {2});
        tx.commit();
    }
    QCOMPARE(db.rows(), QStringList({u"1=a\\b:12.5"_s, u"2=iki:-0.5"_s, u"3=üç:6"_s, u"4=dört:"_s,
                                     u"5=:"_s, u"6=c\\d:"_s}));
    // Outside a transaction a write the server keeps waiting goes with the next read.
    batch.write(u"DELETE FROM T WHERE A = ?"_s, {6});
    batch.send();
    QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM T"_s).toInt(), 5);
}

void tst_WriteBatch::refusedWriteLeavesNothing_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<int>("road"); // how the refused write goes
    const char *roads[] = {"write", "write again", "rows", "bound"};
    for (DbKind kind : {DbKind::File, DbKind::Server})
        for (int road = 0; road < 4; ++road)
            QTest::newRow(
                qPrintable(TestDb::engineName(kind) + u" "_s + QLatin1String(roads[road])))
                << kind << road;
}

void tst_WriteBatch::refusedWriteLeavesNothing()
{
    // The key 1 is taken: the write is refused at once (file kind) or with a later statement,
    // at the latest the COMMIT (server); either way none of the transaction's rows stay.
    QFETCH(DbKind, kind);
    QFETCH(int, road);
    Db db(kind);
    SqlConnection &c = db.c;
    c.exec(u"INSERT INTO T (A,B) VALUES (1,'var')"_s);
    WriteBatch batch(c);
    const QString insert = u"INSERT INTO T (A,B) VALUES (?,?)"_s;
    bool refused = false;
    try {
        DbTransaction tx(c);
        batch.write(insert, {2, u"önce"_s});
        switch (road) {
        case 0: batch.write(insert, {1, u"aynı"_s}); break;
        case 1: batch.writeAgain(insert, {1, u"aynı"_s}); break;
        case 2: batch.writeRows(u"T"_s, {u"A"_s, u"B"_s}, {3, u"x"_s, 1, u"y"_s}); break;
        case 3: batch.write(insert, {1, u"a\\b"_s}); break;
        }
        batch.write(insert, {4, u"sonra"_s});
        tx.commit();
    } catch (const DbError &e) {
        refused = true;
        QVERIFY(e.fault() != DbError::Fault::None);
    }
    QVERIFY(refused);
    QCOMPARE(c.transactionDepth(), 0);
    QCOMPARE(db.rows(), QStringList({u"1=var:"_s}));
    // The connection goes on.
    batch.write(insert, {2, u"yeni"_s});
    batch.send();
    QCOMPARE(db.rows(), QStringList({u"1=var:"_s, u"2=yeni:"_s}));
}

void tst_WriteBatch::readsRunAgain()
{
    QFETCH(DbKind, kind);
    Db db(kind);
    SqlConnection &c = db.c;
    WriteBatch batch(c);
    for (int a = 1; a <= 3; ++a)
        batch.write(u"INSERT INTO T (A,B,C) VALUES (?,?,?)"_s, {a, u"'%1'"_s.arg(a), a * 1.5});
    // A bound read, prepared once: the first run sends what waits, the prepare and the run.
    const auto bound = [&](int a) {
        QSqlQuery q = batch.again(u"SELECT B FROM T WHERE A = ?"_s, {a});
        const QString b = q.next() ? q.value(0).toString() : QString();
        q.finish();
        return b;
    };
    QCOMPARE(bound(1), u"'1'"_s);
    quint64 before = c.statementsSent();
    QCOMPARE(bound(3), u"'3'"_s);
    QCOMPARE(bound(9), QString());
    QCOMPARE(c.statementsSent() - before, quint64(2));
    // A read that differs only in its quoted values: one statement a run once prepared.
    const auto shaped = [&](const QString &b) {
        QSqlQuery q = batch.again(u"SELECT SUM(C) FROM T WHERE B >= "_s + SqlDialect::quote(b));
        return q.next() ? q.value(0).toDouble() : -1;
    };
    QCOMPARE(shaped(u"'2'"_s), 2 * 1.5 + 3 * 1.5);
    before = c.statementsSent();
    QCOMPARE(shaped(u"'3'"_s), 3 * 1.5);
    QCOMPARE(c.statementsSent() - before, quint64(1));
    QCOMPARE(batch.now(u"SELECT COUNT(*) FROM T WHERE B LIKE ?"_s, {u"'%"_s}).next(), true);
}

QTEST_GUILESS_MAIN(tst_WriteBatch)
#include "tst_writebatch.moc"
