// The trial balance of a voucher branch that "Excele Veri Aktarımı" reads (the year to date
// and the month, every account with its sub-accounts) over 2,000,000 voucher lines and 2,000
// accounts on both kinds, next to the bare sums of the lines by account. The lines lie in
// 200,000 vouchers over one year, of two branches by turns; 20 ledger accounts each hold 99
// sub-accounts.
#include <QApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdio>

#include "AllSubsystems.h"
#include "BenchTiming.h"
#include "TestDb.h"
#include "activity/ActivityReport.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kParents = 20;
constexpr int kChildren = 99;
// Ids run in blocks of 100: id 1 is ledger 600 and ids 2 to 100 its sub-accounts, id 101 is ledger
// 601, and so on up to 2000.
constexpr int kAccounts = kParents * (kChildren + 1);
constexpr int kVouchers = 200000;
constexpr int kLinesPerVoucher = 10;

void fill(TFSDM &sdm)
{
    TSarvonaDB &db = sdm.DB;
    const SqlDialect &d = db.dialect();
    DbTransaction tx(db);
    TestDb::insertInBatches(
        db, u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,UCHESAP) VALUES "_s, kAccounts, [](int i) {
            // For i = 0 this gives id 1, code 600, UCHESAP 0; for i = 101 it gives parent 1 and
            // child 1, so id 102, code 601.001, UCHESAP 1.
            const int parent = i / (kChildren + 1), child = i % (kChildren + 1);
            const QString top = QString::number(600 + parent);
            const QString code =
                child == 0 ? top : top + u"."_s + QString::number(child).rightJustified(3, u'0');
            return u"(%1,'%2','HESAP %2',%3)"_s.arg(i + 1).arg(code).arg(child == 0 ? 0 : 1);
        });
    const QDate first(2008, 1, 1);
    TestDb::insertInBatches(db, u"INSERT INTO FIS ([COUNTER],TARIH,FISTURU,SKODU) VALUES "_s,
                            kVouchers, [&](int i) {
                                // Days repeat every 365 vouchers, from 1 January to 30 December as
                                // 2008 is a leap year. Since 365 is odd, a day's vouchers
                                // alternate between the two branches.
                                return u"(%1,%2,'MAHSUP','%3')"_s.arg(i + 1)
                                    .arg(d.dateLiteral(first.addDays(i % 365)))
                                    .arg(i % 2 ? u"02"_s : u"01"_s);
                            });
    // The lines go to the sub-accounts only.
    TestDb::insertInBatches(db, u"INSERT INTO HESAPISL (FISCOUNTER,HESAPID,BORC,ALACAK) VALUES "_s,
                            kVouchers * kLinesPerVoucher, [](int i) {
                                // Maps a running number over the 1,980 sub-accounts to an id,
                                // stepping over the ledger accounts. Sub 0 gives id 2, sub 98
                                // gives 100, sub 99 gives 102 (101 is ledger 601), and the last,
                                // 1979, gives 2000. A change to the id layout in the account
                                // insert must be made here too.
                                const int sub = i % (kParents * kChildren);
                                const int id =
                                    (sub / kChildren) * (kChildren + 1) + sub % kChildren + 2;
                                const double amount = 100 + (i % 7) * 0.25;
                                // 1,980 is even, so a sub-account gets lines of one side only: id
                                // 2 only debits, id 3 only credits. Its balance therefore never
                                // cancels out to zero.
                                const bool debit = i % 2 == 0;
                                return u"(%1,%2,%3,%4)"_s.arg(i / kLinesPerVoucher + 1)
                                    .arg(id)
                                    .arg(debit ? SqlDialect::numberLiteral(amount) : u"0"_s,
                                         debit ? u"0"_s : SqlDialect::numberLiteral(amount));
                            });
    tx.commit();
}

