// Figures of the revenue-group postings on both kinds (the hotel database of the company's
// kind): a month of folio rows of a 400-room hotel posted day by day, next to a bare grouped
// INSERT ... SELECT of the same sums; and agency invoices posted by revenue group in one run,
// next to the same three statements run bare. Both as ratios.
//
//   bench_revenuegroups [rows a day [invoices [sqlite|postgres]]]
#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <cmath>
#include <cstdio>

#include "agency/AgencyRevenueGroupPosting.h"
#include "AllSubsystems.h"
#include "BenchTiming.h"
#include "HotelDb.h"
#include "frame/IntegrationVoucherNumbers.h"
#include "revenue/RevenueGroupNightPosting.h"
#include "TFDM.h"
#include "frame/TFDMEnt.h"
#include "TestDb.h"
#include "db/SqlDialect.h"
#include "db/WriteBatch.h"
#include "frame/PostingContext.h"

using namespace Qt::StringLiterals;

namespace {

// The month runs from 1 to 30 March 2024. With the default 5000 rows a day that makes 150,000
// folio rows.
constexpr int kDays = 30, kOutlets = 8, kGroups = 10;
const QDate kFirst(2024, 3, 1);
// Defaults that main replaces from the command line before the first run; the fill functions read
// them directly.
int g_rowsADay = 5000, g_invoices = 2000;

QString revenueGroupCode(int g)
{
    return QString::number(10 + g);
}

// Outlets 0 to 7 become '01' to '08'. Code '90' lies outside that range and is kept for the
// collections.
QString revenueDeptCode(int d)
{
    return u"%1"_s.arg(d + 1, 2, 10, QLatin1Char('0'));
}

// Accounts 1..10 revenue per group, 11..20 VAT per group, 21 returns, 22 cash, 23 the
// difference, 24 receivables, 25 and 26 the two VAT accounts of the invoices.
void revenueChart(SqlConnection &db)
{
    DbTransaction tx(db);
    // Apart from the two VAT accounts, a code is the digit 6 followed by the id, so account 23 has
    // code 623. nightMonth names that code in its configuration value, and the two must stay in
    // step.
    for (int i = 1; i <= 26; ++i)
        db.exec(u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,UCHESAP) VALUES (?,?,?,1)"_s,
                {i,
                 i == 25   ? u"391.01.008"_s
                 : i == 26 ? u"391.01.018"_s
                           : u"6%1"_s.arg(i),
                 u"HESAP %1"_s.arg(i)});
    // One mapping for each outlet and group, 80 in all. Group g posts to account g + 1 whatever
    // the outlet, so the ten groups share accounts 1 to 10 across the outlets.
    for (int d = 0; d < kOutlets; ++d)
        for (int g = 0; g < kGroups; ++g)
            db.exec(u"INSERT INTO DEPGGMUH (DEPT,GELIRGRUBU,HESAPID,IADEHESAPID,INDHESAPID,"
                    "MASMERID,SKODU) VALUES (?,?,?,21,21,0,'01')"_s,
                    {revenueDeptCode(d), revenueGroupCode(g), g + 1});
    db.exec(u"INSERT INTO DEPGGMUH (DEPT,GELIRGRUBU,HESAPID,SKODU) VALUES ('90','',22,'01')"_s);
    db.exec(u"INSERT INTO PANDEPTGG (PANTYPE,DEPT,GELIRGRUBU,ORAN,HESAPID,SKODU) VALUES "
            "('HB','01','11',30,2,'01')"_s);
    tx.commit();
}

