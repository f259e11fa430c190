// The trial balance on companies of 200,000, 1,000,000 and 2,000,000 lines (OMK_BENCH_LINES:
// that one size), on both kinds (OMK_BENCH_KIND: one of them), over the books' chart of 2,000
// accounts (BookVolume.h):
// - the window's "Mizanı &Hazırla" beside the bare GROUP BY of the lines read to its end, and
//   beside the window's dataset opened on the statement that rolls the chart up in the engine;
// - the whole process: this program started again to open the company as the program does
//   (the shared data module's start), make the trial balance the window makes and print every
//   account's row, beside the command-line client (sqlite3, psql) printing the bare GROUP BY,
//   and beside ledger-cli printing the balance of the same lines from a journal file (left out
//   when `ledger` is not installed), and the same process only starting and closing. The
//   classes' balances of the three outputs are compared.
// The works are run in turn, seven times (the processes three times at 1,000,000 lines and
// more), and each ratio is the median of the run-by-run ratios. OMK_BENCH_CALLGRIND=1 also
// counts, under callgrind, the instructions of the window's run, of the dataset on the
// statement and of the bare GROUP BY, each in a process of its own, and of the whole processes
// of the trial balance and of only starting and closing (=2 keeps their profiles in the
// temporary folder, bench_trialbalance.callgrind.*).
#include <QApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStandardPaths>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

#include "AllSubsystems.h"
#include "BenchTiming.h"
#include "BookVolume.h"
#include "TFSDM.h"
#include "TestDb.h"
#include "books/TFMizan.h"
#include "books/TrialBalance.h"
#include "data/TDDSet.h"
#include "schema/LedgerChartSchema.h"
#include "schema/LedgerLockSchema.h"
#include "schema/LedgerSchema.h"

using namespace Qt::StringLiterals;

namespace {

const QString kBareSql = u"SELECT HESAPID, SUM(BORC), SUM(ALACAK) FROM HESAPISL GROUP BY HESAPID"_s;

// Works run in turn, A B C A B C ..., so that the machine's drift weighs on each alike: the
// median of each work's times, and of each work's time over the first one's run by run.
struct Interleaved
{
    QVector<qint64> medians;
    QVector<double> ratios; // over the first work; ratios[0] is 1
};

double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

Interleaved interleaved(int runs, const QList<std::function<qint64()>> &works)
{
    QVector<QVector<double>> times(works.size()), ratios(works.size());
    for (int i = 0; i < runs; ++i) {
        QVector<double> round;
        for (const auto &work : works)
            round << double(work());
        for (int w = 0; w < works.size(); ++w) {
            times[w] << round.at(w);
            ratios[w] << (round.at(0) > 0 ? round.at(w) / round.at(0) : 0);
        }
    }
    Interleaved out;
    for (int w = 0; w < works.size(); ++w) {
        out.medians << qint64(median(times.at(w)));
        out.ratios << median(ratios.at(w));
    }
    return out;
}

qint64 elapsedNs(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed();
}

// The works a child process does once (the names are what callgrind collects under).
[[gnu::noinline]] int bareGroupBy(TFSDM &sdm)
{
    QSqlQuery q = sdm.DB.exec(kBareSql);
    int rows = 0;
    while (q.next())
        rows += q.value(1).isValid() && q.value(2).isValid() ? 1 : 0;
    return rows;
}

[[gnu::noinline]] int statementDataset(TFSDM &sdm)
{
    TDDSet ds;
    ds.SetConnection(&sdm.DB);
    ds.CommandText = TrialBalance::Query(sdm.DB.dialect(), TrialBalance::Request());
    ds.Open();
    return ds.RecordCount();
}

[[gnu::noinline]] int windowRun(TFMizan &window)
{
    window.Prepare();
    return window.tMizan.RecordCount();
}

// The child: the shared data module's start on the company of OMK_HOME, then the work once;
// "print" writes the trial balance's rows.
int child(const QString &mode)
{
    TFSDM sdm;
    sdm.Create();
    if (mode == "start"_L1)
        return 0;
    if (mode == "bare"_L1)
        return bareGroupBy(sdm) > 0 ? 0 : 1;
    if (mode == "statement"_L1)
        return statementDataset(sdm) > 0 ? 0 : 1;
    if (mode == "window"_L1) {
        TFMizan window;
        return windowRun(window) > 0 ? 0 : 1;
    }
    TDDSet ds;
    ds.SetConnection(&sdm.DB);
    TrialBalance::Open(ds, sdm.DB, TrialBalance::Request());
    const int code = ds.FieldIndex(u"KODU"_s);
    const int debit = ds.FieldIndex(u"TBORC"_s), credit = ds.FieldIndex(u"TALACAK"_s);
    const int debitBalance = ds.FieldIndex(u"TBORCB"_s);
    const int creditBalance = ds.FieldIndex(u"TALACAKB"_s);
    for (int r = 0; r < ds.FetchedCount(); ++r)
        std::printf("%s %.2f %.2f %.2f %.2f\n", qPrintable(ds.ValueAt(r, code).toString()),
                    ds.ValueAt(r, debit).toDouble(), ds.ValueAt(r, credit).toDouble(),
                    ds.ValueAt(r, debitBalance).toDouble(),
                    ds.ValueAt(r, creditBalance).toDouble());
    return 0;
}

struct Run
{
    qint64 ns = 0;
    QByteArray out;
    bool ok = false;
};

Run runProcess(const QString &program, const QStringList &args)
{
    Run r;
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    p.waitForFinished(-1);
    r.out = p.readAllStandardOutput();
    r.ns = t.nsecsElapsed();
    r.ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!r.ok)
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program),
                     p.readAllStandardError().left(400).constData());
    return r;
}

