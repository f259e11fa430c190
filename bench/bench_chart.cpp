// The chart of accounts' balances ("YTL Bakiyeler") over a chart of 2,000 accounts and
// 1,000,000 voucher lines, on both kinds: the balance query alone, and the window's menu
// item (the query, then the list read again with the balances). The chart has five levels
// (1, 10, 100, 100.01, 100.01.001); the lines lie on its end accounts in 100,000 vouchers of
// two branches, some with currency and quantity amounts.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QSqlRecord>
#include <algorithm>
#include <cstdio>

#include "BareWindow.h"
#include "BenchTiming.h"
#include "chart/AccountBalances.h"
#include "AllSubsystems.h"
#include "TFDM.h"
#include "chart/TFHesap.h"
#include "TestDb.h"
#include "schema/LedgerSchema.h"
#include "schema/LedgerChartSchema.h"
#include "schema/LedgerLockSchema.h"

using namespace Qt::StringLiterals;

namespace {

// Each run fills a fresh company, then times the program's balance query and the window's menu
// item next to hand-written counterparts that do a known share of the same work. The ids of the
// end accounts go from the chart filler to the line filler, so that voucher lines land on accounts
// of the lowest level alone. The bare side works in two stages, sums by account and then those
// sums handed up the chart, and each stage is timed. The class balances of both sides are printed
// beside a total taken straight from the lines, so a fast but wrong result shows in the output.
constexpr int kAccounts = 2000;
constexpr int kVouchers = 100000;
// Keep this a whole multiple of kVouchers. The quotient, 10, is the number of lines in a voucher;
// with 1,000,005 lines it would still be 10, and the last lines would name voucher 100,001, which
// has no head.
constexpr int kLines = 1000000;
constexpr int kBatch = 1000;

// Returns the ids of the end accounts.
QVector<int> fillChart(TSarvonaDB &db)
{
    struct Account
    {
        QString code;
        bool end;
    };
    QVector<Account> chart;
    // Positions in chart, not ids: the ids are known later, when the end accounts have been put in
    // between.
    QVector<int> subs;
    // The loops give 5 classes, 20 groups, 100 ledgers and 200 sub-accounts, 325 rows that are not
    // end accounts.
    for (int c = 1; c <= 5; ++c) {
        chart.append({QString::number(c), false});
        for (int g = 0; g < 4; ++g) {
            const QString group = QString::number(c) + QString::number(g);
            chart.append({group, false});
            for (int k = 0; k < 5; ++k) {
                const QString ledger = group + QString::number(k);
                chart.append({ledger, false});
                for (int s = 1; s <= 2; ++s) {
                    chart.append({ledger + u".%1"_s.arg(s, 2, 10, QLatin1Char('0')), false});
                    subs.append(int(chart.size()) - 1);
                }
            }
        }
    }
    // End accounts under the sub-accounts, in turn, up to the size of the chart.
    QVector<int> perSub(subs.size(), 0);
    // The 1,675 places left of 2,000 are dealt out in turn: 1,675 = 8 * 200 + 75, so the first 75
    // sub-accounts get nine end accounts and the other 125 get eight.
    for (int i = 0; chart.size() + i < kAccounts; ++i)
        ++perSub[i % subs.size()];
    QVector<Account> all;
    QVector<int> ends;
    for (int i = 0; i < chart.size(); ++i) {
        all.append(chart.at(i));
        // The search gives -1 for a class, group or ledger, which get no end accounts directly
        // under them.
        const int s = int(subs.indexOf(i));
        if (s >= 0)
            for (int e = 1; e <= perSub.at(s); ++e)
                all.append({chart.at(i).code + u".%1"_s.arg(e, 3, 10, QLatin1Char('0')), true});
    }
    // An account's id is its place in the finished list plus one. The INSERT below numbers its
    // rows the same way, and the two must stay in step or the voucher lines would point at other
    // accounts.
    for (int i = 0; i < all.size(); ++i)
        if (all.at(i).end)
            ends.append(i + 1);
    TestDb::insertInBatches(
        db, u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,DOVTURU,MIKBIRIM,UCHESAP) VALUES "_s,
        int(all.size()),
        [&all](int i) {
            const int id = i + 1;
            const bool end = all.at(i).end;
            // End accounts whose id divides by 7 keep a currency and those whose id divides by 11
            // a unit. The voucher lines use the same two tests on the account id to decide where
            // such amounts appear.
            const QString currency = end && id % 7 == 0 ? u"'USD'"_s : u"NULL"_s;
            const QString unit = end && id % 11 == 0 ? u"'Adet'"_s : u"NULL"_s;
            return u"(%1,'%2','Hesap %2',%3,%4,%5)"_s.arg(id).arg(all.at(i).code, currency, unit,
                                                                  end ? u"1"_s : u"0"_s);
        },
        kBatch);
    return ends;
}