void fillFolio(HotelDb &h)
{
    {
        DbTransaction tx(h.db());
        for (int d = 0; d < kOutlets; ++d)
            h.revenueDepartment(revenueDeptCode(d), u"B"_s, revenueGroupCode(0), d == 0 ? 0 : 1);
        h.revenueDepartment(u"90"_s, u"A"_s);
        // Even groups carry 8 % VAT and odd ones 18 %, and group g gets VAT account 11 + g, which
        // revenueChart creates as one of 11 to 20.
        for (int g = 0; g < kGroups; ++g)
            h.revenueGroup(revenueGroupCode(g), g % 2 ? 18 : 8, 11 + g, 11 + g);
        tx.commit();
    }
    // Rooms, outlets, a return now and then, and the day's collections.
    TestDb::insertInBatches(
        h.db(), u"INSERT INTO ALLFOLYO (TARIH,DEPT,GELIRGRUBU,BORC,IADE,PAN) VALUES "_s,
        kDays * g_rowsADay, [&h](int i) {
            // With 5000 rows a day, i = 12345 is day 2 and n = 2345: 3 March, outlet '02', group
            // '15', amount 118 and no return. The rows follow from i alone, so both kinds get the
            // same data.
            const int day = i / g_rowsADay, n = i % g_rowsADay;
            const QString date = h.db().dialect().dateLiteral(kFirst.addDays(day));
            // Every tenth row is a collection in department '90' with no group. As the group is
            // also taken from n % 10, the last group, '19', has a mapping but no folio rows.
            if (n % 10 == 9)
                return u"(%1,'90',NULL,-100,NULL,NULL)"_s.arg(date);
            // Rows 7, 57, 107 and so on are returns, 100 of each 5000. They carry 'E' and a
            // negative amount, and fall in group '17'.
            const QString iade = n % 50 == 7 ? u"'E'"_s : u"NULL"_s;
            return u"(%1,'%2','%3',%4,%5,'HB')"_s
                .arg(date, revenueDeptCode(n % kOutlets), revenueGroupCode(n % kGroups))
                .arg(iade == "NULL"_L1 ? 118.0 + n % 7 : -59.0)
                .arg(iade);
        });
}

// Results in milliseconds, left here by nightMonth and printed by run. The second kind overwrites
// the first, so they must be printed before the next run starts.
double nightMs = 0, nightBareMs = 0, nightSameMs = 0;

// The statements of one day's posting by connection, listed with OMK_BENCH_TRACE=1.
struct NightTrace
{
    bool on = false;
    QElapsedTimer clock;
    QList<std::pair<qint64, QString>> sent;
};
// Shared between traceNightDay, which switches it on around a single Post, and the statement guard
// set in main, which appends to it. The guard keeps no note of the connection, so the list mixes
// both in the order they came.
NightTrace g_nightTrace;

// Posts the given day for real, so the caller must leave that day out of its own loop. The number
// of statements for each connection comes from its counter before and after, not from the trace.
void traceNightDay(RevenueGroupNightPosting &posting, SqlConnection &hotel, SqlConnection &company,
                   const QDate &day, const char *engine)
{
    const quint64 hotelBefore = hotel.statementsSent(), companyBefore = company.statementsSent();
    g_nightTrace.sent.clear();
    g_nightTrace.clock.start();
    g_nightTrace.on = true;
    posting.Post(day);
    g_nightTrace.on = false;
    std::printf("%s:   one day: %llu statements sent to the hotel, %llu to the company\n", engine,
                (unsigned long long)(hotel.statementsSent() - hotelBefore),
                (unsigned long long)(company.statementsSent() - companyBefore));
    qint64 previous = 0;
    for (const auto &[at, text] : std::as_const(g_nightTrace.sent)) {
        // Each line shows the time since the posting began and, in brackets, the time since the
        // statement before it. A stamp is taken when the guard is called, so a large gap points at
        // the work done between two calls. The text is folded and cut to 140 characters to stay on
        // one line.
        std::printf("%s:     +%7.2f ms (%6.2f) %s\n", engine, at / 1e6, (at - previous) / 1e6,
                    qPrintable(text.simplified().left(140)));
        previous = at;
    }
    std::printf("%s:     end %7.2f ms\n", engine, g_nightTrace.clock.nsecsElapsed() / 1e6);
}

