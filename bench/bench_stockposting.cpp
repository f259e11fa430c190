// Figures of the hotel stock postings on both kinds (the hotel database of the company's
// kind): a month of stock slips (3,000 purchases of 10 lines) posted in one run into one
// voucher, next to inserting the voucher rows it wrote bare in one transaction, as a ratio;
// next to a bare program doing the run's work (second baseline): per slip its read, its
// supplier's and its lines' with their stock groups, a savepoint on each side so that a
// failing slip leaves nothing, its rows inserted and its mark, and the head's totals once;
// and a count of 5,000 stock cards in 10 stores posted as one voucher.
//
//   bench_stockposting [slips [cards [sqlite|postgres]]]
#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <cstdio>

#include "AllSubsystems.h"
#include "BenchTiming.h"
#include "HotelDb.h"
#include "hotelstock/StockCountPosting.h"
#include "hotelstock/StockSlipPosting.h"
#include "TFDM.h"
#include "frame/TFDMEnt.h"
#include "TestDb.h"
#include "frame/PostingContext.h"

using namespace Qt::StringLiterals;

namespace {

// Each kind is measured in three stages, each on a fresh company database. The posting classes
// first post the filled hotel's slips into one voucher, whose rows are read back into memory.
// Those rows then feed both baselines, so the first stage has to come before the other two. The
// second stage only inserts them, and the third repeats the reads, savepoints and marks around
// them. Every database gets the same accounts under the same keys, which lets a row taken from one
// be inserted into another.
constexpr int kGroups = 10, kStores = 10, kLines = 10;
const QDate kFirst(2024, 3, 1);
// Replaced by the first two arguments before the first run. Both serve as divisors, g_slips in the
// per-slip figures and g_cards in choosing a line's card, so neither may be 0.
int g_slips = 3000, g_cards = 5000;

// Numbers the accounts itself from 1: the ten 150.xx accounts take HESAPID 1 to 10 and the four
// named ones 11 to 14. The order must stay the same for every company, because the rows replayed
// by the baselines carry these keys.
void chart(SqlConnection &db)
{
    DbTransaction tx(db);
    int id = 0;
    const auto add = [&](const QString &code) {
        db.exec(u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,UCHESAP) VALUES (?,?,?,1)"_s,
                {++id, code, code});
    };
    for (int g = 0; g < kGroups; ++g)
        add(u"150.%1"_s.arg(g + 10));
    for (const char *code : {"191.01.001", "320.01", "157", "740"})
        add(QLatin1String(code));
    tx.commit();
}

