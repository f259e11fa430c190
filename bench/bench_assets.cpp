// Figures of the fixed-asset posting on both kinds: a month's depreciation over 20,000 active
// cards in 50 groups, next to one bare UPDATE of the accumulated depreciation over the same
// cards, as a ratio.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

#include "AllSubsystems.h"
#include "TFDM.h"
#include "TestDb.h"
#include "assets/AssetPosting.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kCards = 20000;
constexpr int kGroups = 50;

void run(DbKind kind)
{
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    sdm.UserCode = u"BENCH"_s;
    sdm.UserBranchCode = u"01"_s;
    const char *engine = kind == DbKind::File ? "sqlite" : "postgres";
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
            const double value = 1000.0 + (i % 977) * 13.37;
            return u"(%1,'K%2','kart','01','AKTIF',1,%3,5,%4,%5)"_s.arg(i % kGroups + 1)
                .arg(i)
                .arg(value, 0, 'f', 2)
                .arg(value / 60.0, 0, 'f', 2)
                .arg((i % 40) * value / 60.0, 0, 'f', 2);
        });

    QElapsedTimer t;
    t.start();
    {
        DbTransaction tx(sdm.DB);
        sdm.DB.exec(u"UPDATE DEMKART SET BRKAMORTISMAN = BRKAMORTISMAN + AMORTISMAN"_s);
        tx.rollback();
    }
    const qint64 bare = std::max<qint64>(t.elapsed(), 1);

    t.start();
    AssetPosting posting;
    const QList<qint64> written = posting.Post(AssetPosting::Kind::Depreciation, {1}, 1, 5);
    const qint64 month = t.elapsed();
    const int lines = sdm.DB.scalar(u"SELECT COUNT(*) FROM HESAPISL"_s).toInt();
    const int marked = sdm.DB.scalar(u"SELECT COUNT(*) FROM DEMKART WHERE MUH5 = 'M'"_s).toInt();
    std::printf("%s: a month's depreciation of %d cards in %d groups: %lld ms (%d voucher, %d "
                "lines, %d cards marked); one bare UPDATE over them: %lld ms; ratio %.1f\n",
                engine, kCards, kGroups, (long long)month, int(written.size()), lines, marked,
                (long long)bare, double(month) / double(bare));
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