void nightMonth(DbKind kind)
{
    TestCompany co(kind);
    HotelDb hotel(co, kind);
    fillFolio(hotel);
    TFSDM &sdm = co.createSdm();
    sdm.UserCode = u"BENCH"_s;
    // The branch has to be '01', since the mappings of revenueChart carry that SKODU and the
    // configuration section below begins with it.
    sdm.UserBranchCode = u"01"_s;
    revenueChart(sdm.DB);
    sdm.WriteConfigValue(u"01 Onburo Gece Entegrasyonu GG"_s, u"Onburo Kontrol Hesabi FARK"_s,
                         u"623"_s);
    TFDM dm;
    // The pointer is not kept: the lines below reach the object through the global FDMEnt. It is
    // deleted at the end of the function, while dm still exists.
    new TFDMEnt(&dm);
    const PostingContext context =
        PostingContext::ForSection(RevenueGroupNightPosting::SectionName, &FDMEnt->DBEnt);
    RevenueGroupNightPosting posting(context, FDMEnt->DBEnt);
    // The settings are loaded once for the whole month, after the configuration value above was
    // written, and outside the timing.
    posting.LoadSettings();
    const bool tracing = qEnvironmentVariableIntValue("OMK_BENCH_TRACE") == 1;
    QElapsedTimer t;
    t.start();
    // When tracing, the first day is left for traceNightDay, so that no day is posted twice. The
    // time measured here then covers 29 of the 30 days.
    for (int d = tracing ? 1 : 0; d < kDays; ++d)
        posting.Post(kFirst.addDays(d));
    nightMs = t.nsecsElapsed() / 1e6;
    if (tracing)
        traceNightDay(posting, hotel.db(), sdm.DB, kFirst,
                      kind == DbKind::File ? "sqlite" : "postgres");
    // The same sums, grouped and written by one statement a day.
    SqlConnection &h = hotel.db();
    h.exec(u"CREATE TABLE FOLYOTOPLAM (TARIH DATE, DEPT VARCHAR(10), GELIRGRUBU VARCHAR(10), "
           "IADE VARCHAR(1), PAN VARCHAR(10), TUTAR FLOAT)"_s);
    t.restart();
    // One transaction a day, as in the posting, so that the cost of 30 commits is in this figure
    // too.
    for (int d = 0; d < kDays; ++d) {
        DbTransaction tx(h);
        h.exec(u"INSERT INTO FOLYOTOPLAM SELECT TARIH, DEPT, GELIRGRUBU, IADE, PAN, SUM(BORC) "
               "FROM ALLFOLYO WHERE TARIH = ? GROUP BY TARIH, DEPT, GELIRGRUBU, IADE, PAN"_s,
               {h.toStored(kFirst.addDays(d), ColumnType::Date)});
        tx.commit();
    }
    nightBareMs = t.nsecsElapsed() / 1e6;

    // The same work bare: what a day's posting cannot do without, written by hand. The day's
    // folio sums read; the branch's mapping, shares and chart read in one statement (they may
    // change between two days' postings); then in one transaction a counter drawn, the
    // highest number read, and the head with its totals and the lines (as the posting writes
    // them) going with the commit.
    QList<QList<RevenueTotal>> dayLines;
    // The lines are worked out by the posting itself before the clock restarts. The bare figure
    // therefore covers reading and writing, but not the calculation between them.
    for (int d = 0; d < kDays; ++d)
        dayLines << posting.Lines(kFirst.addDays(d));
    SqlConnection &c = sdm.DB;
    // The seed makes the first day draw 1000001 and the last 1000030. The row must exist
    // beforehand, as the UPDATE below would otherwise return nothing.
    c.exec(u"INSERT INTO SAYACLAR ([TABLENAME],SIRANO) VALUES ('BENCH NIGHT',1000000)"_s);
    const SqlDialect &dialect = c.dialect();
    t.restart();
    for (int d = 0; d < kDays; ++d) {
        const QDate day = kFirst.addDays(d);
        QSqlQuery f = WriteBatch(h).again(
            u"SELECT DEPT, GELIRGRUBU, IADE, PAN, SUM(BORC) FROM ALLFOLYO WHERE TARIH = ? "
            "GROUP BY DEPT, GELIRGRUBU, IADE, PAN"_s,
            {h.toStored(day, ColumnType::Date)});
        while (f.next())
            f.value(4);
        f.finish();
        // Three tables in one round trip; the letter in the first column tells the rows apart, and
        // each part must keep the same five columns. The rows are fetched and dropped, since only
        // the cost of reading them matters here.
        QSqlQuery m = c.exec(
            u"SELECT 'M', ID, DEPT, GELIRGRUBU, HESAPID FROM DEPGGMUH WHERE SKODU = '01' "
            "UNION ALL SELECT 'S', PANDEPTGGID, DEPT, GELIRGRUBU, HESAPID FROM PANDEPTGG WHERE "
            "SKODU = '01' UNION ALL SELECT 'H', HESAPID, KODU, ACIKLAMA, HESAPID FROM HESAP "
            "ORDER BY 1, 2"_s);
        while (m.next())
            m.value(4);
        DbTransaction tx(c);
        // The UPDATE raises the counter and returns the new value in one statement, inside the
        // transaction, so no second read can come between the two.
        const qint64 counter =
            c.scalar(u"UPDATE SAYACLAR SET SIRANO = SIRANO + 1 WHERE [TABLENAME] = 'BENCH NIGHT' "
                     "RETURNING SIRANO"_s)
                .toLongLong();
        // The result is dropped: the query is here for its cost, and the voucher number below is
        // built from the counter instead, as in 'B1000001'.
        c.scalar(u"SELECT MAX(FISNO) FROM FIS WHERE SKODU LIKE '01%' AND FISTURU = 'MAHSUP'"_s);
        QStringList rows;
        qint64 debit = 0, credit = 0;
        for (const RevenueTotal &l : std::as_const(dayLines.at(d))) {
            // The totals are added up as whole hundredths, so that summing many doubles does not
            // drift: 0.1 and 0.2 count as 10 and 20.
            debit += std::llround(l.debit * 100);
            credit += std::llround(l.credit * 100);
            rows << u"(%1,%2,%3,%4,%5,%6)"_s.arg(counter)
                        .arg(l.account)
                        .arg(SqlDialect::quote(l.text))
                        .arg(std::llround(l.debit * 100) / 100.0)
                        .arg(std::llround(l.credit * 100) / 100.0)
                        .arg(l.costCentre);
        }
        WriteBatch batch(c);
        batch.write(
            u"INSERT INTO FIS ([COUNTER],TARIH,FISNO,FISTURU,ACIKLAMA,BORC,ALACAK,OZELKOD,"
            "SKODU) VALUES (%1,%2,'B%1','MAHSUP','BENCH',%3,%4,'01 BENCH','01')"_s.arg(counter)
                .arg(dialect.dateLiteral(day))
                .arg(debit / 100.0)
                .arg(credit / 100.0));
        batch.write(u"INSERT INTO HESAPISL (FISCOUNTER,HESAPID,ACIKLAMA,BORC,ALACAK,MASMERID) "
                    "VALUES "_s +
                    rows.join(u','));
        tx.commit();
    }
    nightSameMs = t.nsecsElapsed() / 1e6;
    delete FDMEnt;
}