// The instructions callgrind counts in the function (a pattern) of a child run; with no
// function, in the whole child from its first instruction, the loader's included.
qint64 instructions(const QString &mode, const QString &function = QString())
{
    // Valgrind cannot read this build's split debug information; the symbols are enough to
    // collect by function, so it runs a copy without the debug information.
    const QString program = QDir::temp().filePath(u"bench_trialbalance.symbols"_s);
    if (!QFile::exists(program))
        QProcess::execute(u"objcopy"_s,
                          {u"--strip-debug"_s, QCoreApplication::applicationFilePath(), program});
    QProcess p;
    const QString out = QDir::temp().filePath(u"bench_trialbalance.callgrind.%1"_s.arg(mode));
    QStringList collect{u"--collect-atstart=yes"_s};
    if (!function.isEmpty())
        collect = QStringList{u"--collect-atstart=no"_s, u"--toggle-collect="_s + function};
    p.start(u"valgrind"_s,
            QStringList{u"--tool=callgrind"_s} + collect +
                QStringList{u"--callgrind-out-file="_s + out, program, u"--child"_s, mode});
    p.waitForFinished(-1);
    if (qEnvironmentVariableIntValue("OMK_BENCH_CALLGRIND") != 2)
        QFile::remove(out);
    const QString log = QString::fromUtf8(p.readAllStandardError());
    const QRegularExpressionMatch m = QRegularExpression(u"Collected : (\\d+)"_s).match(log);
    if (!m.hasMatch())
        std::fprintf(stderr, "callgrind of %s: %s\n", qPrintable(mode), qPrintable(log.right(600)));
    return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

// The class (the first character of the code) of each account id.
QString classOf(const BookVolume::Chart &chart, qint64 id)
{
    return chart.codes.value(int(id) - 1).left(1);
}

// Balances (debit minus credit) by class, in kuruş, of the three outputs.
QHash<QString, qint64> classesOfTrialBalance(const QByteArray &out)
{
    QHash<QString, qint64> classes;
    for (const QByteArray &line : out.split('\n')) {
        const QList<QByteArray> cells = line.split(' ');
        if (cells.size() == 5 && cells.at(0).size() == 1)
            classes[QString::fromLatin1(cells.at(0))] =
                std::llround((cells.at(1).toDouble() - cells.at(2).toDouble()) * 100);
    }
    return classes;
}

QHash<QString, qint64> classesOfBareSums(const BookVolume::Chart &chart, const QByteArray &out)
{
    QHash<QString, double> sums;
    for (const QByteArray &line : out.split('\n')) {
        const QList<QByteArray> cells = line.split('|');
        if (cells.size() == 3)
            sums[classOf(chart, cells.at(0).toLongLong())] +=
                cells.at(1).toDouble() - cells.at(2).toDouble();
    }
    QHash<QString, qint64> classes;
    for (auto it = sums.cbegin(); it != sums.cend(); ++it)
        classes.insert(it.key(), std::llround(it.value() * 100));
    return classes;
}

QHash<QString, qint64> classesOfLedger(const QByteArray &out)
{
    QHash<QString, qint64> classes;
    for (const QByteArray &line : out.split('\n')) {
        const QList<QByteArray> cells = line.simplified().split(' ');
        if (cells.size() == 2)
            classes[QString::fromLatin1(cells.at(1))] = std::llround(cells.at(0).toDouble() * 100);
    }
    return classes;
}

QString classesText(const QHash<QString, qint64> &classes)
{
    QStringList keys = classes.keys();
    keys.sort();
    QStringList out;
    for (const QString &k : keys)
        out << k + QLatin1Char('=') + QString::number(double(classes.value(k)) / 100, 'f', 2);
    return out.join(u' ');
}

// The same lines as a ledger-cli journal: a transaction a voucher, each account under its
// ancestors ("1:10:100:100.01:100.01.001"), so that its balance rolls them up as the chart does.
void writeLedgerJournal(const BookVolume::Chart &chart, int lines, const QString &path)
{
    QVector<QByteArray> names(chart.codes.size());
    QHash<QString, int> byCode;
    for (int i = 0; i < chart.codes.size(); ++i)
        byCode.insert(chart.codes.at(i), i);
    for (int i = 0; i < chart.codes.size(); ++i) {
        const QString &code = chart.codes.at(i);
        QStringList path;
        for (int n = 1; n <= code.size(); ++n) {
            const QString head = code.left(n);
            if (head.contains(u'.') && n < code.size() && code.at(n) != u'.')
                continue;
            if (byCode.contains(head))
                path << head;
        }
        names[i] = path.join(u':').toLatin1();
    }
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QByteArray text;
    for (int line = 0; line < lines; ++line) {
        const int voucher = BookVolume::voucherOf(line);
        if (line % BookVolume::kLinesPerVoucher == 0)
            text += (line ? "\n" : "") +
                    BookVolume::dateOf(voucher).toString(u"yyyy/MM/dd"_s).toLatin1() + ' ' +
                    QByteArray::number(voucher) + '\n';
        const double a = BookVolume::amountOf(line);
        text += "    " + names.at(BookVolume::accountOf(chart, line) - 1) + "  " +
                QByteArray::number(BookVolume::isDebit(line) ? a : -a, 'f', 2) + '\n';
        if (text.size() > (1 << 20)) {
            f.write(text);
            text.clear();
        }
    }
    f.write(text);
}

QString linesText(int lines)
{
    return QLocale(QLocale::English).toString(lines);
}

void run(DbKind kind, int lines)
{
    const char *engine = kind == DbKind::File ? "sqlite" : "postgres";
    const QString size = linesText(lines);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    const BookVolume::Chart chart = BookVolume::makeChart();
    QElapsedTimer built;
    built.start();
    {
        DbTransaction tx(sdm.DB);
        BookVolume::fill(sdm.DB, chart, lines);
        tx.commit();
    }
    sdm.DB.exec(u"ANALYZE"_s);
    std::printf("%s, %s lines: company written in %lld ms\n", engine, qPrintable(size),
                (long long)built.elapsed());
    std::fflush(stdout);

    // In this process: the window beside the bare GROUP BY and the dataset on the statement.
    TFMizan window;
    int rows = 0;
    const Interleaved inside =
        interleaved(7, {[&] { return elapsedNs([&] { bareGroupBy(sdm); }); },
                        [&] { return elapsedNs([&] { statementDataset(sdm); }); },
                        [&] { return elapsedNs([&] { rows = windowRun(window); }); }});
    const qint64 bare = inside.medians.at(0), statement = inside.medians.at(1),
                 prepared = inside.medians.at(2);
    using BenchTiming::ratio;
    std::printf("%s, %s lines: trial balance window of %d rows %.1f ms, bare GROUP BY %.1f ms: "
                "ratio %.2f; the dataset on the statement rolling the chart up %.1f ms: ratio "
                "%.2f (run by run, medians of seven)\n",
                engine, qPrintable(size), rows, prepared / 1e6, bare / 1e6, inside.ratios.at(2),
                statement / 1e6, inside.ratios.at(1));
    BenchTiming::reportRatio(kind, u"trial balance window / bare GROUP BY, %1 lines"_s.arg(size),
                             inside.ratios.at(2));
    BenchTiming::reportRatio(
        kind, u"trial balance window / dataset on the roll-up statement, %1 lines"_s.arg(size),
        inside.ratios.at(2) / inside.ratios.at(1));
    std::fflush(stdout);
    window.close();

    // The whole processes, on the company closed as the program closes it.
    const QString company = kind == DbKind::File ? co.settings().filePath : QString();
    const QString database = co.settings().database;
    co.closeSdm();
    if (qEnvironmentVariableIntValue("OMK_BENCH_CALLGRIND") > 0) {
        const qint64 windowIns = instructions(u"window"_s, u"*windowRun*"_s);
        const qint64 statementIns = instructions(u"statement"_s, u"*statementDataset*"_s);
        const qint64 bareIns = instructions(u"bare"_s, u"*bareGroupBy*"_s);
        // On the server the engine's own work is not in this process: there the counts are
        // the program's side alone, not a figure of the whole work.
        std::printf("%s, %s lines: instructions (callgrind%s): window %lld, dataset on the "
                    "statement %lld, bare GROUP BY %lld: window / bare %.2f, statement / bare "
                    "%.2f\n",
                    engine, qPrintable(size), kind == DbKind::Server ? ", this side only" : "",
                    (long long)windowIns, (long long)statementIns, (long long)bareIns,
                    ratio(windowIns, bareIns), ratio(statementIns, bareIns));
        if (kind == DbKind::File)
            BenchTiming::reportRatio(
                kind, u"trial balance window / bare GROUP BY, %1 lines, instructions"_s.arg(size),
                ratio(windowIns, bareIns));
        const qint64 printIns = instructions(u"print"_s);
        const qint64 startIns = instructions(u"start"_s);
        std::printf("%s, %s lines: instructions (callgrind%s): the whole process of the trial "
                    "balance %lld, the same process only starting and closing %lld\n",
                    engine, qPrintable(size), kind == DbKind::Server ? ", this side only" : "",
                    (long long)printIns, (long long)startIns);
        std::fflush(stdout);
    }

    const bool ledgerInstalled = !QStandardPaths::findExecutable(u"ledger"_s).isEmpty();
    const QString journal = co.path(u"books.ledger"_s);
    if (ledgerInstalled)
        writeLedgerJournal(chart, lines, journal);
    Run ours, client, ledger, start;
    QList<std::function<qint64()>> processes{
        [&] {
            ours = runProcess(QCoreApplication::applicationFilePath(), {u"--child"_s, u"print"_s});
            return ours.ns;
        },
        [&] {
            client = kind == DbKind::File
                         ? runProcess(u"sqlite3"_s, {company, kBareSql})
                         : runProcess(u"psql"_s,
                                      {u"-X"_s, u"-A"_s, u"-t"_s, u"-h"_s, co.settings().host,
                                       u"-p"_s, QString::number(co.settings().port), u"-U"_s,
                                       co.settings().user, u"-d"_s, database, u"-c"_s, kBareSql});
            return client.ns;
        },
        [&] {
            start = runProcess(QCoreApplication::applicationFilePath(), {u"--child"_s, u"start"_s});
            return start.ns;
        }};
    if (ledgerInstalled)
        processes << [&] {
            ledger = runProcess(u"ledger"_s, {u"-f"_s, journal, u"balance"_s});
            return ledger.ns;
        };
    const Interleaved whole = interleaved(lines >= 1000000 ? 3 : 7, processes);
    const QHash<QString, qint64> ourClasses = classesOfTrialBalance(ours.out);
    const QHash<QString, qint64> clientClasses = classesOfBareSums(chart, client.out);
    std::printf("%s, %s lines: trial balance as a whole process %.1f ms (%d bytes; the same "
                "process only starting and closing %.1f ms), the client's bare GROUP BY %.1f ms: "
                "ratio %.2f; classes %s, %s by the client\n",
                engine, qPrintable(size), whole.medians.at(0) / 1e6, int(ours.out.size()),
                whole.medians.at(2) / 1e6, whole.medians.at(1) / 1e6, 1 / whole.ratios.at(1),
                qPrintable(classesText(ourClasses)),
                ourClasses == clientClasses ? "the same" : "OTHER");
    BenchTiming::reportRatio(
        kind, u"trial balance process / client's bare GROUP BY, %1 lines"_s.arg(size),
        1 / whole.ratios.at(1));
    if (!ledgerInstalled) {
        std::printf("%s, %s lines: ledger-cli is not installed: left out\n", engine,
                    qPrintable(size));
        std::fflush(stdout);
        return;
    }
    const Run ledgerClasses = runProcess(
        u"ledger"_s, {u"-f"_s, journal, u"balance"_s, u"--depth"_s, u"1"_s, u"--no-total"_s});
    const QHash<QString, qint64> theirs = classesOfLedger(ledgerClasses.out);
    std::printf("%s, %s lines: ledger-cli balance %.1f ms: the trial balance process %.1fx "
                "faster; classes %s by ledger-cli\n",
                engine, qPrintable(size), whole.medians.at(3) / 1e6, whole.ratios.at(3),
                theirs == ourClasses ? "the same" : qPrintable(u"OTHER: "_s + classesText(theirs)));
    BenchTiming::reportRatio(kind, u"trial balance process / ledger-cli, %1 lines"_s.arg(size),
                             1 / whole.ratios.at(3));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QFile::remove(QDir::temp().filePath(u"bench_trialbalance.symbols"_s));
    // The printing child is the process a command-line trial balance of ours would be: no
    // windows, so no graphical application (whose fonts alone cost it more than its work).
    const bool printing = argc == 3 && qstrcmp(argv[1], "--child") == 0 &&
                          (qstrcmp(argv[2], "print") == 0 || qstrcmp(argv[2], "start") == 0);
    std::unique_ptr<QCoreApplication> app;
    if (printing)
        app = std::make_unique<QCoreApplication>(argc, argv);
    else
        app = std::make_unique<QApplication>(argc, argv);
    registerCompanySchema();
    registerLedgerSchema();
    registerLedgerLockSchema();
    registerLedgerChartSchema();
    if (argc == 3 && qstrcmp(argv[1], "--child") == 0)
        return child(QString::fromLatin1(argv[2]));
    QVector<int> sizes{200000, 1000000, 2000000};
    if (qEnvironmentVariableIsSet("OMK_BENCH_LINES"))
        sizes = {std::max(BookVolume::kLinesPerVoucher,
                          qEnvironmentVariableIntValue("OMK_BENCH_LINES"))};
    const QByteArray only = qgetenv("OMK_BENCH_KIND");
    for (int lines : sizes) {
        if (only.isEmpty() || only == "sqlite")
            run(DbKind::File, lines);
        if (only.isEmpty() || only == "postgres")
            run(DbKind::Server, lines);
    }
    return 0;
}