// One transaction covers the chart, the vouchers and the lines. The chart goes in first because
// its end account ids are needed to write the lines.
void fill(TSarvonaDB &db, QVector<int> &ends)
{
    const SqlDialect &d = db.dialect();
    DbTransaction tx(db);
    ends = fillChart(db);
    const QDate first(2024, 1, 1);
    TestDb::insertInBatches(
        db, u"INSERT INTO FIS ([COUNTER],TARIH,FISTURU,SKODU) VALUES "_s, kVouchers,
        [&](int i) {
            // Day offsets 0 to 365 cover the whole leap year 2024. Voucher ids are i + 1, so the
            // odd ids belong to branch 01 and the even ones to branch 02.
            return u"(%1,%2,'MAHSUP','%3')"_s.arg(i + 1).arg(d.dateLiteral(first.addDays(i % 366)),
                                                             i % 2 ? u"02"_s : u"01"_s);
        },
        kBatch);
    TestDb::insertInBatches(
        db,
        u"INSERT INTO HESAPISL (FISCOUNTER,HESAPID,BORC,ALACAK,DBORC,DALACAK,MBORC,MALACAK) VALUES "_s,
        kLines,
        [&](int i) {
            // The step 7919 shares no factor with the 1,675 end accounts, so 1,675 lines in a row
            // touch each of them once. The product passes the range of int (999,999 * 7919 is
            // about 7.9 billion), hence the qint64.
            const int account = ends.at(int((qint64(i) * 7919) % ends.size()));
            const double amount = 10 + (i % 97) * 1.25;
            const bool debit = i % 2 == 0;
            const QString a = SqlDialect::numberLiteral(amount);
            const QString c = account % 7 == 0 ? SqlDialect::numberLiteral(amount / 30) : u"0"_s;
            const QString q = account % 11 == 0 ? QString::number(1 + i % 5) : u"0"_s;
            return (debit ? u"(%1,%2,%3,0,%4,0,%5,0)"_s : u"(%1,%2,0,%3,0,%4,0,%5)"_s)
                .arg(i / (kLines / kVouchers) + 1)
                .arg(account)
                .arg(a, c, q);
        },
        kBatch);
    tx.commit();
}

// The text is shared by the timed sums and the printed plan, so the plan shown is that of the
// statement measured. The branch stands on the voucher head, which is why the lines are joined to
// FIS.
QString bareBranchSumsSql()
{
    return u"SELECT L.HESAPID, SUM(L.BORC), SUM(L.ALACAK), SUM(L.DBORC), SUM(L.DALACAK), "
           "SUM(L.MBORC), SUM(L.MALACAK) FROM HESAPISL L INNER JOIN FIS ON FIS.[COUNTER] = "
           "L.FISCOUNTER WHERE FIS.SKODU = '01' GROUP BY L.HESAPID"_s;
}

