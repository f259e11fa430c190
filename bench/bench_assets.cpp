// Figures of the fixed-asset posting on both kinds: a month's depreciation over 20,000 active
// cards in 50 groups, next to two bare baselines on the same cards, each as a ratio: one
// UPDATE of the accumulated depreciation, and the posting's own writes (the monthly amounts,
// the per-card additions, the voucher head, its lines per group, the marks and the head's
// totals) as hand-written SQL in one transaction. Each figure is the best of a few rounds,
// every round rolled back so that all of them meet the same cards.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <functional>

#include "AllSubsystems.h"
#include "TFDM.h"
#include "BenchTiming.h"
#include "TestDb.h"
#include "assets/AssetPosting.h"

using namespace Qt::StringLiterals;

namespace {

// Seeds a company with accounts, groups and cards once per database kind, then times three
// workloads over the same rows: a bare UPDATE, the hand-written SQL of fairBaseline and the real
// AssetPosting. Each workload goes through timedAndUndone, which opens a transaction, stops the
// clock and then rolls back, so the seeded rows outlive every round. The lowest time of each
// workload is kept, and the posting's time is divided by the other two. main registers the schema
// before either run and takes the file kind first, then the server.
constexpr int kCards = 20000;
constexpr int kGroups = 50;
constexpr int kRounds = 3;
// The baseline builds its MUH column name from this value, but the count of marked cards in run
// names MUH5 literally, so the two must change together.
constexpr int kMonth = 5;

// The posting's writes by hand, with the same statements' shapes and no checks.
void fairBaseline(TFSDM &sdm)
{
    TSarvonaDB &db = sdm.DB;
    const auto R = [&db](const QString &e) { return db.dialect().moneyRound(e); };
    // A fixed voucher key can serve every round because the rollback removes the voucher before
    // the next one.
    const QString counter = u"900000"_s;
    const QString active = u" AITOLDUGUSUBE = '01' AND HTURU = 'AKTIF'"_s;
    const QString left = u"(COALESCE(DEGERI, 0) - COALESCE(BRKAMORTISMAN, 0))"_s;
    // The decimal literals keep the division fractional: a value of 1000 over 5 years gives 100.0
    // / 5 / 100.0 * 1000 / 12.0, about 16.67 a month.
    db.exec(u"UPDATE DEMKART SET AMORTISMAN = "_s + R(u"100.0 / OMRU / 100.0 * DEGERI / 12.0"_s) +
            u" WHERE"_s + active);
    // Takes the smaller of the monthly amount and what is left to depreciate, and gives no row to
    // a card with 1 or less left. It reads the AMORTISMAN just updated, so it must follow that
    // statement.
    db.exec(u"INSERT INTO DEMAMORT (DEMKARTID, AY, FISCOUNTER, TUTAR) SELECT DEMKARTID, %1, %2, "
            "%3 FROM DEMKART WHERE%4 AND ABS(%5) > 1"_s.arg(
                QString::number(kMonth), counter,
                R(u"CASE WHEN AMORTISMAN < %1 THEN AMORTISMAN ELSE %1 END"_s.arg(left)), active,
                left));
    // The head starts with zero totals; they are filled in at the end, once the lines exist.
    db.exec(u"INSERT INTO FIS ([COUNTER], TARIH, FISNO, FISTURU, ACIKLAMA, BORC, ALACAK, DBORC, "
            "DALACAK, BELGENO, OZELKOD, SKODU) VALUES (%1, %2, '900000', 'MAHSUP', 'Demirbaş "
            "Amortisman Entegrasyonu', 0, 0, 0, 0, 'EntDemAmor', 'EntDemAmor', '01')"_s.arg(
                counter, db.dialect().dateLiteral(QDate::currentDate())));
    // Builds one voucher line per group from the amounts just inserted; `code` is the DEMGRUP
    // column holding the account code. The inner join drops a group whose code has no account in
    // branch 01. Group 1 yields a credit on 257.01 and a debit on 770.01, so 50 groups make 100
    // lines.
    const auto side = [&](const char *code, bool debit) {
        const QString sum = R(u"G.TUTAR"_s);
        return u"SELECT %1, 1, 'Aylık Birikmiş Amortisman Entegrasyonu.', H.HESAPID, %2, %3, 0, "
               "0, 0, 0 FROM (SELECT K.GRUPID AS GRUPID, D.%4 AS KOD, SUM(A.TUTAR) AS TUTAR FROM "
               "DEMAMORT A INNER JOIN DEMKART K ON K.DEMKARTID = A.DEMKARTID INNER JOIN DEMGRUP D "
               "ON D.DEMGRUPID = K.GRUPID WHERE A.FISCOUNTER = %1 GROUP BY K.GRUPID, D.%4) G "
               "INNER JOIN HESAP H ON H.KODU = G.KOD AND H.SKODU = '01'"_s.arg(
                   counter, debit ? sum : u"0"_s, debit ? u"0"_s : sum, QLatin1String(code));
    };
    db.exec(u"INSERT INTO OMK_HESAPISL (FISCOUNTER, KAYITID, ACIKLAMA, HESAPID, BORC, ALACAK, "
            "DBORC, DALACAK, MBORC, MALACAK) "_s +
            side("BRKMUHKODU", false) + u" UNION ALL "_s + side("MLYTMUHKODU", true));
    // Joining on the voucher's DEMAMORT rows marks only the cards that received an amount, and
    // COALESCE lets a null accumulated figure start from zero.
    db.exec(u"UPDATE DEMKART SET MUH%1 = 'M', BRKAMORTISMAN = %2 FROM DEMAMORT A WHERE "
            "A.DEMKARTID = DEMKART.DEMKARTID AND A.FISCOUNTER = %3"_s.arg(
                QString::number(kMonth), R(u"COALESCE(DEMKART.BRKAMORTISMAN, 0) + A.TUTAR"_s),
                counter));
    db.exec(u"UPDATE FIS SET BORC = (SELECT SUM(BORC) FROM OMK_HESAPISL WHERE FISCOUNTER = %1), "
            "ALACAK = (SELECT SUM(ALACAK) FROM OMK_HESAPISL WHERE FISCOUNTER = %1) WHERE "
            "[COUNTER] = %1"_s.arg(counter));
}

// Runs `work` inside a transaction that is rolled back; returns its milliseconds.
qint64 timedAndUndone(TFSDM &sdm, const std::function<void()> &work)
{
    QElapsedTimer t;
    qint64 ms = 0;
    {
        // The inner block ends the transaction before the VACUUM below, which PostgreSQL refuses
        // to run inside one.
        DbTransaction tx(sdm.DB);
        t.start();
        work();
        // Read before the rollback, so undoing the work is not counted. The floor of 1 ms keeps
        // the ratios from dividing by zero and keeps a real result distinct from the 0 that means
        // "not measured yet" in run.
        ms = std::max<qint64>(t.elapsed(), 1);
        tx.rollback();
    }
    // The server keeps the rolled-back rows as dead ones: cleared so the next round is alike.
    if (sdm.DB.kind() == DbKind::Server)
        sdm.DB.exec(u"VACUUM ANALYZE"_s);
    return ms;
}

void run(DbKind kind)
{
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    sdm.UserCode = u"BENCH"_s;
    sdm.UserBranchCode = u"01"_s;
    const char *engine = kind == DbKind::File ? "sqlite" : "postgres";
    // Indexes 0 to 49 become 257.01 to 257.50 and 50 to 99 become 770.01 to 770.50, the codes the
    // groups below refer to.
    TestDb::insertInBatches(sdm.DB,
                            u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,SKODU,UCHESAP) VALUES "_s,
                            2 * kGroups, [](int i) {
                                return u"(%1,'%2.%3','hesap','01',1)"_s.arg(i + 1)
                                    .arg(i < kGroups ? 257 : 770)
                                    .arg(i % kGroups + 1, 2, 10, QLatin1Char('0'));
                            });
    TestDb::insertInBatches(
        sdm.DB,
        u"INSERT INTO DEMGRUP (DEMGRUPID,DEMGRUPKODU,OMRU,BRKMUHKODU,MLYTMUHKODU) VALUES "_s,
        kGroups, [](int i) {
            const QString n = u"%1"_s.arg(i + 1, 2, 10, QLatin1Char('0'));
            return u"(%1,'G%2',5,'257.%2','770.%2')"_s.arg(i + 1).arg(n);
        });
    TestDb::insertInBatches(
        sdm.DB,
        u"INSERT INTO DEMKART (GRUPID,KODU,ADI,AITOLDUGUSUBE,HTURU,MIKTAR,DEGERI,OMRU,"
        "AMORTISMAN,BRKAMORTISMAN) VALUES "_s,
        kCards, [](int i) {
            // Accumulated depreciation covers 0 to 39 of 60 months, so every card still has at
            // least 21 months left and gets a full monthly amount. Card 41 has a value of 1548.17,
            // a monthly amount of 25.80 and one month accumulated, also 25.80.
            const double value = 1000.0 + (i % 977) * 13.37;
            return u"(%1,'K%2','kart','01','AKTIF',1,%3,5,%4,%5)"_s.arg(i % kGroups + 1)
                .arg(i)
                .arg(value, 0, 'f', 2)
                .arg(value / 60.0, 0, 'f', 2)
                .arg((i % 40) * value / 60.0, 0, 'f', 2);
        });

