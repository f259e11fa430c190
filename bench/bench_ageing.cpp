// The customer ageing of 5,000 accounts over 1,000,000 voucher lines on both kinds: the
// open-item matching and the report's SELECT, each next to the bare sums of the lines by
// account. The lines lie in 100,000 vouchers over two years; six of every ten are items, four
// are payments, spread over the accounts so that each has 200 lines.
#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <cstdio>

#include "AllSubsystems.h"
#include "BareOpenItems.h"
#include "BenchTiming.h"
#include "TFDM.h"
#include "TestDb.h"
#include "ageing/AgeingReport.h"
#include "db/SqlTextBuilders.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kAccounts = 5000;
constexpr int kVouchers = 100000;
constexpr int kLinesPerVoucher = 10;

void fill(TFSDM &sdm)
{
    TSarvonaDB &db = sdm.DB;
    const SqlDialect &d = db.dialect();
    DbTransaction tx(db);
    TestDb::insertInBatches(
        db, u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,UCHESAP) VALUES "_s, kAccounts, [](int i) {
            return u"(%1,'120.%2','MÜŞTERİ %1',1)"_s.arg(i + 1).arg(i + 1, 5, 10, QLatin1Char('0'));
        });
    const QDate first(2007, 1, 1);
    TestDb::insertInBatches(
        db, u"INSERT INTO FIS ([COUNTER],TARIH,FISTURU) VALUES "_s, kVouchers, [&](int i) {
            return u"(%1,%2,'MAHSUP')"_s.arg(i + 1).arg(d.dateLiteral(first.addDays(i % 730)));
        });
    TestDb::insertInBatches(db, u"INSERT INTO HESAPISL (FISCOUNTER,HESAPID,BORC,ALACAK) VALUES "_s,
                            kVouchers * kLinesPerVoucher, [](int i) {
                                const bool item = i % 10 < 6;
                                const double amount =
                                    item ? 100 + (i % 7) * 0.25 : 140 + (i % 5) * 0.5;
                                return u"(%1,%2,%3,%4)"_s.arg(i / kLinesPerVoucher + 1)
                                    .arg(i % kAccounts + 1)
                                    .arg(item ? SqlDialect::numberLiteral(amount) : u"0"_s,
                                         item ? u"0"_s : SqlDialect::numberLiteral(amount));
                            });
    tx.commit();
}

using BenchTiming::best;
using BenchTiming::rowsOf;

// The same figures as the report's SELECT in one grouped pass over the same view: what the
// report costs when each line is read once.
QString groupedPass(const SqlDialect &d, const Ageing::Choice &c)
{
    const QString age = SqlTextBuilders::dayDifference(d, d.dateLiteral(c.date), u"TARIH"_s);
    const auto in = [&](const QString &bounds) {
        return u"SUM(CASE WHEN %1 THEN BORC-KAPANAN END)"_s.arg(bounds);
    };
    const auto between = [&](int from, int to) {
        return u"%1>=%2 AND %1<=%3"_s.arg(age).arg(from).arg(to);
    };
    const QList<int> &e = c.ends;
    return u"SELECT KODU, SUM(BORC), SUM(ALACAK), SUM(CASE WHEN %1>=0 THEN BORC END), "
           "SUM(CASE WHEN %1>=0 THEN ALACAK END), %2, %3, %4, %5, %6, %7 FROM HESAPISL2 "
           "WHERE KODU LIKE '120%' GROUP BY KODU HAVING SUM(BORC)-SUM(ALACAK)>0 ORDER BY KODU"_s
               .arg(age, in(between(0, e[0])), in(between(e[0] + 1, e[1])),
                    in(between(e[1] + 1, e[2])), in(between(e[2] + 1, e[3])),
                    in(between(e[3] + 1, e[4])), in(u"%1>=%2"_s.arg(age).arg(e[4] + 1)));
}