// The bare sums of the branch's lines by account, in every amount: the least the balances
// must read.
QHash<qint64, AccountBalance> bareBranchSums(TSarvonaDB &db)
{
    QHash<qint64, AccountBalance> sums;
    QSqlQuery q = db.exec(bareBranchSumsSql());
    while (q.next()) {
        // GROUP BY gives one row for an account, so plain assignment is enough. The id and code
        // stay unset here, as the chart is not read at this stage.
        AccountBalance &b = sums[q.value(0).toLongLong()];
        b.debit = q.value(1).toDouble();
        b.credit = q.value(2).toDouble();
        b.currencyDebit = q.value(3).toDouble();
        b.currencyCredit = q.value(4).toDouble();
        b.quantityDebit = q.value(5).toDouble();
        b.quantityCredit = q.value(6).toDouble();
    }
    return sums;
}

// The same work as the balances: those sums, then the chart read and each account's sums
// handed to every account above it ("1", "10", "100", "100.01" for "100.01.001").
QHash<qint64, AccountBalance> bareChartBalances(TSarvonaDB &db)
{
    // The sums stay apart from the result. Were they added up in one table, an amount already
    // handed to a higher account could be handed on again.
    const QHash<qint64, AccountBalance> sums = bareBranchSums(db);
    QHash<qint64, AccountBalance> all;
    QHash<QString, qint64> byCode;
    QSqlQuery q = db.exec(u"SELECT HESAPID, KODU FROM HESAP"_s);
    while (q.next()) {
        AccountBalance &b = all[q.value(0).toLongLong()];
        b.hesapId = q.value(0).toLongLong();
        b.code = q.value(1).toString();
        byCode.insert(b.code, b.hesapId);
    }
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
        // An account that is not in the chart gives an empty code, so the loop below does not run
        // and its sums are left out.
        const QString code = all.value(it.key()).code;
        for (int n = 1; n <= code.size(); ++n) {
            const QString above = code.left(n);
            // After the first dot a prefix counts only where a part ends. For "100.01.001" the
            // lengths 1, 2, 3, 6 and 10 are looked up, while "100." and "100.0" are passed over.
            // The length test comes before code.at(n), which would otherwise read past the end for
            // the full code.
            if (above.contains(QLatin1Char('.')) && n < code.size() &&
                code.at(n) != QLatin1Char('.'))
                continue;
            const auto found = byCode.constFind(above);
            if (found == byCode.cend())
                continue;
            // The full code is among the prefixes, so the account gets its own sums here too. The
            // key is known to exist, so nothing is inserted.
            AccountBalance &b = all[found.value()];
            b.debit += it->debit;
            b.credit += it->credit;
            b.currencyDebit += it->currencyDebit;
            b.currencyCredit += it->currencyCredit;
            b.quantityDebit += it->quantityDebit;
            b.quantityCredit += it->quantityCredit;
        }
    }
    return all;
}

