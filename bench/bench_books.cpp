// The trial balance and the statutory books over a chart of 2,000 accounts and 2,000,000
// voucher lines in 200,000 vouchers of two branches, on both kinds: the trial balance next to
// the bare GROUP BY of the same lines (the ratio is the figure), journal numbering of the
// 200,000 vouchers, the journal book of a branch beside the bare statement of its lines, and
// the peak memory of reading the detailed general ledger forward.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cstdio>

#include "AllSubsystems.h"
#include "BenchTiming.h"
#include "BookVolume.h"
#include "TestDb.h"
#include "books/BookQueries.h"
#include "books/JournalNumbering.h"
#include "books/TrialBalance.h"
#include "schema/LedgerChartSchema.h"
#include "schema/LedgerLockSchema.h"
#include "schema/LedgerSchema.h"

using namespace Qt::StringLiterals;

namespace {

// OMK_BENCH_LINES makes a smaller (or larger) company, ten lines a voucher.
const int kLines = qEnvironmentVariableIsSet("OMK_BENCH_LINES")
                       ? std::max(10, qEnvironmentVariableIntValue("OMK_BENCH_LINES"))
                       : 2000000;
qint64 medianMs(const std::function<void()> &run)
{
    QVector<qint64> times;
    QElapsedTimer t;
    for (int i = 0; i < 3; ++i) {
        t.start();
        run();
        times << t.elapsed();
    }
    std::sort(times.begin(), times.end());
    return times.at(1);
}

long statusKb(const char *key)
{
    QFile f(u"/proc/self/status"_s);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLong();
    return -1;
}

// The plan of a statement (OMK_BENCH_EXPLAIN): the file kind's, or the server's as it ran.
void explain(TFSDM &sdm, const QString &sql)
{
    const bool server = sdm.DB.kind() == DbKind::Server;
    QSqlQuery plan = sdm.DB.exec((server ? u"EXPLAIN ANALYZE "_s : u"EXPLAIN QUERY PLAN "_s) + sql);
    while (plan.next()) {
        QStringList cells;
        for (int i = 0; i < plan.record().count(); ++i)
            cells << plan.value(i).toString();
        std::printf("  %s\n", qPrintable(cells.join(u" | "_s)));
    }
}

void run(DbKind kind)
{
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    QElapsedTimer t;
    t.start();
    {
        DbTransaction tx(sdm.DB);
        BookVolume::fill(sdm.DB, BookVolume::makeChart(), kLines, false);
        tx.commit();
    }
    // A company in use has its statistics (the server's autovacuum, the file's optimize at
    // close).
    sdm.DB.exec(u"ANALYZE"_s);
    const qint64 built = t.elapsed();
    const char *engine = kind == DbKind::File ? "sqlite" : "postgres";

    double bareSum = 0;
    const qint64 bare = medianMs([&] {
        QSqlQuery q =
            sdm.DB.exec(u"SELECT HESAPID, SUM(BORC), SUM(ALACAK) FROM HESAPISL GROUP BY HESAPID"_s);
        bareSum = 0;
        while (q.next())
            bareSum += q.value(1).toDouble() - q.value(2).toDouble();
    });
    const auto trialBalance = [&](const TrialBalance::Request &r, double *classes) {
        QSqlQuery q = sdm.DB.exec(TrialBalance::Query(sdm.DB.dialect(), r));
        *classes = 0;
        int rows = 0;
        while (q.next()) {
            ++rows;
            if (q.value(1).toString().size() == 1)
                *classes += q.value(6).toDouble() - q.value(7).toDouble();
        }
        return rows;
    };
    double classes = 0;
    int rows = 0;
    TrialBalance::Request all;
    if (qEnvironmentVariableIsSet("OMK_BENCH_EXPLAIN"))
        explain(sdm, TrialBalance::Query(sdm.DB.dialect(), all));
    const qint64 tb = medianMs([&] { rows = trialBalance(all, &classes); });
    // The same rows made plainly: the bare GROUP BY, the chart with the columns the trial
    // balance carries, and the roll-up and the balances worked out here. A code hands its
    // sums to each leading part that is a dotless top level or ends where the code has a dot.
    double plainClasses = 0;
    const qint64 plain = medianMs([&] {
        QHash<qint64, std::pair<double, double>> sums;
        QSqlQuery s =
            sdm.DB.exec(u"SELECT HESAPID, SUM(BORC), SUM(ALACAK) FROM HESAPISL GROUP BY HESAPID"_s);
        while (s.next())
            sums.insert(s.value(0).toLongLong(), {s.value(1).toDouble(), s.value(2).toDouble()});
        struct Row
        {
            QString code, name, unit, currency;
            int level = 0;
            double debit = 0, credit = 0;
        };
        QVector<Row> chart;
        QHash<QString, int> byCode;
        QSqlQuery c = sdm.DB.exec(
            u"SELECT HESAPID, KODU, ACIKLAMA, MIKBIRIM, DOVTURU, SEVIYE FROM HESAP ORDER BY KODU"_s);
        QVector<qint64> ids;
        while (c.next()) {
            byCode.insert(c.value(1).toString(), int(chart.size()));
            ids << c.value(0).toLongLong();
            chart.append({c.value(1).toString(), c.value(2).toString(), c.value(3).toString(),
                          c.value(4).toString(), c.value(5).toInt()});
        }
        for (int i = 0; i < chart.size(); ++i) {
            const auto own = sums.constFind(ids.at(i));
            if (own == sums.cend())
                continue;
            const QString &code = chart.at(i).code;
            for (int n = 1; n <= code.size(); ++n) {
                const QString head = code.left(n);
                if (head.contains(u'.') && n < code.size() && code.at(n) != u'.')
                    continue;
                const auto at = byCode.constFind(head);
                if (at == byCode.cend())
                    continue;
                chart[*at].debit += own->first;
                chart[*at].credit += own->second;
            }
        }
        // The statement's other columns: the indented code, the currency and both balances.
        QStringList shown, currencies;
        QVector<double> balances;
        plainClasses = 0;
        for (const Row &r : std::as_const(chart)) {
            shown << QString(std::min<qsizetype>(r.code.size() / 3, 7), u' ') + r.code;
            currencies << (r.currency.trimmed().isEmpty() ? u"TL"_s : r.currency);
            balances << std::max(r.debit - r.credit, 0.0) << std::max(r.credit - r.debit, 0.0);
            if (r.code.size() == 1)
                plainClasses += balances.at(balances.size() - 2) - balances.last();
        }
    });
    TrialBalance::Request branch;
    branch.branchCode = u"01"_s;
    branch.from = QDate(2024, 1, 1);
    branch.to = QDate(2024, 12, 31);
    double branchClasses = 0;
    const qint64 tbBranch = medianMs([&] { trialBalance(branch, &branchClasses); });
    // The least the branch's trial balance must read: the sums of its lines in the range.
    const qint64 bareBranch = medianMs([&] {
        BenchTiming::rowsOf(sdm, BenchTiming::bareHeadSums(sdm.DB.dialect(), branch.branchCode,
                                                           branch.from, branch.to));
    });
    using BenchTiming::ratio;
    std::printf("%s: trial balance of %d accounts over %d lines %lld ms, bare GROUP BY %lld ms: "
                "ratio %.2f (classes %.2f = lines %.2f); one branch and a date range %lld ms "
                "(ratio %.2f; to the bare sums of that branch and range, %lld ms: %.2f); data "
                "written in %lld ms\n",
                engine, rows, kLines, (long long)tb, (long long)bare, ratio(tb, bare), classes,
                bareSum, (long long)tbBranch, ratio(tbBranch, bare), (long long)bareBranch,
                ratio(tbBranch, bareBranch), (long long)built);
    std::printf("%s: the same rows made plainly (the bare GROUP BY, the chart read, the roll-up "
                "and the balances worked out in the program) %lld ms: ratio %.2f (classes %.2f)\n",
                engine, (long long)plain, ratio(tb, plain), plainClasses);
    BenchTiming::reportRatio(kind, u"trial balance / bare GROUP BY"_s, ratio(tb, bare));
    BenchTiming::reportRatio(kind, u"trial balance / the same rows made plainly"_s,
                             ratio(tb, plain));
    BenchTiming::reportRatio(kind, u"trial balance of a branch and range / bare sums of them"_s,
                             ratio(tbBranch, bareBranch));

    t.restart();
    const int numbered = JournalNumbering::Number(sdm.DB, QDate(2024, 1, 1), QDate(2024, 12, 31),
                                                  u"000001"_s, u"S"_s);
    const qint64 numbering = t.elapsed();
    std::printf("%s: journal numbering of %d vouchers (%d lines) %lld ms\n", engine, numbered,
                kLines, (long long)numbering);
    std::fflush(stdout);

    // The detailed general ledger read forward, row by row, as the output reads it.
    BookQueries::PrepareGeneralLedger(sdm.DB);
    BookQueries::Range r{u"000"_s, u"9999999"_s, QDate(2024, 2, 1), QDate(2024, 12, 31)};
    const QString sql = BookQueries::GeneralLedger(sdm.DB.dialect(), r, u"01"_s, true);
    if (qEnvironmentVariableIsSet("OMK_BENCH_EXPLAIN"))
        explain(sdm, sql);
    QFile clear(u"/proc/self/clear_refs"_s);
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    clear.close();
    const long before = statusKb("VmRSS:");
    t.restart();
    QSqlQuery q = sdm.DB.newQuery();
    q.setForwardOnly(true);
    q.exec(sdm.DB.dialect().adaptSql(sql));
    qint64 lines = 0;
    double sum = 0;
    while (q.next()) {
        ++lines;
        sum += q.value(u"BORC"_s).toDouble();
    }
    const qint64 ledger = t.elapsed();
    const long peak = statusKb("VmHWM:");
    std::printf("%s: detailed general ledger, %lld rows read forward in %lld ms: peak memory "
                "%ld kB over %ld kB before (%+ld kB)\n",
                engine, (long long)lines, (long long)ledger, peak, before, peak - before);
    std::fflush(stdout);

    // After the general ledger, whose peak memory it would otherwise hide: the journal book
    // of a branch's year after January, line by line with the carry row of January, beside
    // the bare statement of the same lines in the same order, and beside the same values the
    // book's design reads, selected plainly with the carry's sums beside.
    {
        BookQueries::Range r{u"000"_s, u"9999999"_s, QDate(2024, 2, 1), QDate(2024, 12, 31)};
        const SqlDialect &d = sdm.DB.dialect();
        const QString book = BookQueries::JournalBook(d, r, u"01"_s, 0, true, true);
        const QString lines =
            u" FROM HESAPISL HI INNER JOIN FIS ON FIS.[COUNTER] = HI.FISCOUNTER INNER JOIN HESAP "
            "ON HESAP.HESAPID = HI.HESAPID WHERE FIS.SKODU = '01' AND FIS.FISTURU IN ('TAHSIL', "
            "'TEDIYE', 'MAHSUP') AND FIS.TARIH BETWEEN "_s +
            d.dateLiteral(r.from) + u" AND "_s + d.dateLiteral(r.to);
        const QString bareBook = u"SELECT FIS.FISNO, FIS.TARIH, HI.BORC, HI.ALACAK, FIS.YEVNO"_s +
                                 lines +
                                 u" ORDER BY FIS.TARIH, FIS.FISTURU, FIS.FISNO, HI.[COUNTER]"_s;
        const QString sameWork =
            u"SELECT FIS.FISNO, CASE FIS.FISTURU WHEN 'TAHSIL' THEN '2' WHEN 'TEDIYE' THEN '3' "
            "ELSE '4' END AS FT, FIS.FISTURU, FIS.TARIH, 1, "_s +
            d.monthOf(u"FIS.TARIH"_s) + u", HESAP.ACIKLAMA, "_s +
            d.concat({BookQueries::DateText(d, u"FIS.TARIH"_s), u"' '"_s,
                      u"COALESCE(FIS.FISNO, '')"_s, u"'  '"_s, u"FIS.FISTURU"_s}) +
            u", HESAP.KODU, SUBSTR(HESAP.KODU, 1, 3), (SELECT MIN(H3.ACIKLAMA) FROM HESAP H3 "
            "WHERE H3.KODU = SUBSTR(HESAP.KODU, 1, 3)), COALESCE(HI.ACIKLAMA, ''), HI.BORC, "
            "HI.ALACAK, FIS.YEVNO, CASE WHEN HI.BORC > 0 THEN 1 ELSE 2 END, HI.[COUNTER] AS SIRA"_s +
            lines + u" ORDER BY FIS.TARIH, FT, FIS.FISNO, SIRA"_s;
        const QString carry = u"SELECT MIN(FIS.FISNO), MAX(FIS.FISNO), SUM(HI.BORC), "
                              "SUM(HI.ALACAK) FROM HESAPISL HI INNER JOIN FIS ON FIS.[COUNTER] = "
                              "HI.FISCOUNTER WHERE FIS.SKODU = '01' AND FIS.TARIH <= "_s +
                              d.dateLiteral(r.from.addDays(-1));
        int bookRows = 0;
        const qint64 read =
            BenchTiming::best(3, [&] { bookRows = BenchTiming::rowsOf(sdm, book); });
        const qint64 bareRead = BenchTiming::best(3, [&] { BenchTiming::rowsOf(sdm, bareBook); });
        const qint64 sameRead = BenchTiming::best(3, [&] {
            BenchTiming::rowsOf(sdm, carry);
            BenchTiming::rowsOf(sdm, sameWork);
        });
        using BenchTiming::ratio;
        std::printf("%s: journal book of a branch, %d rows read in %lld ms, the bare statement "
                    "%lld ms: ratio %.2f; the same values plainly %lld ms: ratio %.2f\n",
                    engine, bookRows, (long long)read, (long long)bareRead, ratio(read, bareRead),
                    (long long)sameRead, ratio(read, sameRead));
        BenchTiming::reportRatio(kind, u"journal book of a branch / bare statement"_s,
                                 ratio(read, bareRead));
        BenchTiming::reportRatio(kind, u"journal book of a branch / same values plainly"_s,
                                 ratio(read, sameRead));
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    registerCompanySchema();
    registerLedgerSchema();
    registerLedgerLockSchema();
    registerLedgerChartSchema();
    const QByteArray only = qgetenv("OMK_BENCH_KIND");
    if (only.isEmpty() || only == "sqlite")
        run(DbKind::File);
    if (only.isEmpty() || only == "postgres")
        run(DbKind::Server);
    return 0;
}
