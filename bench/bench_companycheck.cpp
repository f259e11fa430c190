// The company file's check before the start opens it, on companies of 200,000 and 2,000,000
// voucher lines (file kind; the server kind has no file to check), next to the bare open it
// adds to: the header, a read-only connection and the list of tables, written by hand. Beside
// them, written bare as well, the three ways to read every page: the page walk the start runs
// (every page of every table and index, through the engine's page table "dbstat"), the
// engine's quick check (which also checks every row) and its full check (which also matches
// every index entry to its row); then the program's check and the whole start of the shared
// data module on that company. Each figure is the best of a few runs taken in turns (so the
// first start, which writes the settings it reads, is not the one shown), with this thread's
// CPU time beside it; the file is warm in the page cache, as it is for the second and later
// starts of a day.
//
//   bench_companycheck [lines...]
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <vector>

#include "BenchTiming.h"
#include "TestDb.h"
#include "VoucherVolume.h"
#include "schema/LedgerCoreSchema.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kRuns = 3;

// The calling thread's CPU time in milliseconds: the check runs in it, and this figure moves
// less than the wall time with other work on the machine.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// A read-only connection reading the tables' names and, when asked, running a check over
// every page: the bare open, and the bare open with each check.
qint64 bareOpen(const QString &path, const QString &check)
{
    QElapsedTimer clock;
    clock.start();
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        if (!f.read(100).startsWith(QByteArrayLiteral("SQLite format 3")))
            std::printf("not a database: %s\n", qPrintable(path));
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"bench_check"_s);
        db.setDatabaseName(path);
        db.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
        db.open();
        QSqlQuery q(db);
        q.exec(u"SELECT upper(name) FROM sqlite_master WHERE type = 'table'"_s);
        int tables = 0;
        while (q.next())
            ++tables;
        if (!check.isEmpty()) {
            q.exec(check);
            if (!q.next() || q.value(0).toString() != "ok"_L1)
                std::printf("%s did not say ok\n", qPrintable(check));
        }
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(u"bench_check"_s);
    return clock.elapsed();
}

qint64 programCheck(const QString &path)
{
    QElapsedTimer clock;
    clock.start();
    const QString problem = TFSDM::CompanyFileProblem(path);
    if (!problem.isEmpty())
        std::printf("refused: %s\n", qPrintable(problem));
    return clock.elapsed();
}

qint64 programStart()
{
    QElapsedTimer clock;
    clock.start();
    TFSDM sdm;
    sdm.Create();
    if (!sdm.DatabaseAvailable)
        std::printf("the start did not open the company\n");
    return clock.elapsed();
}

void run(int lines)
{
    TestCompany co(DbKind::File);
    const QString path = co.settings().filePath;
    QElapsedTimer made;
    made.start();
    {
        SqlConnection db;
        db.setSettings(co.settings());
        db.open();
        VoucherVolume::fill(db, lines / 2);
        db.exec(u"INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES "
                "('OMK ','Sistem','Ini Config e Aktarıldı','1')"_s);
        db.exec(u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
    }
    const qint64 fillMs = made.elapsed();

    struct Figure
    {
        const char *name;
        std::function<qint64()> run;
        qint64 best = -1;
        double bestCpu = -1;
    };
    std::vector<Figure> figures{
        {"bare open (header, tables)", [&] { return bareOpen(path, QString()); }},
        {"bare open + quick_check", [&] { return bareOpen(path, u"PRAGMA quick_check(1)"_s); }},
        {"bare open + page walk",
         [&] {
             return bareOpen(path, u"SELECT CASE WHEN min(CASE WHEN pagetype = 'corrupted' "
                                   "THEN pageno END) IS NULL THEN 'ok' END FROM dbstat"_s);
         }},
        {"bare open + integrity_check",
         [&] { return bareOpen(path, u"PRAGMA integrity_check(1)"_s); }},
        {"the program's file check", [&] { return programCheck(path); }},
        {"the shared data module's start", [&] { return programStart(); }},
    };
    for (int r = 0; r < kRuns; ++r)
        for (Figure &f : figures) {
            const double cpu = threadCpuMs();
            const qint64 ms = f.run();
            const double cpuMs = threadCpuMs() - cpu;
            if (f.best < 0 || ms < f.best)
                f.best = ms;
            if (f.bestCpu < 0 || cpuMs < f.bestCpu)
                f.bestCpu = cpuMs;
        }
    std::printf("sqlite  %d voucher lines, file %.0f MB (made in %.1f s)\n", lines,
                QFileInfo(path).size() / 1048576.0, fillMs / 1000.0);
    const double bare = std::max<qint64>(figures.front().best, 1);
    for (const Figure &f : figures)
        std::printf("  %-32s %6lld ms  %6.1f x the bare open  (CPU %6.0f ms)\n", f.name, f.best,
                    f.best / bare, f.bestCpu);
    // The table holds the program's two figures, each beside the bare open and beside the bare
    // open with the page walk, the same work the start chooses to do; the engine's other checks
    // are shown above only for comparison.
    const double walk = std::max<qint64>(figures[2].best, 1);
    for (const Figure &f : figures) {
        if (std::strncmp(f.name, "the ", 4) != 0)
            continue;
        BenchTiming::reportRatio(
            DbKind::File, u"%1 lines: %2 / bare open"_s.arg(lines).arg(QLatin1String(f.name)),
            f.best / bare);
        BenchTiming::reportRatio(
            DbKind::File,
            u"%1 lines: %2 / bare open + page walk"_s.arg(lines).arg(QLatin1String(f.name)),
            f.best / walk);
    }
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
        sizes = {200000, 2000000};
    for (int lines : sizes)
        run(lines);
    return 0;
}
