// The closings over 2,000 end accounts and 2,000,000 voucher lines in 200,000 vouchers of two
// branches, on both kinds: the year-end closing voucher of one branch and the temporary
// closing's preparation of a list of every account, each next to the bare GROUP BY HESAPID of
// the lines (the ratio is the figure).
#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "AllSubsystems.h"
#include "BenchTiming.h"
#include "TFDM.h"
#include "TestDb.h"
#include "closings/Closings.h"

using namespace Qt::StringLiterals;

namespace {

// Both closings are timed on one large set of lines, each as the median of three runs, and set
// against plain sums over the same tables. The year-end voucher is deleted again after each run,
// outside the timing, so that the runs and the later measurements meet the same lines. The
// temporary closing then fills a prepared list, whose balancing total is worked out a second time
// from the lines and printed beside it. The account's index fixes its id, code, group and side,
// and both the filling and that second calculation depend on this.
constexpr int kAccounts = 2000;
constexpr int kVouchers = 200000;
constexpr int kLines = 2000000;
constexpr int kBatch = 1000;

// 2,000 end accounts in 20 groups of three characters ("100.01.001" ... "290.01.100").
QString code(int i)
{
    // Index 250 gives group 100 + 2 * 10 = 120 and number 51, so "120.01.051".
    return u"%1.01.%2"_s.arg(100 + (i / 100) * 10).arg(i % 100 + 1, 3, 10, QLatin1Char('0'));
}

// Opens no transaction of its own; the caller wraps the call in one and commits it.
void fill(TSarvonaDB &db)
{
    const SqlDialect &d = db.dialect();
    TestDb::insertInBatches(
        db, u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,SEVIYE,UCHESAP) VALUES "_s, kAccounts,
        [&](int i) { return u"(%1,'%2','Hesap %2',3,1)"_s.arg(i + 1).arg(code(i)); }, kBatch);
    const QDate first(2024, 1, 1);
    TestDb::insertInBatches(
        db, u"INSERT INTO FIS ([COUNTER],TARIH,FISNO,FISTURU,SKODU) VALUES "_s, kVouchers,
        [&](int i) {
            return u"(%1,%2,'%3','MAHSUP','%4')"_s.arg(i + 1)
                .arg(d.dateLiteral(first.addDays(i % 366)))
                .arg(i + 1, 7, 10, QLatin1Char('0'))
                .arg(i % 2 ? u"02"_s : u"01"_s);
        },
        kBatch);
    TestDb::insertInBatches(
        db, u"INSERT INTO HESAPISL (FISCOUNTER,HESAPID,BORC,ALACAK) VALUES "_s, kLines,
        [&](int i) {
            // 7919 is odd and the number of accounts even, so an even line always meets an even
            // account index. Even indexes therefore get debits alone and odd ones credits alone,
            // which the sides in the temporary list count on. The qint64 is needed, as 1,999,999 *
            // 7919 is about 15.8 billion.
            const int account = int((qint64(i) * 7919) % kAccounts) + 1;
            const QString a = SqlDialect::numberLiteral(10 + (i % 97) * 1.25);
            return (i % 2 == 0 ? u"(%1,%2,%3,0)"_s : u"(%1,%2,0,%3)"_s)
                .arg(i / (kLines / kVouchers) + 1)
                .arg(account)
                .arg(a);
        },
        kBatch);
    // The temporary closing's list: every account takes its balance, each group of 100 has a
    // balancing row.
    TestDb::insertInBatches(
        db, u"INSERT INTO GECICIDONEM (KODU,GRUPKODU,MIZAN,BA,SKODU) VALUES "_s, kAccounts + 20,
        [&](int i) {
            // Rows from 2,000 on are the balancing rows, one for each group, under the code of the
            // group's first account: row 2,003 gets code(300), "130.01.001", and group 3.
            if (i >= kAccounts)
                return u"('%1',%2,'','B','01')"_s.arg(code((i - kAccounts) * 100))
                    .arg(i - kAccounts);
            // Side B for even indexes and A for odd ones, the same split as the debit and credit
            // lines above.
            return u"('%1',%2,'M','%3','01')"_s.arg(code(i)).arg(i / 100).arg(i % 2 ? 'A' : 'B');
        },
        kBatch);
}

// The optional second function runs after every measured run, the last one included, and its time
// is not counted. It is the place to undo what the run wrote.
qint64 medianMs(const std::function<void()> &run, const std::function<void()> &after = {})
{
    QVector<qint64> times;
    QElapsedTimer t;
    for (int i = 0; i < 3; ++i) {
        t.start();
        run();
        times << t.elapsed();
        if (after)
            after();
    }
    std::sort(times.begin(), times.end());
    return times.at(1);
}