// Invoices of three lines each (room, breakfast, a spa line at 18 %).
void fillInvoices(SqlConnection &db)
{
    db.exec(u"INSERT INTO OMK_CARI (CARIID,KODU,UNVANI,HESAPID) VALUES (1,'AC','ACENTA',24)"_s);
    TestDb::insertInBatches(
        db, u"INSERT INTO FATURA (FATID,FATNO,TARIH,TURADI,CARIID,GTOPLAM,DOVIZKURU) VALUES "_s,
        g_invoices, [&db](int i) {
            // Each invoice totals 108 + 54 + 23.60 = 185.60, the sum of the three lines below with
            // their VAT. A change to those lines needs the same change here.
            return u"(%1,'F%1',%2,'ACENTA',1,%3,1)"_s.arg(i + 1)
                .arg(db.dialect().dateLiteral(kFirst.addDays(i % kDays)))
                .arg(100 * 1.08 + 50 * 1.08 + 20 * 1.18);
        });
    TestDb::insertInBatches(db,
                            u"INSERT INTO FATISL (FATID,BFIYAT,ADET,KDV,DEPT,GELIRGRUP) VALUES "_s,
                            g_invoices * 3, [](int i) {
                                // Price, quantity, VAT rate, department and group of the three
                                // lines. Rows 0 to 2 belong to invoice 1 and rows 3 to 5 to
                                // invoice 2, which matches the ids from 1 up given above.
                                static const char *lines[] = {
                                    "100,1,8,'01','10'", "50,1,8,'01','12'", "20,1,18,'02','11'"};
                                return u"(%1,%2)"_s.arg(i / 3 + 1).arg(QLatin1String(lines[i % 3]));
                            });
}

double agencyMs = 0, agencyBareMs = 0;