// Builds the same hotel for the posting run and for the baseline that repeats its work. Codes tie
// the tables together: stock group G3 has account 150.13, and stores run from 02 to 11. The
// account codes used here must be among those chart() inserts.
void fillHotel(HotelDb &h)
{
    {
        DbTransaction tx(h.db());
        for (int g = 0; g < kGroups; ++g)
            h.stockGroup(u"G%1"_s.arg(g), u"150.%1"_s.arg(g + 10));
        for (int s = 0; s < kStores; ++s)
            h.store(u"%1"_s.arg(s + 2, 2, 10, QLatin1Char('0')), u"157"_s, u"740"_s);
        h.supplier(u"SAT1"_s, u"ANADOLU GIDA"_s, u"320.01"_s, 30);
        tx.commit();
    }
    // Card i belongs to group i % 10, so with the default 5,000 cards the ten consecutive cards of
    // a slip cover all ten groups.
    TestDb::insertInBatches(h.db(), u"INSERT INTO STOK (KODU,ADI,GRUP) VALUES "_s, g_cards,
                            [](int i) { return u"('S%1','S%1','G%2')"_s.arg(i).arg(i % kGroups); });
    // No key is given here: the lines below and the loops in run() count on the slips being
    // numbered 1 to g_slips in the order of insertion. Days repeat after 28, so all the slips fall
    // in March 2024. The head's sums agree with its ten lines: 10 x 12.5 = 125 and 10 x 2.25 =
    // 22.5.
    TestDb::insertInBatches(
        h.db(),
        u"INSERT INTO STOKFIS (TARIH,ISLEMTURU,[NO],SATICI,TOPLAM,KDV,INDTUTAR,EKTUTAR,"
        "ISKTUTAR) VALUES "_s,
        g_slips, [&h](int i) {
            return u"(%1,'ALIS','A%2','SAT1',%3,%4,0,0,0)"_s
                .arg(h.db().dialect().dateLiteral(kFirst.addDays(i % 28)))
                .arg(i)
                .arg(kLines * 12.5)
                .arg(kLines * 2.25);
        });
    TestDb::insertInBatches(
        h.db(), u"INSERT INTO STOKISL (FISCOUNTER,KODU,NFIYAT,ADET,KDV,KDVTUTAR) VALUES "_s,
        g_slips * kLines,
        [](int i) { return u"(%1,'S%2',12.5,1,18,2.25)"_s.arg(i / kLines + 1).arg(i % g_cards); });
    // One row for each card in each store: row 25 is card S2 in store 07, with SAYIM 25 % 7 = 4.
    // SAYIM stays between 0 and 6, while DEVIR + GIREN - CIKAN is 10 + 4 - 0 = 14, so the two
    // differ in every row.
    TestDb::insertInBatches(
        h.db(), u"INSERT INTO SAYIM (TARIH,DEPO,STOK,ORTFIYAT,DEVIR,GIREN,CIKAN,SAYIM) VALUES "_s,
        g_cards * kStores, [&h](int i) {
            return u"(%1,'%2','S%3',1.5,10,4,0,%4)"_s.arg(h.db().dialect().dateLiteral(kFirst))
                .arg(i % kStores + 2, 2, 10, QLatin1Char('0'))
                .arg(i / kStores)
                .arg(i % 7);
        });
    DbTransaction tx(h.db());
    for (int s = 0; s < kStores; ++s)
        for (int g = 0; g < kGroups; ++g)
            h.storeGroupAccounts(u"%1"_s.arg(s + 2, 2, 10, QLatin1Char('0')), u"G%1"_s.arg(g),
                                 u"157"_s, u"740"_s);
    tx.commit();
}

