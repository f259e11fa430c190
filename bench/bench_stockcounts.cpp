// Figures of the warehouse on both kinds: "Saydır" over 5,000 cards in 10 warehouses with
// 1,000,000 slip lines in the movement view, next to the bare GROUP BY of the same sums read
// to its end; and a slip of 200 scanned lines (50 cards scanned four times each) added,
// saved and merged, next to inserting its head and 200 lines bare in one transaction.
//
//   bench_stockcounts [lines [sqlite|postgres|both [trace]]]
//
// "trace" lists the statements the last scan of the slip sends, each with the time until the
// next one.
#include <QApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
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
bool g_traceWanted = false;

// The statements sent while `on`, each with the time it was handed to the connection.
struct ScanTrace
{
    bool on = false;
    QElapsedTimer clock;
    QList<std::pair<qint64, QString>> sent;

    void print(qint64 end) const
    {
        std::printf("  statements of one scan: %d\n", int(sent.size()));
        for (int i = 0; i < sent.size(); ++i) {
            const qint64 next = i + 1 < sent.size() ? sent.at(i + 1).first : end;
            std::printf("    %7.3f ms  %s\n", (next - sent.at(i).first) / 1e6,
                        qPrintable(sent.at(i).second.simplified().left(160)));
        }
    }
} g_scanTrace;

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

QSqlQuery benchPrepared(SqlConnection &db, const QString &sql)
{
    QSqlQuery q(db.database());
    if (!q.prepare(sql))
        std::printf("  prepare failed: %s\n", qPrintable(q.lastError().text()));
    return q;
}

void benchRun(QSqlQuery &q, const QVariantList &binds)
{
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds.at(i));
    if (!q.exec())
        std::printf("  failed: %s\n", qPrintable(q.lastError().text()));
}

