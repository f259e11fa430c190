// The administrator's work on a whole company of 1,000,000 voucher lines (or the sizes given),
// on both kinds, each next to the least the engine must do for it:
// - compacting a file company (the exclusive lock, VACUUM INTO under Bakim/ and the swap)
//   next to a bare VACUUM INTO of the same file;
// - the version upgrade's copy of every common table into a fresh company (rows read on one
//   connection, written on the other, one transaction a table) next to a bare copy inside
//   one engine: INSERT ... SELECT into the attached new file (file kind), CREATE TABLE AS
//   SELECT of every table within the database (server kind, which has no statement between
//   two databases).
//
//   bench_companydb [lines...]
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "BenchTiming.h"
#include "TestDb.h"
#include "VoucherVolume.h"
#include "companydb/CompanyDatabases.h"
#include "db/Schema.h"
#include "schema/LedgerCoreSchema.h"

using namespace Qt::StringLiterals;

namespace {

qint64 timed(const std::function<void()> &f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.elapsed();
}

QStringList commonColumns(SqlConnection &db, const QString &table)
{
    QStringList out;
    for (const QString &c : SchemaBuilder::existingColumns(db, table))
        out << db.dialect().quoteIdentifier(c);
    return out;
}

void compactFigures(TestCompany &co, int lines)
{
    const QString path = co.settings().filePath;
    const QString bare = co.path(u"bare.vacuum"_s);
    const qint64 bareMs = BenchTiming::best(2, [&] {
        QFile::remove(bare);
        SqlConnection db;
        db.setSettings(co.settings());
        db.open();
        db.exec(u"VACUUM INTO "_s + SqlDialect::quote(bare));
    });
    const qint64 compactMs = BenchTiming::best(2, [&] { CompanyDatabases::compactFile(path); });
    std::printf("sqlite    %d lines: compact %lld ms, bare VACUUM INTO %lld ms (%.2f x)\n", lines,
                compactMs, bareMs, BenchTiming::ratio(compactMs, bareMs));
    BenchTiming::reportRatio(DbKind::File, u"%1 lines: compact / bare VACUUM INTO"_s.arg(lines),
                             BenchTiming::ratio(compactMs, bareMs));
}

void upgradeFigures(TestCompany &co, DbKind kind, int lines)
{
    SqlConnection source;
    source.setSettings(co.settings());
    source.open();
    const QStringList tables = CompanyDatabases::userTables(source);

    const ConnectionSettings fresh = TestDb::newCompanyDatabase(kind, co.path(u"DB/NEW.MDB"_s));
    SqlConnection target;
    target.setSettings(fresh);
    target.open();
    const qint64 copyMs =
        timed([&] { CompanyDatabases::copyCommonTables(source, target, {}, {}); });
    target.close();
    TestDb::dropDatabase(fresh);

    qint64 bareMs = 0;
    if (kind == DbKind::File) {
        const ConnectionSettings empty =
            TestDb::newCompanyDatabase(kind, co.path(u"DB/BARE.MDB"_s));
        source.exec(u"ATTACH DATABASE "_s + SqlDialect::quote(empty.filePath) + u" AS bare"_s);
        bareMs = timed([&] {
            for (const QString &t : tables) {
                if (t == "OMK_SCHEMA"_L1)
                    continue;
                const QString cols = commonColumns(source, t).join(u","_s);
                DbTransaction tr(source);
                source.exec(u"INSERT INTO bare.%1 (%2) SELECT %2 FROM main.%1"_s.arg(
                    source.dialect().quoteIdentifier(t), cols));
                tr.commit();
            }
        });
        source.exec(u"DETACH DATABASE bare"_s);
        TestDb::dropDatabase(empty);
    } else {
        bareMs = timed([&] {
            for (const QString &t : tables) {
                DbTransaction tr(source);
                source.exec(u"CREATE TABLE bare_copy AS SELECT * FROM %1"_s.arg(
                    source.dialect().quoteIdentifier(t)));
                tr.rollback();
            }
        });
    }
    const char *engine = kind == DbKind::File ? "sqlite  " : "postgres";
    std::printf("%s  %d lines: upgrade copy %lld ms, bare copy %lld ms (%.2f x)\n", engine, lines,
                copyMs, bareMs, BenchTiming::ratio(copyMs, bareMs));
    BenchTiming::reportRatio(kind, u"%1 lines: upgrade copy / bare copy"_s.arg(lines),
                             BenchTiming::ratio(copyMs, bareMs));
}

void run(DbKind kind, int lines)
{
    TestCompany co(kind);
    {
        SqlConnection db;
        db.setSettings(co.settings());
        db.open();
        VoucherVolume::fill(db, lines / 2);
        if (kind == DbKind::File)
            db.exec(u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
    }
    if (kind == DbKind::File)
        compactFigures(co, lines);
    upgradeFigures(co, kind, lines);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    registerLedgerCoreSchema();
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << QString::fromLocal8Bit(argv[i]).toInt();
    if (sizes.isEmpty())
        sizes = {1000000};
    for (int lines : sizes)
        for (DbKind kind : {DbKind::File, DbKind::Server})
            run(kind, lines);
    return 0;
}