void run(DbKind kind)
{
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    QElapsedTimer t;
    t.start();
    QVector<int> ends;
    fill(sdm.DB, ends);
    // Fresh statistics after the bulk load let the server's planner judge the table sizes. This
    // time counts as part of writing the data.
    if (kind == DbKind::Server)
        sdm.DB.exec(u"ANALYZE"_s);
    const qint64 built = t.elapsed();

    QVector<qint64> times;
    QHash<qint64, AccountBalance> balances;
    for (int i = 0; i < 3; ++i) {
        t.restart();
        balances = AccountBalances::ReadBalances(sdm.DB, u"01"_s, QString());
        times << t.elapsed();
    }
    // Sorted, the three times give the median at index 1 and the range at both ends.
    std::sort(times.begin(), times.end());
    QVector<qint64> bareTimes, sameTimes;
    QHash<qint64, AccountBalance> bareBalances;
    for (int i = 0; i < 3; ++i) {
        t.restart();
        bareBranchSums(sdm.DB);
        bareTimes << t.elapsed();
        t.restart();
        bareBalances = bareChartBalances(sdm.DB);
        sameTimes << t.elapsed();
    }
    std::sort(bareTimes.begin(), bareTimes.end());
    if (qEnvironmentVariableIntValue("OMK_BENCH_PLAN") == 1) {
        // The last column holds the readable text on both kinds: SQLite puts its detail there, and
        // PostgreSQL returns a single column. EXPLAIN ANALYZE really runs the statement, so this
        // stands outside the timed parts.
        const auto plan = [&](const char *what, const QString &sql) {
            QSqlQuery q = sdm.DB.exec(
                (kind == DbKind::File ? u"EXPLAIN QUERY PLAN "_s : u"EXPLAIN ANALYZE "_s) + sql);
            std::printf("%s plan:\n", what);
            while (q.next())
                std::printf("  %s\n", qPrintable(q.value(q.record().count() - 1).toString()));
        };
        plan("balances", AccountBalances::BalanceQuery(sdm.DB.dialect(), u"01"_s, QString()));
        plan("bare sums", bareBranchSumsSql());
    }
    std::sort(sameTimes.begin(), sameTimes.end());

    // The window: the menu item computes and reads the list again.
    sdm.UserBranchCode = u"01"_s;
    TFHesap f;
    f.show();
    // Building and showing the window are left out of the figure. No event loop runs here, so the
    // time covers what the action does before trigger() returns.
    t.restart();
    f.MYtlBakiye->trigger();
    const qint64 window = t.elapsed();
    // The window's bare side: the same balances by hand, then a view of the chart shown.
    t.restart();
    bareChartBalances(sdm.DB);
    const qint64 bareWindowed =
        t.elapsed() + bareWindow(sdm.DB, u"SELECT * FROM HESAP ORDER BY KODU"_s) / 1000000;

    // Every class account holds what its end accounts hold: the five together are the branch.
    double classes = 0;
    for (const AccountBalance &b : balances)
        if (b.code.size() == 1)
            classes += b.debit - b.credit;
    const double branch =
        sdm.DB
            .scalar(u"SELECT SUM(L.BORC - L.ALACAK) FROM HESAPISL L INNER JOIN FIS "
                    "ON FIS.[COUNTER] = L.FISCOUNTER WHERE FIS.SKODU = '01'"_s)
            .toDouble();
    std::printf(
        "%s: chart balances of %d accounts over %d lines: query %lld ms (median of 3; %lld..%lld), "
        "\"YTL Bakiyeler\" in the window %lld ms (data written in %lld ms; %d end accounts; "
        "class balances %.2f = branch lines %.2f)\n",
        kind == DbKind::File ? "sqlite" : "postgres", int(balances.size()), kLines,
        (long long)times.at(1), (long long)times.first(), (long long)times.last(),
        (long long)window, (long long)built, int(ends.size()), classes, branch);
    // The same check for the hand-made balances; as_const keeps the loop from detaching the hash.
    double bareClasses = 0;
    for (const AccountBalance &b : std::as_const(bareBalances))
        if (b.code.size() == 1)
            bareClasses += b.debit - b.credit;
    std::printf("%s:   bare sums %lld ms, bare sums handed up the chart %lld ms (class balances "
                "%.2f), bare window %lld ms\n",
                kind == DbKind::File ? "sqlite" : "postgres", (long long)bareTimes.at(1),
                (long long)sameTimes.at(1), bareClasses, (long long)bareWindowed);
    using BenchTiming::ratio;
    BenchTiming::reportRatio(kind, u"chart balances / bare sums by account"_s,
                             ratio(double(times.at(1)), double(bareTimes.at(1))));
    BenchTiming::reportRatio(kind, u"chart balances / bare sums handed up the chart"_s,
                             ratio(double(times.at(1)), double(sameTimes.at(1))));
    BenchTiming::reportRatio(kind, u"\"YTL Bakiyeler\" in the window / bare same and a view"_s,
                             ratio(double(window), double(bareWindowed)));
    // Brings the figures out before the next kind starts its long fill, even when the output goes
    // to a pipe.
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    // A QApplication, not a QCoreApplication, because the run opens a window.
    QApplication app(argc, argv);
    registerCompanySchema();
    registerLedgerSchema();
    registerLedgerLockSchema();
    registerLedgerChartSchema();
    run(DbKind::File);
    run(DbKind::Server);
    return 0;
}