    // Gives the planner statistics on the freshly loaded tables before the first timed statement.
    if (kind == DbKind::Server)
        sdm.DB.exec(u"VACUUM ANALYZE"_s);

    qint64 bare = 0, fair = 0, month = 0;
    int vouchers = 0, lines = 0, marked = 0;
    const auto best = [](qint64 &figure, qint64 ms) {
        figure = figure ? std::min(figure, ms) : ms;
    };
    // The three workloads alternate within a round, so a slow spell on the machine is less likely
    // to fall on one of them alone.
    for (int round = 0; round < kRounds; ++round) {
        best(bare, timedAndUndone(sdm, [&sdm] {
                 sdm.DB.exec(u"UPDATE DEMKART SET BRKAMORTISMAN = BRKAMORTISMAN + AMORTISMAN"_s);
             }));
        best(fair, timedAndUndone(sdm, [&sdm] { fairBaseline(sdm); }));
        best(month, timedAndUndone(sdm, [&] {
                 AssetPosting posting;
                 vouchers =
                     int(posting.Post(AssetPosting::Kind::Depreciation, {1}, 1, kMonth).size());
                 // Both counts must run inside the timed work, since the rollback removes what
                 // they count; their cost is therefore part of the posting's figure.
                 lines = sdm.DB.scalar(u"SELECT COUNT(*) FROM HESAPISL"_s).toInt();
                 marked = sdm.DB.scalar(u"SELECT COUNT(*) FROM DEMKART WHERE MUH5 = 'M'"_s).toInt();
             }));
    }
    std::printf("%s: a month's depreciation of %d cards in %d groups: %lld ms (%d voucher, %d "
                "lines, %d cards marked); the same writes by hand: %lld ms, ratio %.2f; one bare "
                "UPDATE over them: %lld ms, ratio %.1f\n",
                engine, kCards, kGroups, (long long)month, vouchers, lines, marked, (long long)fair,
                double(month) / double(fair), (long long)bare, double(month) / double(bare));
    BenchTiming::reportRatio(kind, u"month's depreciation / the same writes by hand"_s,
                             BenchTiming::ratio(month, fair));
    BenchTiming::reportRatio(kind, u"month's depreciation / one bare UPDATE"_s,
                             BenchTiming::ratio(month, bare));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    registerCompanySchema();
    run(DbKind::File);
    run(DbKind::Server);
    return 0;
}