// The least a slip of scans must do, bare on the same data: each scan's barcode read with its
// card's price and units (prepared once), then in one transaction the head and the 200 work
// lines, and in another their merge per card, unit and description and the work lines' delete.
// Keys are the bench's own (no counters): the slip's key below 0, each line's below it.
void bareScanWork(SqlConnection &db, qint64 id)
{
    QSqlQuery lookup = benchPrepared(
        db, u"SELECT B.STOKID,B.BIRIM,B.ADET,S.SALISFIYAT,S.BIRIM,S.BIRIM2,S.BIRIM3,S.BIRIM4,"
            "S.KATSAYI2,S.KATSAYI3,S.KATSAYI4 FROM BARKOD B LEFT JOIN STOK S ON "
            "S.STOKID=B.STOKID WHERE B.BARKOD=? ORDER BY B.BARKODID"_s);
    struct Scanned
    {
        QVariant stokId, unit, price;
    };
    QList<Scanned> lines;
    for (int i = 0; i < kScans; ++i) {
        benchRun(lookup, {u"8690%1"_s.arg(i % kScanned + 1)});
        while (lookup.next())
            lines.append({lookup.value(0), lookup.value(1), lookup.value(3)});
        lookup.finish();
    }
    db.database().transaction();
    QSqlQuery head = benchPrepared(db, u"INSERT INTO DEPOFIS (DEPOFISID,TARIH,ISLEM,GDEPOID,"
                                       "CDEPOID,CSKODU,TADET,TTUTAR) VALUES (?,?,?,0,2,'A',0,0)"_s);
    benchRun(head, {id, db.toStored(kTo, ColumnType::Date), WarehouseSlipRules::kWaste});
    QSqlQuery line = benchPrepared(db, u"INSERT INTO DEPOFISISL2 (DEPOFISISLID,DEPOFISID,STOKID,"
                                       "FBIRIM,FMIKTAR,MIKTAR,BFIYAT,SFIYAT) VALUES "
                                       "(?,?,?,?,1,1,?,0)"_s);
    for (int i = 0; i < lines.size(); ++i)
        benchRun(line,
                 {id * 1000 - i, id, lines.at(i).stokId, lines.at(i).unit, lines.at(i).price});
    db.database().commit();
    db.database().transaction();
    QSqlQuery merge = benchPrepared(
        db,
        u"INSERT INTO DEPOFISISL (DEPOFISISLID,DEPOFISID,STOKID,FBIRIM,ACIKLAMA,MIKTAR,"
        "FMIKTAR,BFIYAT,SFIYAT,YETKILI) SELECT ? + ROW_NUMBER() OVER (ORDER BY STOKID,"
        "FBIRIM,ACIKLAMA) - 1000,MAX(DEPOFISID),STOKID,FBIRIM,ACIKLAMA,SUM(MIKTAR),SUM(FMIKTAR),"
        "SUM(BFIYAT*MIKTAR)/SUM(MIKTAR),SUM(SFIYAT*MIKTAR)/SUM(MIKTAR),'' FROM DEPOFISISL2 "
        "WHERE DEPOFISID=? GROUP BY STOKID,FBIRIM,ACIKLAMA"_s);
    benchRun(merge, {id * 1000, id});
    QSqlQuery drop = benchPrepared(db, u"DELETE FROM DEPOFISISL2 WHERE DEPOFISID=?"_s);
    benchRun(drop, {id});
    db.database().commit();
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

    // 200 scans of 50 cards, merged to 50 lines on the save; in turn with both baselines.
    // The baselines' keys are below 0, where the counters the slip draws from never reach.
    qint64 next = 0;
    double scanMs = -1, insertMs = -1, workMs = -1;
    const auto scanSlip = [&] {
        WarehouseSlipDocument doc(nullptr, FSDM->Company(), nullptr, u"DEPOFISISL2"_s);
        TDDSet &h = *doc.Head();
        h.eFilter = u"DEPOFISID=-1"_s;
        h.Open();
        h.Append();
        h.FieldByName(u"ISLEM"_s).SetValue(WarehouseSlipRules::kWaste);
        h.FieldByName(u"CDEPOID"_s).SetValue(2);
        for (int i = 0; i < kScans; ++i) {
            const bool traced = g_traceWanted && i == kScans - 1;
            if (traced) {
                g_scanTrace.sent.clear();
                g_scanTrace.clock.start();
                g_scanTrace.on = true;
            }
            doc.AddBarcodeLine(u"8690%1"_s.arg(i % kScanned + 1));
            // Back in the window's loop between two scans: what it runs then (the totals).
            QCoreApplication::processEvents();
            if (traced) {
                g_scanTrace.on = false;
                g_scanTrace.print(g_scanTrace.clock.nsecsElapsed());
                g_traceWanted = false;
            }
        }
        const qint64 id = doc.HeadKey();
        QString refusal;
        if (!doc.Save(&refusal))
            std::printf("  refused: %s\n", qPrintable(refusal));
        SlipWorkLines::MergeWorkLines(sdm.DB, id);
    };
    const auto bareInserts = [&] {
        DbTransaction tx(sdm.DB);
        const qint64 id = -++next;
        sdm.DB.exec(u"INSERT INTO DEPOFIS (DEPOFISID,TARIH,ISLEM,GDEPOID,CDEPOID,CSKODU,TADET,"
                    "TTUTAR) VALUES (?,?,'ZAYİ',0,2,'A',0,0)"_s,
                    {id, kTo});
        for (int i = 0; i < kScans; ++i)
            sdm.DB.exec(u"INSERT INTO DEPOFISISL2 (DEPOFISISLID,DEPOFISID,STOKID,FBIRIM,FMIKTAR,"
                        "MIKTAR,BFIYAT,SFIYAT) VALUES (?,?,?,'Kg',1,1,1.25,0)"_s,
                        {id * 1000 + i, id, i % kScanned + 1});
        tx.commit();
    };
    for (int round = 0; round < 3; ++round) {
        keepBest(scanMs, scanSlip);
        keepBest(insertMs, bareInserts);
        keepBest(workMs, [&] { bareScanWork(sdm.DB, -++next); });
    }
    std::printf("  slip of %d scans saved and merged: %.1f ms; bare inserts: %.1f ms (%.2fx); "
                "bare scan work: %.1f ms (%.2fx)\n",
                kScans, scanMs, insertMs, BenchTiming::ratio(scanMs, insertMs), workMs,
                BenchTiming::ratio(scanMs, workMs));
    BenchTiming::reportRatio(kind, u"200 scans saved and merged / bare inserts"_s,
                             BenchTiming::ratio(scanMs, insertMs));
    BenchTiming::reportRatio(kind, u"200 scans saved and merged / bare scan work"_s,
                             BenchTiming::ratio(scanMs, workMs));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    registerCompanySchema();
    registerCompanyForms();
    SqlConnection::addStatementGuard([](SqlConnection &, const QString &sql, const QVariantList &) {
        if (g_scanTrace.on)
            g_scanTrace.sent.append({g_scanTrace.clock.nsecsElapsed(), sql});
    });
    const QStringList args = app.arguments();
    if (args.size() > 1)
        g_lines = args.at(1).toInt();
    g_traceWanted = args.size() > 3 && args.at(3) == "trace"_L1;
    const bool traceBoth = g_traceWanted;
    if (args.size() < 3 || args.at(2) != "postgres"_L1)
        run(DbKind::File);
    g_traceWanted = traceBoth;
    if (args.size() < 3 || args.at(2) != "sqlite"_L1)
        run(DbKind::Server);
    return 0;
}
