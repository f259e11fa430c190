// Figures of the warehouse on both kinds: "Saydır" over 5,000 cards in 10 warehouses with
// 1,000,000 slip lines in the movement view, next to the bare GROUP BY of the same sums read
// to its end; and a slip of 200 scanned lines (50 cards scanned four times each) added,
// saved and merged, next to inserting its head and 200 lines bare in one transaction.
//
//   bench_stockcounts [lines [sqlite|postgres]]
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <functional>

#include "AllSubsystems.h"
#include "BenchTiming.h"
#include "TFDM.h"
#include "TestDb.h"
#include "warehouse/SlipWorkLines.h"
#include "warehouse/StockCountSheet.h"
#include "warehouse/WarehouseSlipDocument.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kCards = 5000, kDepots = 10, kLinesPerSlip = 100, kScans = 200, kScanned = 50;
const QDate kFrom(2000, 1, 1), kTo(2026, 6, 30);
int g_lines = 1000000;

// The best of `runs` runs in milliseconds, to the microsecond.
double countBestMs(const std::function<void()> &f, int runs = 3)
{
    double b = -1;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        const double e = t.nsecsElapsed() / 1e6;
        if (b < 0 || e < b)
            b = e;
    }
    return b;
}

void fill(TFSDM &sdm)
{
    SqlConnection &db = sdm.DB;
    TestDb::insertInBatches(
        db, u"INSERT INTO STOK (STOKID,KODU,ADI,GRUP,BIRIM,SALISFIYAT) VALUES "_s, kCards,
        [](int i) {
            return u"(%1,'S%1','KART %1','10','Kg',%2)"_s.arg(i + 1).arg(1 + i % 97 * 0.25);
        });
    TestDb::insertInBatches(
        db, u"INSERT INTO DEPO (DEPOID,DEPOADI,ANADEPO,SKODU) VALUES "_s, kDepots,
        [](int i) { return u"(%1,'DEPO %1',%2,'A')"_s.arg(i + 1).arg(i == 0 ? 1 : 0); });
    const int slips = g_lines / kLinesPerSlip;
    // Slip s holds the lines 100 s to 100 s + 99, of the cards (line mod 5,000) + 1: a card
    // comes back every 50 slips, each time (k = s / 50) in another warehouse, received or
    // issued in turn, of branch A and one time in five of branch B, over 2026.
    TestDb::insertInBatches(
        db, u"INSERT INTO DEPOFIS (DEPOFISID,TARIH,ISLEM,GDEPOID,CDEPOID,GSKODU,CSKODU) VALUES "_s,
        slips, [&](int i) {
            const int k = i / 50;
            const bool in = k % 2 == 0;
            const QString branch = k % 5 == 4 ? u"'B'"_s : u"'A'"_s;
            const int depo = (i + k) % kDepots + 1;
            return u"(%1,%2,'%3',%4,%5,%6,%7)"_s.arg(i + 1)
                .arg(db.dialect().dateLiteral(QDate(2026, 1, 1).addDays(i % 360)))
                .arg(in ? u"ÜRETİM"_s : u"ZAYİ"_s)
                .arg(in ? depo : 0)
                .arg(in ? 0 : depo)
                .arg(in ? branch : u"NULL"_s, in ? u"NULL"_s : branch);
        });
    TestDb::insertInBatches(db,
                            u"INSERT INTO DEPOFISISL (DEPOFISISLID,DEPOFISID,STOKID,MIKTAR,"
                            "BFIYAT) VALUES "_s,
                            g_lines, [](int i) {
                                return u"(%1,%2,%3,%4,1)"_s.arg(i + 1)
                                    .arg(i / kLinesPerSlip + 1)
                                    .arg(i % kCards + 1)
                                    .arg(1 + i % 5);
                            });
    TestDb::insertInBatches(db, u"INSERT INTO BARKOD (BARKODID,STOKID,BARKOD,BIRIM,ADET) VALUES "_s,
                            kScanned,
                            [](int i) { return u"(%1,%1,'8690%1','Kg',1)"_s.arg(i + 1); });
    sdm.UserBranchCode = u"A"_s;
    sdm.UserCode = u"BENCH"_s;
    TFDM::MainWarehouseId = 1;
}

// The least "Saydır" must read: the same sums by card and warehouse, in one pass.
QString bareCountSums(const SqlDialect &d)
{
    const QString in = u"(SKODU = 'A' AND TARIH >= %1 AND TARIH < %2)"_s.arg(
        d.dateLiteral(kFrom), d.dateLiteral(kTo.addDays(1)));
    return u"SELECT DEPOID, STOKID, SUM(CASE WHEN %1 AND GCADET > 0 THEN GCADET END), "
           "SUM(CASE WHEN %1 AND GCADET < 0 THEN GCADET END), MAX(SALISFIYAT) FROM STOKISL "
           "WHERE STOKID >= 0 GROUP BY STOKID, DEPOID"_s.arg(in);
}