void run(DbKind kind)
{
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    sdm.UserCode = u"S"_s;
    sdm.UserLevel = 7;
    sdm.UserBranchCode = u"01"_s;
    QElapsedTimer t;
    t.start();
    {
        // The block ends the transaction before the statistics are gathered.
        DbTransaction tx(sdm.DB);
        fill(sdm.DB);
        tx.commit();
    }
    sdm.DB.exec(u"ANALYZE"_s);
    const qint64 built = t.elapsed();
    const char *engine = kind == DbKind::File ? "sqlite" : "postgres";

    const qint64 bare = medianMs([&] {
        QSqlQuery q =
            sdm.DB.exec(u"SELECT HESAPID, SUM(BORC), SUM(ALACAK) FROM HESAPISL GROUP BY HESAPID"_s);
        // The rows must be fetched to the end, since a driver may compute them only as they are
        // asked for.
        while (q.next()) {}
    });

    // Passes the new voucher's number from the timed function to the one that deletes it.
    qint64 counter = 0;
    const qint64 closing = medianMs(
        [&] {
            counter = Closings::YearEnd::WriteClosing(u"01"_s, QDate(2024, 1, 1),
                                                      QDate(2024, 12, 31), QDate(2024, 12, 31),
                                                      u"MAHSUP"_s, u"2024 Yili Kapanis Fisi"_s);
        },
        [&] {
            // Without this the next run would also find the closing lines of the one before, and
            // so would the bare sums that follow. The lines go first, then their head.
            sdm.DB.exec(u"DELETE FROM HESAPISL WHERE FISCOUNTER="_s + QString::number(counter));
            sdm.DB.exec(u"DELETE FROM FIS WHERE [COUNTER]="_s + QString::number(counter));
        });
    // The least the closing must read: the sums of the branch's lines of the year.
    const auto bareBranch = [&](const QDate &to) {
        // The end date is the one thing that differs between the two closings: the whole year for
        // the first, the half year for the second.
        return medianMs([&] {
            BenchTiming::rowsOf(
                sdm, BenchTiming::bareHeadSums(sdm.DB.dialect(), u"01"_s, QDate(2024, 1, 1), to));
        });
    };
    using BenchTiming::ratio;
    const qint64 bareYear = bareBranch(QDate(2024, 12, 31));
    std::printf("%s: year-end closing voucher of %d accounts over %d lines %lld ms, bare GROUP BY "
                "HESAPID %lld ms: ratio %.2f; the bare sums of the branch's year %lld ms: ratio "
                "%.2f; data written in %lld ms\n",
                engine, kAccounts, kLines, (long long)closing, (long long)bare,
                ratio(closing, bare), (long long)bareYear, ratio(closing, bareYear),
                (long long)built);
    BenchTiming::reportRatio(kind, u"year-end voucher / bare sums of the branch's year"_s,
                             ratio(closing, bareYear));

    // Nothing is undone between these runs; the total below is read from the list as the last one
    // leaves it.
    const qint64 prepare = medianMs([&] {
        Closings::Temporary::Prepare(sdm.DB, u"01"_s, QDate(2024, 1, 1), QDate(2024, 6, 30));
    });
    const double balancing =
        sdm.DB.scalar(u"SELECT SUM(BTUTAR) FROM GECICIDONEM WHERE MIZAN=''"_s).toDouble();
    // The same figure straight from the lines: each group's net of its accounts' balances,
    // each balance on its row's side.
    double fromLines = 0;
    {
        QVector<double> net(20, 0.0);
        QSqlQuery q = sdm.DB.exec(
            u"SELECT L.HESAPID, SUM(L.BORC) - SUM(L.ALACAK) FROM HESAPISL L JOIN FIS F ON "
            "F.COUNTER = L.FISCOUNTER WHERE F.SKODU = '01' AND F.TARIH BETWEEN %1 AND %2 "
            "GROUP BY L.HESAPID"_s.arg(sdm.DB.dialect().dateLiteral(QDate(2024, 1, 1)),
                                       sdm.DB.dialect().dateLiteral(QDate(2024, 6, 30))));
        while (q.next()) {
            // Back from the id to the index used in filling: HESAPID 102 is index 101, so group 1
            // and side A.
            const int i = q.value(0).toInt() - 1;
            const double b = std::abs(q.value(1).toDouble());
            // The size of the balance counts as plus on side B and minus on side A, so the group's
            // net is what its balancing row has to make up.
            net[i / 100] += i % 2 ? -b : b;
        }
        // Sizes are added, so that a group with a net on one side does not cancel a group with a
        // net on the other.
        for (double n : net)
            fromLines += std::abs(n);
    }
    const qint64 bareHalf = bareBranch(QDate(2024, 6, 30));
    std::printf("%s: temporary closing's list of %d rows prepared over %d lines %lld ms, bare "
                "GROUP BY HESAPID %lld ms: ratio %.2f; the bare sums of the branch's half year "
                "%lld ms: ratio %.2f (balancing rows %.2f, from the lines %.2f)\n",
                engine, kAccounts + 20, kLines, (long long)prepare, (long long)bare,
                ratio(prepare, bare), (long long)bareHalf, ratio(prepare, bareHalf), balancing,
                fromLines);
    BenchTiming::reportRatio(kind, u"temporary closing's list / bare sums of the half year"_s,
                             ratio(prepare, bareHalf));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    registerCompanySchema();
    // Unset or empty runs both kinds, "sqlite" or "postgres" that one alone; with another value
    // neither runs.
    const QByteArray only = qgetenv("OMK_BENCH_KIND");
    if (only.isEmpty() || only == "sqlite")
        run(DbKind::File);
    if (only.isEmpty() || only == "postgres")
        run(DbKind::Server);
    return 0;
}
