// Figures of the night-report posting: a year of nights (365 days of 40 departments) posted
// day by day, on both kinds (the hotel database of the company's kind), next to writing the
// same vouchers through the data module's voucher pair alone (DataModuleVoucher) on a company of the same chart, as a ratio.
//
//   bench_nightposting [days [sqlite|postgres]]
#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <cstdio>

#include "AllSubsystems.h"
#include "HotelDb.h"
#include "nightreport/NightReportPosting.h"
#include "TFDM.h"
#include "frame/TFDMEnt.h"
#include "BenchTiming.h"
#include "DataModuleVoucher.h"
#include "TestDb.h"
#include "frame/PostingContext.h"

using namespace Qt::StringLiterals;

namespace {

// With the collection departments this makes 40 rows a night, 14,600 for the 365 nights.
constexpr int kRevenueDepartments = 30;
constexpr int kCollectionDepartments = 10;
// fillHotel() and the posting loop both count their days from here, so each night posted is one
// that has rows.
const QDate kFirst(2023, 1, 1);
int g_days = 365;

// Filled by position in readVouchers(), so the members must stay in the order of its SELECT:
// HESAPID, BORC, ALACAK, DBORC, DALACAK.
struct Line
{
    qint64 hesapId;
    double debit, credit, currencyDebit, currencyCredit;
};
// A copy in memory, since the company the vouchers were posted in is gone by the time they are
// written again.
struct Voucher
{
    QDate date;
    QString description, tag;
    QVector<Line> lines;
};

// Ids are given in list order, 1 for 100.01 to 8 for 181.10.04. Both companies are filled by this
// function, so a HESAPID read from the first means the same account in the second; the rewritten
// lines rely on it.
void chart(SqlConnection &db)
{
    DbTransaction tx(db);
    int id = 0;
    for (const char *code :
         {"100.01", "108.01", "611.01", "600.01", "600.02", "600.03", "391.01.001", "181.10.04"})
        db.exec(u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,UCHESAP) VALUES (?,?,?,1)"_s,
                {++id, QLatin1String(code), QLatin1String(code)});
    tx.commit();
}

// Thirty revenue departments and ten collection departments, one row each a night.
void fillHotel(HotelDb &h)
{
    DbTransaction tx(h.db());
    // Codes 01 to 30; 01, 04, 07 and so on get 8, the others 18.
    for (int d = 0; d < kRevenueDepartments; ++d)
        h.department(u"%1"_s.arg(d + 1, 2, 10, QLatin1Char('0')), u"B"_s, d % 3 == 0 ? 8 : 18,
                     u"600.01"_s, u"600.02"_s, u"600.03"_s);
    // Codes 51 to 60: 51 goes to 611.01, the even codes to 100.01 and the other odd ones to
    // 108.01, all of them accounts that chart() makes.
    for (int d = 0; d < kCollectionDepartments; ++d)
        h.department(u"%1"_s.arg(d + 51), u"T"_s, QVariant(),
                     d == 0  ? u"611.01"_s
                     : d % 2 ? u"100.01"_s
                             : u"108.01"_s);
    tx.commit();
    TestDb::insertInBatches(
        h.db(), u"INSERT INTO DEPISL (TARIH,KODU,GUNB,YIYECEK,ICECEK) VALUES "_s,
        g_days * (kRevenueDepartments + kCollectionDepartments), [&h](int i) {
            // The running index is split into night and department: i = 85 is day 2, d = 5, so
            // department 06 on 2023-01-03.
            const int day = i / (kRevenueDepartments + kCollectionDepartments);
            const int d = i % (kRevenueDepartments + kCollectionDepartments);
            const QString date = h.db().dialect().dateLiteral(kFirst.addDays(day));
            if (d < kRevenueDepartments) {
                // Between 500 and 1399, the same on every run. For day 2 and d = 5 it is 500 + 129
                // = 629; as d is odd, 251.6 of it goes to YIYECEK and 188.7 to ICECEK. For an even
                // d both are 0.
                const double total = 500 + (day * 37 + d * 11) % 900;
                return u"(%1,'%2',%3,%4,%5)"_s.arg(date)
                    .arg(d + 1, 2, 10, QLatin1Char('0'))
                    .arg(total)
                    .arg(d % 2 ? total * 0.4 : 0)
                    .arg(d % 2 ? total * 0.3 : 0);
            }
            // Collections are stored negative, from -300 to -799: on day 0, d = 31 gives
            // department 52 and -331.
            return u"(%1,'%2',%3,0,0)"_s.arg(date)
                .arg(d - kRevenueDepartments + 51)
                .arg(-(300.0 + (day * 13 + d) % 500));
        });
}

// Heads and lines are both read by COUNTER, so the second company gets them in the order in which
// the posting wrote them.
QVector<Voucher> readVouchers(SqlConnection &db)
{
    QVector<Voucher> result;
    QSqlQuery heads =
        db.exec(u"SELECT [COUNTER],TARIH,ACIKLAMA,OZELKOD FROM FIS ORDER BY [COUNTER]"_s);
    while (heads.next()) {
        Voucher v;
        v.date = SqlConnection::fromStored(heads.value(1), ColumnType::Date).toDate();
        v.description = heads.value(2).toString();
        v.tag = heads.value(3).toString();
        QSqlQuery lines = db.exec(u"SELECT HESAPID,BORC,ALACAK,DBORC,DALACAK FROM HESAPISL WHERE "
                                  "FISCOUNTER = ? ORDER BY [COUNTER]"_s,
                                  {heads.value(0)});
        while (lines.next())
            v.lines.append({lines.value(0).toLongLong(), lines.value(1).toDouble(),
                            lines.value(2).toDouble(), lines.value(3).toDouble(),
                            lines.value(4).toDouble()});
        result.append(v);
    }
    return result;
}