void run(DbKind kind)
{
    std::printf("%s: %d cards, %d warehouses, %d slip lines\n",
                kind == DbKind::File ? "sqlite" : "postgres", kCards, kDepots, g_lines);
    std::fflush(stdout);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    fill(sdm);
    // The planner knows the tables as a live database's would.
    if (kind == DbKind::Server)
        sdm.DB.exec(u"ANALYZE"_s);
    // In turn, so that the load of the machine falls on both alike.
    int rows = 0;
    double bareMs = -1, countMs = -1, renewMs = -1;
    const auto keepBest = [](double &best, const std::function<void()> &f) {
        const double ms = countBestMs(f, 1);
        if (best < 0 || ms < best)
            best = ms;
    };
    for (int round = 0; round < 3; ++round) {
        keepBest(bareMs, [&] { rows = BenchTiming::rowsOf(sdm, bareCountSums(sdm.DB.dialect())); });
        keepBest(countMs, [&] { StockCountSheet::Build(sdm.DB, u"A"_s, kFrom, kTo, false); });
        keepBest(renewMs, [&] { StockCountSheet::Renew(sdm.DB, u"A"_s, kTo); });
    }
    std::printf("  bare GROUP BY of the sums: %.1f ms, %d rows\n", bareMs, rows);
    std::printf("  Saydır: %.1f ms (%.2fx)\n", countMs, BenchTiming::ratio(countMs, bareMs));
    std::printf("  Sayım Yenile: %.1f ms (%.2fx)\n", renewMs, BenchTiming::ratio(renewMs, bareMs));
    BenchTiming::reportRatio(kind, u"Saydır / bare GROUP BY"_s,
                             BenchTiming::ratio(countMs, bareMs));
    BenchTiming::reportRatio(kind, u"Sayım Yenile / bare GROUP BY"_s,
                             BenchTiming::ratio(renewMs, bareMs));

    // 200 scans of 50 cards, merged to 50 lines on the save.
    qint64 next = 1000000;
    const double scanMs = countBestMs([&] {
        WarehouseSlipDocument doc(nullptr, nullptr, u"DEPOFISISL2"_s);
        TDDSet &h = *doc.Head();
        h.eFilter = u"DEPOFISID=-1"_s;
        h.Open();
        h.Append();
        h.FieldByName(u"ISLEM"_s).SetValue(WarehouseSlipRules::kWaste);
        h.FieldByName(u"CDEPOID"_s).SetValue(2);
        for (int i = 0; i < kScans; ++i)
            doc.AddBarcodeLine(u"8690%1"_s.arg(i % kScanned + 1));
        const qint64 id = doc.HeadKey();
        QString refusal;
        if (!doc.Save(&refusal))
            std::printf("  refused: %s\n", qPrintable(refusal));
        SlipWorkLines::MergeWorkLines(sdm.DB, id);
    });
    const double insertMs = countBestMs([&] {
        DbTransaction tx(sdm.DB);
        const qint64 id = ++next;
        sdm.DB.exec(u"INSERT INTO DEPOFIS (DEPOFISID,TARIH,ISLEM,GDEPOID,CDEPOID,CSKODU,TADET,"
                    "TTUTAR) VALUES (?,?,'ZAYİ',0,2,'A',0,0)"_s,
                    {id, kTo});
        for (int i = 0; i < kScans; ++i)
            sdm.DB.exec(u"INSERT INTO DEPOFISISL2 (DEPOFISISLID,DEPOFISID,STOKID,FBIRIM,FMIKTAR,"
                        "MIKTAR,BFIYAT,SFIYAT) VALUES (?,?,?,'Kg',1,1,1.25,0)"_s,
                        {id * 1000 + i, id, i % kScanned + 1});
        tx.commit();
    });
    std::printf("  slip of %d scans saved and merged: %.1f ms; bare inserts: %.1f ms (%.2fx)\n",
                kScans, scanMs, insertMs, BenchTiming::ratio(scanMs, insertMs));
    BenchTiming::reportRatio(kind, u"200 scans saved and merged / bare inserts"_s,
                             BenchTiming::ratio(scanMs, insertMs));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    registerCompanySchema();
    registerCompanyForms();
    const QStringList args = app.arguments();
    if (args.size() > 1)
        g_lines = args.at(1).toInt();
    if (args.size() < 3 || args.at(2) == "sqlite"_L1)
        run(DbKind::File);
    if (args.size() < 3 || args.at(2) == "postgres"_L1)
        run(DbKind::Server);
    return 0;
}