// The two measurements use separate companies filled alike, because posting marks its invoices and
// the bare statements need fresh ones. The first company lives in an inner block and is gone
// before the second is made; only the SELECT text in lines is carried over.
void agencyRun(DbKind kind)
{
    QList<qint64> ids;
    for (int i = 1; i <= g_invoices; ++i)
        ids << i;
    QString lines;
    {
        TestCompany co(kind);
        HotelDb hotel(co, kind);
        TFSDM &sdm = co.createSdm();
        sdm.UserCode = u"BENCH"_s;
        sdm.UserBranchCode = u"01"_s;
        revenueChart(sdm.DB);
        fillInvoices(sdm.DB);
        TFDM dm;
        new TFDMEnt(&dm);
        const PostingContext context =
            PostingContext::ForSection(AgencyRevenueGroupPosting::SectionName, &FDMEnt->DBEnt);
        AgencyRevenueGroupPosting posting(context, &FDMEnt->DBEnt);
        posting.LoadSettings();
        QElapsedTimer t;
        t.start();
        posting.Post(ids);
        agencyMs = t.nsecsElapsed() / 1e6;
        // Taken after the clock was read, so building the text is in neither figure. The 1 is the
        // voucher counter that the bare statements below insert, sum and set on the invoices.
        lines = posting.LineSelect(ids, 1);
        delete FDMEnt;
    }
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    revenueChart(sdm.DB);
    fillInvoices(sdm.DB);
    QStringList idText;
    for (qint64 id : std::as_const(ids))
        idText << QString::number(id);
    QElapsedTimer t;
    t.start();
    DbTransaction tx(sdm.DB);
    sdm.DB.exec(u"INSERT INTO FIS ([COUNTER],TARIH,FISNO,FISTURU,BORC,ALACAK) VALUES "
                "(1,?,'1','MAHSUP',0,0)"_s,
                {kFirst});
    // The column list comes from the same class as the SELECT, so the two stay in the same order.
    sdm.DB.exec(u"INSERT INTO OMK_HESAPISL ("_s + AgencyRevenueGroupPosting::LineColumns() +
                u") "_s + lines);
    // The head goes in with zero totals and gets them here, which works only once its lines have
    // been written.
    sdm.DB.exec(u"UPDATE FIS SET BORC = (SELECT SUM(BORC) FROM HESAPISL WHERE FISCOUNTER = 1), "
                "ALACAK = (SELECT SUM(ALACAK) FROM HESAPISL WHERE FISCOUNTER = 1) "
                "WHERE [COUNTER] = 1"_s);
    sdm.DB.exec(u"UPDATE FATURA SET MUHASEBE = 'M', MUHFC = 1, DURUM = 1 WHERE FATID IN (%1)"_s.arg(
        idText.join(u',')));
    tx.commit();
    agencyBareMs = t.nsecsElapsed() / 1e6;
}

void run(DbKind kind)
{
    const char *name = kind == DbKind::File ? "sqlite" : "postgres";
    std::printf("%s: %d days of %d folio rows, %d agency invoices of 3 lines\n", name, kDays,
                g_rowsADay, g_invoices);
    // Flushed so that the heading shows before the long measurements begin.
    std::fflush(stdout);
    nightMonth(kind);
    std::printf("  night posting day by day: %.0f ms (%.1f ms a day)\n", nightMs, nightMs / kDays);
    std::printf("  bare grouped insert of the same sums: %.0f ms\n", nightBareMs);
    std::printf("  posting / bare: %.2fx\n", nightMs / nightBareMs);
    std::printf("  the same work bare (reads, counter, number, head and lines): %.0f ms\n",
                nightSameMs);
    std::printf("  posting / same work bare: %.2fx\n", nightMs / nightSameMs);
    agencyRun(kind);
    std::printf("  agency invoices by revenue group: %.0f ms\n", agencyMs);
    std::printf("  the three statements bare: %.0f ms\n", agencyBareMs);
    std::printf("  posting / bare: %.2fx\n", agencyMs / agencyBareMs);
    BenchTiming::reportRatio(kind, u"revenue-group night month / bare grouped insert"_s,
                             BenchTiming::ratio(nightMs, nightBareMs));
    BenchTiming::reportRatio(kind, u"revenue-group night month / same work bare"_s,
                             BenchTiming::ratio(nightMs, nightSameMs));
    BenchTiming::reportRatio(kind, u"agency invoices by group / bare statements"_s,
                             BenchTiming::ratio(agencyMs, agencyBareMs));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The guard is set before any database work and does nothing until traceNightDay switches the
    // trace on, so the timed runs pay only for one test a statement.
    SqlConnection::addStatementGuard([](SqlConnection &, const QString &sql, const QVariantList &) {
        if (g_nightTrace.on)
            g_nightTrace.sent.append({g_nightTrace.clock.nsecsElapsed(), sql});
    });
    registerCompanySchema();
    registerCompanyForms();
    installIntegrationVoucherNumbering();
    const QStringList args = app.arguments();
    if (args.size() > 1)
        g_rowsADay = args.at(1).toInt();
    if (args.size() > 2)
        g_invoices = args.at(2).toInt();
    // The arguments go by position, so naming a kind needs both numbers before it: "5000 2000
    // sqlite" runs the file kind only, and fewer than three arguments run both.
    if (args.size() < 4 || args.at(3) == "sqlite"_L1)
        run(DbKind::File);
    if (args.size() < 4 || args.at(3) == "postgres"_L1)
        run(DbKind::Server);
    return 0;
}