void run(DbKind kind)
{
    using BenchTiming::best;
    using BenchTiming::rowsOf;
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    fill(sdm);
    // The server plans by table statistics, which a bulk load leaves out of date, so they are
    // gathered before anything is timed.
    if (kind == DbKind::Server)
        sdm.DB.exec(u"ANALYZE"_s);
    // Both statements ask for month 6 of 2008; the bare half-year sums below cover the same
    // months, so the two must be changed together.
    const QString branch = Activity::BranchTrialQuery(sdm.Dialect(), 6, 2008, u"01"_s);
    const QString all = Activity::BranchTrialQuery(sdm.Dialect(), 6, 2008, QString());
    // OMK_BENCH_TRACE=1 lists the plans of the two statements.
    if (qEnvironmentVariableIntValue("OMK_BENCH_TRACE") == 1) {
        for (const QString &sql : {branch, all}) {
            QSqlQuery q = sdm.DB.exec(
                (kind == DbKind::File ? u"EXPLAIN QUERY PLAN "_s : u"EXPLAIN ANALYZE "_s) + sql);
            // The plan text is in the last column on both kinds: SQLite puts id columns before it,
            // while the server returns a single column. EXPLAIN ANALYZE also executes the
            // statement, so on the server a traced run has already read the data before the
            // timings start.
            while (q.next())
                std::printf("  %s\n", qPrintable(q.value(q.record().count() - 1).toString()));
        }
    }
    int branchRows = 0, allRows = 0, bareRows = 0;
    // The best of three keeps a slow first run out of the figure. Each run overwrites the row
    // count, so it is that of one run and not a total.
    const qint64 oneBranch = best(3, [&] { branchRows = rowsOf(sdm, branch); });
    const qint64 allBranches = best(3, [&] { allRows = rowsOf(sdm, all); });
    const qint64 bare = best(3, [&] {
        bareRows =
            rowsOf(sdm, u"SELECT HESAPID, SUM(BORC), SUM(ALACAK) FROM HESAPISL GROUP BY HESAPID"_s);
    });
    // The least the year-to-date part must read: the lines of the first half year by their
    // heads' dates, summed by account.
    const SqlDialect &d = sdm.Dialect();
    // The upper bound is exclusive, so 30 June is the last day counted.
    const qint64 bareYear = best(3, [&] {
        rowsOf(sdm, u"SELECT L.HESAPID, SUM(L.BORC), SUM(L.ALACAK) FROM HESAPISL L INNER JOIN FIS "
                    "ON FIS.[COUNTER] = L.FISCOUNTER WHERE FIS.TARIH >= "_s +
                        d.dateLiteral(QDate(2008, 1, 1)) + u" AND FIS.TARIH < "_s +
                        d.dateLiteral(QDate(2008, 7, 1)) + u" GROUP BY L.HESAPID"_s);
    });
    // Times are whole milliseconds, and a run under one millisecond comes back as 0; the floor of
    // 1 avoids a division by zero.
    const double b = std::max<qint64>(bare, 1);
    std::printf("%s: activity trial balance over %d lines, %d accounts: branch 01 %lld ms (%.2fx, "
                "%d rows), all branches %lld ms (%.2fx, %d rows); bare sums by account %lld ms "
                "(%d rows); the bare year-to-date sums by the heads' dates %lld ms (branch %.2fx, "
                "all %.2fx)\n",
                kind == DbKind::File ? "sqlite" : "postgres", kVouchers * kLinesPerVoucher,
                kAccounts, (long long)oneBranch, oneBranch / b, branchRows, (long long)allBranches,
                allBranches / b, allRows, (long long)bare, bareRows, (long long)bareYear,
                oneBranch / double(std::max<qint64>(bareYear, 1)),
                allBranches / double(std::max<qint64>(bareYear, 1)));
    const double year = std::max<qint64>(bareYear, 1);
    // The gathered ratios are taken over the half-year sums, not over the sums of all lines: 600
    // ms against 200 ms is reported as 3.00.
    BenchTiming::reportRatio(kind, u"activity trial balance, branch 01 / bare half-year sums"_s,
                             oneBranch / year);
    BenchTiming::reportRatio(kind, u"activity trial balance, all branches / bare half-year sums"_s,
                             allBranches / year);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    registerCompanySchema();
    // "sqlite" or "postgres" as the argument runs one kind only.
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    // Without an argument, or with any other word, both tests pass and the two kinds run in turn,
    // the file kind first.
    if (only != "postgres"_L1)
        run(DbKind::File);
    if (only != "sqlite"_L1)
        run(DbKind::Server);
    return 0;
}
