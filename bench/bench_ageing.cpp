// The customer ageing of 5,000 accounts over 1,000,000 voucher lines on both kinds: the
// open-item matching and the report's SELECT, each next to the bare sums of the lines by
// account. The lines lie in 100,000 vouchers over two years; six of every ten are items, four
// are payments, spread over the accounts so that each has 200 lines.
#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <cstdio>

#include "AllSubsystems.h"
#include "TFDM.h"
#include "TestDb.h"
#include "ageing/AgeingReport.h"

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

qint64 best(int runs, const std::function<void()> &f)
{
    qint64 b = -1;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        const qint64 e = t.elapsed();
        if (b < 0 || e < b)
            b = e;
    }
    return b;
}

int rowsOf(TFSDM &sdm, const QString &sql)
{
    QSqlQuery q = sdm.DB.exec(sql);
    int n = 0;
    while (q.next())
        ++n;
    return n;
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
    const qint64 matching =
        best(1, [&] { dm.CloseOpenItemsFifo(u"TAHSILAT YEDIRME"_s, u"120"_s, false, day); });
    Ageing::Choice c;
    c.kind = Ageing::Kind::Customers;
    c.prefix = u"120"_s;
    c.date = day;
    const QString select =
        Ageing::Rewrite(u"\n\n\n\n\n\n"_s, c, sdm.Dialect()).section(QLatin1Char('\n'), 0, 0);
    int listed = 0;
    const qint64 report = best(3, [&] { listed = rowsOf(sdm, select); });
    int bareRows = 0;
    const qint64 bare = best(3, [&] {
        bareRows =
            rowsOf(sdm, u"SELECT HESAPID, SUM(BORC), SUM(ALACAK) FROM HESAPISL GROUP BY HESAPID"_s);
    });
    const double b = std::max<qint64>(bare, 1);
    std::printf("%s: customer ageing of %d accounts over %d lines: matching %lld ms (%.1fx), "
                "SELECT %lld ms (%.1fx, %d accounts listed), together %.1fx; bare sums by "
                "account %lld ms (%d rows)\n",
                kind == DbKind::File ? "sqlite" : "postgres", kAccounts,
                kVouchers * kLinesPerVoucher, (long long)matching, matching / b, (long long)report,
                report / b, listed, (matching + report) / b, (long long)bare, bareRows);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    registerCompanySchema();
    run(DbKind::File);
    run(DbKind::Server);
    return 0;
}