void run(DbKind kind)
{
    std::printf("%s: %d slips of %d lines, a count of %d cards in %d stores\n",
                kind == DbKind::File ? "sqlite" : "postgres", g_slips, kLines, g_cards, kStores);
    std::fflush(stdout);
    // One voucher row as the posting wrote it. The last three fields stay QVariant so that a NULL
    // read from the table is bound as NULL again by the baselines.
    struct Row
    {
        qint64 hesapId;
        QString text;
        double debit, credit;
        QVariant closing, special, due;
    };
    // Declared outside the stage blocks, since the rows and times must outlive the database they
    // came from.
    QList<Row> rows;
    double postingMs = 0, countMs = 0;
    quint64 runSent = 0;
    {
        TestCompany co(kind);
        chart(*co.secondConnection());
        HotelDb hotel(co, kind);
        fillHotel(hotel);
        TFSDM &sdm = co.createSdm();
        sdm.UserCode = u"BENCH"_s;
        sdm.UserBranchCode = u"01"_s;
        TFDM dm;
        // The lines below reach this object through FDMEnt, so it has to exist before the context
        // and the postings are made.
        new TFDMEnt(&dm);
        const PostingContext context =
            PostingContext::ForSection(StockPostingSettings::SectionName, &FDMEnt->DBEnt);
        StockSlipPosting posting(context, FDMEnt->DBEnt);
        // Statements sent on both connections: on the server each is a round trip, a figure
        // that holds on a loaded machine too.
        const auto sent = [&] { return sdm.DB.statementsSent() + FDMEnt->DBEnt.statementsSent(); };
        const quint64 sentBefore = sent();
        QElapsedTimer t;
        t.start();
        // The timed span runs from BeginRun to EndRun, so opening and closing the voucher count
        // towards the run. EndRun gives the voucher's key, by which its rows are found below.
        posting.BeginRun(true);
        for (int s = 1; s <= g_slips; ++s)
            posting.Post(s);
        const qint64 counter = posting.EndRun();
        postingMs = t.nsecsElapsed() / 1e6;
        runSent = sent() - sentBefore;
        // Read after the clock and the statement count were taken, so it adds to neither. The
        // order by [COUNTER] matters: the third stage cuts this list into consecutive slices, one
        // per slip.
        QSqlQuery q = sdm.DB.exec(u"SELECT HESAPID,ACIKLAMA,BORC,ALACAK,KAPANAN,OZELKOD,VADE FROM "
                                  "HESAPISL WHERE FISCOUNTER = ? ORDER BY [COUNTER]"_s,
                                  {counter});
        while (q.next())
            rows.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toDouble(),
                         q.value(3).toDouble(), q.value(4), q.value(5), q.value(6)});
        StockCountPosting count(context, FDMEnt->DBEnt);
        t.restart();
        count.Post(kFirst);
        countMs = t.nsecsElapsed() / 1e6;
        delete FDMEnt;
    }
    double bareMs = 0;
    {
        // A new company, so that key 1 is free for the voucher head. No hotel is needed, as only
        // the company's tables are written.
        TestCompany co(kind);
        chart(*co.secondConnection());
        TFSDM &sdm = co.createSdm();
        QElapsedTimer t;
        t.start();
        // Opened after the clock starts and committed before it is read, so the cost of the
        // transaction is part of the figure.
        DbTransaction tx(sdm.DB);
        sdm.DB.exec(u"INSERT INTO FIS ([COUNTER],TARIH,FISNO,FISTURU,BORC,ALACAK) VALUES "
                    "(1,?,'1','MAHSUP',0,0)"_s,
                    {kFirst});
        for (const Row &r : std::as_const(rows))
            sdm.DB.exec(u"INSERT INTO HESAPISL (FISCOUNTER,HESAPID,ACIKLAMA,BORC,ALACAK,KAPANAN,"
                        "OZELKOD,VADE) VALUES (1,?,?,?,?,?,?,?)"_s,
                        {r.hesapId, r.text, r.debit, r.credit, r.closing, r.special, r.due});
        tx.commit();
        bareMs = t.nsecsElapsed() / 1e6;
    }
    double sameWorkMs = 0;
    {
        TestCompany co(kind);
        chart(*co.secondConnection());
        HotelDb hotel(co, kind);
        fillHotel(hotel);
        TFSDM &sdm = co.createSdm();
        SqlConnection &h = hotel.db();
        // The generated slips all have the same shape, so the rows are shared out evenly. If the
        // run had written 36,000 rows for 3,000 slips, perSlip would be 12 and slip 2 would take
        // rows 12 to 23.
        const qsizetype perSlip = rows.size() / g_slips;
        QElapsedTimer t;
        t.start();
        // One transaction on each database spans all the slips, with the savepoints nested inside.
        // Filling the hotel stays outside the timed span.
        DbTransaction hotelRun(h), companyRun(sdm.DB);
        sdm.DB.exec(u"INSERT INTO FIS ([COUNTER],TARIH,FISNO,FISTURU,BORC,ALACAK) VALUES "
                    "(1,?,'1','MAHSUP',0,0)"_s,
                    {kFirst});
        double debit = 0, credit = 0;
        for (int s = 1; s <= g_slips; ++s) {
            QSqlQuery slip = h.exec(u"SELECT [COUNTER],TARIH,ISLEMTURU,[NO],SATICI,TOPLAM,KDV,"
                                    "MUHASEBE FROM STOKFIS WHERE [COUNTER] = ?"_s,
                                    {s});
            slip.next();
            const QString supplier = slip.value(4).toString();
            // The supplier's code is copied out first, because the row's values can't be read once
            // the query is finished.
            slip.finish();
            h.exec(u"SELECT UNVANI,MUHKODU,VADE FROM SATICI WHERE KODU = ?"_s, {supplier}).next();
            // Each its own statement, as a program without a write batch sends them.
            h.exec(u"SAVEPOINT bench_slip"_s);
            sdm.DB.exec(u"SAVEPOINT bench_slip"_s);
            QSqlQuery lines = h.exec(
                u"SELECT SI.NFIYAT,SI.ADET,SI.KDV,SI.KDVTUTAR,S.GRUP,SG.MUHKODU FROM STOKISL SI "
                "LEFT JOIN STOK S ON SI.KODU = S.KODU LEFT JOIN STOKGRUP SG ON S.GRUP = SG.KODU "
                "WHERE SI.FISCOUNTER = ? ORDER BY SI.[COUNTER]"_s,
                {s});
            // The rows are fetched only for the cost of reading them; what gets inserted comes
            // from the saved list.
            while (lines.next()) {}
            for (qsizetype i = (s - 1) * perSlip; i < s * perSlip; ++i) {
                const Row &r = rows.at(i);
                sdm.DB.exec(u"INSERT INTO HESAPISL (FISCOUNTER,HESAPID,ACIKLAMA,BORC,ALACAK,"
                            "KAPANAN,OZELKOD,VADE) VALUES (1,?,?,?,?,?,?,?)"_s,
                            {r.hesapId, r.text, r.debit, r.credit, r.closing, r.special, r.due});
                // Summed in memory, so the head is updated once after the loop instead of once per
                // slip.
                debit += r.debit;
                credit += r.credit;
            }
            h.exec(u"UPDATE STOKFIS SET MUHASEBE = 'M', MUHENTSAYAC = 1 WHERE [COUNTER] = ?"_s,
                   {s});
            // Released before the next slip sets a savepoint of the same name; otherwise they
            // would nest ever deeper.
            sdm.DB.exec(u"RELEASE SAVEPOINT bench_slip"_s);
            h.exec(u"RELEASE SAVEPOINT bench_slip"_s);
        }
        sdm.DB.exec(u"UPDATE FIS SET BORC = ?, ALACAK = ?, ACIKLAMA = ? WHERE [COUNTER] = 1"_s,
                    {debit, credit, u"MAL ALIM FATURALARI ENTEGRASYONU"_s});
        companyRun.commit();
        hotelRun.commit();
        sameWorkMs = t.nsecsElapsed() / 1e6;
    }
    std::printf("  one-voucher run: %.0f ms (%.2f ms a slip), %d lines\n", postingMs,
                postingMs / g_slips, int(rows.size()));
    std::printf("  statements sent: %.2f a slip\n", double(runSent) / g_slips);
    std::printf("  the same rows inserted bare: %.0f ms\n", bareMs);
    std::printf("  run / bare inserts: %.2fx\n", postingMs / bareMs);
    std::printf("  the run's work done bare (reads, savepoints, rows, marks): %.0f ms\n",
                sameWorkMs);
    std::printf("  run / the same work bare: %.2fx\n", postingMs / sameWorkMs);
    // The count has no bare counterpart, so it's printed as a time alone and no ratio is reported
    // for it.
    std::printf("  count of %d rows: %.0f ms\n", g_cards * kStores, countMs);
    BenchTiming::reportRatio(kind, u"stock-slip run / bare inserts"_s,
                             BenchTiming::ratio(postingMs, bareMs));
    BenchTiming::reportRatio(kind, u"stock-slip run / the same work bare"_s,
                             BenchTiming::ratio(postingMs, sameWorkMs));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    registerCompanySchema();
    registerCompanyForms();
    // The arguments are positional: choosing a kind means giving the slips and cards too. With
    // fewer than three arguments both kinds run, sqlite first.
    const QStringList args = app.arguments();
    if (args.size() > 1)
        g_slips = args.at(1).toInt();
    if (args.size() > 2)
        g_cards = args.at(2).toInt();
    if (args.size() < 4 || args.at(3) == "sqlite"_L1)
        run(DbKind::File);
    if (args.size() < 4 || args.at(3) == "postgres"_L1)
        run(DbKind::Server);
    return 0;
}