void run(DbKind kind)
{
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.UserLevel = 7;
    TFDM dm;
    sdm.PeriodEnd = QDate(2008, 12, 31);
    fill(sdm);
    if (kind == DbKind::Server)
        sdm.DB.exec(u"ANALYZE"_s);
    const QDate day(2008, 12, 31);
    const auto match = [&] { dm.CloseOpenItemsFifo(u"TAHSILAT YEDIRME"_s, u"120"_s, false, day); };
    const qint64 matching = best(1, match);
    // The report runs the matching each time: the second run finds the same closed amounts.
    const qint64 again = best(1, match);
    // The bare read and write, then the matching once more from lines never closed.
    const qint64 bareMatch = BareOpenItems::matching(sdm, u"120"_s);
    sdm.DB.exec(u"UPDATE HESAPISL SET KAPANAN = NULL"_s);
    const qint64 matching2 = best(1, match);
    Ageing::Choice c;
    c.kind = Ageing::Kind::Customers;
    c.prefix = u"120"_s;
    c.date = day;
    const QString select =
        Ageing::Rewrite(u"\n\n\n\n\n\n"_s, c, sdm.Dialect()).section(QLatin1Char('\n'), 0, 0);
    int listed = 0;
    const qint64 report = best(3, [&] { listed = rowsOf(sdm, select); });
    int grouped = 0;
    const qint64 pass = best(3, [&] { grouped = rowsOf(sdm, groupedPass(sdm.Dialect(), c)); });
    int bareRows = 0;
    const qint64 bare = best(3, [&] { BareOpenItems::sums(sdm, &bareRows); });
    // The bare sums again with what every line of the report needs besides: its head's date
    // and its account's code.
    const qint64 bareJoined = best(3, [&] {
        rowsOf(sdm, u"SELECT H.KODU, SUM(L.BORC), SUM(L.ALACAK), MIN(F.TARIH) FROM HESAPISL L "
                    "INNER JOIN FIS F ON F.[COUNTER] = L.FISCOUNTER INNER JOIN HESAP H ON "
                    "H.HESAPID = L.HESAPID GROUP BY H.KODU"_s);
    });
    const double b = std::max<qint64>(bare, 1);
    const char *name = kind == DbKind::File ? "sqlite" : "postgres";
    std::printf("%s: customer ageing of %d accounts over %d lines; bare sums by account %lld ms "
                "(%d rows)\n",
                name, kAccounts, kVouchers * kLinesPerVoucher, (long long)bare, bareRows);
    std::printf("%s: matching %lld ms (%.1fx the bare sums, %.1fx the bare ordered read and "
                "write of %lld ms), again with nothing changed %lld ms (%.1fx), from no "
                "closed amounts %lld ms (%.1fx, %.1fx)\n",
                name, (long long)matching, matching / b,
                matching / double(std::max<qint64>(bareMatch, 1)), (long long)bareMatch,
                (long long)again, again / b, (long long)matching2, matching2 / b,
                matching2 / double(std::max<qint64>(bareMatch, 1)));
    BenchTiming::reportRatio(kind, u"matching / bare ordered read and write"_s,
                             BenchTiming::ratio(matching, bareMatch));
    std::printf("%s: report SELECT %lld ms (%.1fx the bare sums, %.1fx the same figures in one "
                "grouped pass of %lld ms, %.1fx the bare sums with each line's date and code "
                "of %lld ms; %d accounts listed, %d grouped)\n",
                name, (long long)report, report / b, report / double(std::max<qint64>(pass, 1)),
                (long long)pass, report / double(std::max<qint64>(bareJoined, 1)),
                (long long)bareJoined, listed, grouped);
    BenchTiming::reportRatio(kind, u"report SELECT / the same figures in one pass"_s,
                             BenchTiming::ratio(report, pass));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    registerCompanySchema();
    // "sqlite" or "postgres" as the argument runs one kind only.
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (only != "postgres"_L1)
        run(DbKind::File);
    if (only != "sqlite"_L1)
        run(DbKind::Server);
    return 0;
}