void run(DbKind kind)
{
    std::printf("%s: %d nights of %d departments\n", kind == DbKind::File ? "sqlite" : "postgres",
                g_days, kRevenueDepartments + kCollectionDepartments);
    // Flushed so that the heading shows before the long run even when the output goes to a pipe or
    // a file.
    std::fflush(stdout);
    QVector<Voucher> vouchers;
    double postingMs = 0;
    {
        TestCompany co(kind);
        chart(*co.secondConnection());
        HotelDb hotel(co, kind);
        fillHotel(hotel);
        TFSDM &sdm = co.createSdm();
        sdm.UserCode = u"BENCH"_s;
        sdm.UserBranchCode = u"01"_s;
        TFDM dm;
        // Reached from here on through FDMEnt, and deleted through it below while dm, which it was
        // given, still exists.
        new TFDMEnt(&dm);
        const PostingContext context =
            PostingContext::ForSection(NightReportPosting::SectionName, &FDMEnt->DBEnt);
        NightReportPosting posting(context, *FDMEnt);
        posting.LoadSettings();
        // Started after the chart, the hotel's rows and the settings are ready, so only the Post()
        // calls are timed.
        QElapsedTimer t;
        t.start();
        for (int d = 0; d < g_days; ++d)
            posting.Post(kFirst.addDays(d), 1);
        postingMs = t.nsecsElapsed() / 1e6;
        // Read after the time is taken and before this block ends, as the company goes with the
        // block.
        vouchers = readVouchers(sdm.DB);
        delete FDMEnt;
    }
    int lines = 0;
    for (const Voucher &v : vouchers)
        lines += int(v.lines.size());
    double bareMs = 0;
    {
        // A fresh company with the same chart, user and branch but no hotel: the values come from
        // memory, so no night is worked out here.
        TestCompany co(kind);
        chart(*co.secondConnection());
        TFSDM &sdm = co.createSdm();
        sdm.UserCode = u"BENCH"_s;
        sdm.UserBranchCode = u"01"_s;
        TFDM dm;
        QElapsedTimer t;
        t.start();
        for (const Voucher &v : vouchers) {
            DataModuleVoucher::write(dm, [&] {
                dm.tFis.Close();
                // A condition no row meets: the set opens empty, with its fields ready for the
                // insert, and no earlier voucher is loaded.
                dm.tFis.eFilter = u"1=0"_s;
                dm.tFis.Open();
                dm.tFis.Insert();
                dm.tFis.FieldByName(u"TARIH"_s).SetValue(v.date);
                dm.tFis.FieldByName(u"SKODU"_s).SetValue(u"01"_s);
                dm.tFis.FieldByName(u"ACIKLAMA"_s).SetValue(v.description);
                dm.tFis.FieldByName(u"OZELKOD"_s).SetValue(v.tag);
                dm.tFisSatir.Close();
                // The new head's COUNTER is taken before the lines are opened; every line then
                // carries it in FISCOUNTER, the column that ties lines to their voucher.
                dm.tFisSatirCOUNTER = dm.tFis.FieldByName(u"COUNTER"_s).Value();
                dm.tFisSatir.Open();
                for (const Line &l : v.lines) {
                    TDDSet &s = dm.tFisSatir;
                    s.Append();
                    s.FieldByName(u"FISCOUNTER"_s).SetValue(dm.tFisSatirCOUNTER);
                    s.FieldByName(u"HESAPID"_s).SetValue(l.hesapId);
                    s.FieldByName(u"ACIKLAMA"_s).SetValue(v.description);
                    s.FieldByName(u"BORC"_s).SetValue(l.debit);
                    s.FieldByName(u"ALACAK"_s).SetValue(l.credit);
                    s.FieldByName(u"DBORC"_s).SetValue(l.currencyDebit);
                    s.FieldByName(u"DALACAK"_s).SetValue(l.currencyCredit);
                    // Each line is posted before the next Append().
                    s.Post();
                }
            });
            dm.tFis.Close();
            dm.tFisSatir.Close();
        }
        // Nanoseconds over 1e6 keep the fractions of a millisecond, as for the posting.
        bareMs = t.nsecsElapsed() / 1e6;
    }
    std::printf("  %d vouchers, %d lines\n", int(vouchers.size()), lines);
    std::printf("  posted day by day: %.0f ms (%.2f ms a night)\n", postingMs, postingMs / g_days);
    // qMax keeps the division from being by zero when the posting made no voucher.
    std::printf("  the same vouchers through WriteVoucher alone: %.0f ms (%.2f ms a voucher)\n",
                bareMs, bareMs / qMax(1, int(vouchers.size())));
    std::printf("  posting / WriteVoucher alone: %.2fx\n", postingMs / bareMs);
    BenchTiming::reportRatio(kind, u"night posting / WriteVoucher alone"_s,
                             BenchTiming::ratio(postingMs, bareMs));
    std::fflush(stdout);
}

} // namespace

// With "30 sqlite" it runs 30 nights on the file kind alone; without a second argument both kinds
// run. The schema and the forms are registered before either run.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    registerCompanySchema();
    registerCompanyForms();
    const QStringList args = app.arguments();
    if (args.size() > 1)
        g_days = args.at(1).toInt();
    if (args.size() < 3 || args.at(2) == "sqlite"_L1)
        run(DbKind::File);
    if (args.size() < 3 || args.at(2) == "postgres"_L1)
        run(DbKind::Server);
    return 0;
}
