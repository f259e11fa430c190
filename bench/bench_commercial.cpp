// The movement views at volume, on both kinds: 2,000 accounts with 1,000,000 typed
// movements and 200,000 invoices with 1,000,000 lines over 5,000 cards in four warehouses.
// Figures: one account's balance through the balance helper (every source of CARIISLEM)
// against the bare SUM of that account's CARIISL rows; one card's stock in one warehouse
// from STOKISL against the same sum over FATISL and its heads; the stock of every card and
// warehouse (GROUP BY STOKID, DEPOID) from STOKISL against FATISL alone.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "AllSubsystems.h"
#include "TestDb.h"
#include "dm/CariBalance.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kAccounts = 2000;
constexpr int kMovements = 1000000;
constexpr int kInvoices = 200000;
constexpr int kLinesPerInvoice = 5;
constexpr int kCards = 5000;
constexpr int kBatch = 1000;

void fill(TSarvonaDB &db)
{
    const SqlDialect &d = db.dialect();
    const QDate first(2025, 1, 1);
    DbTransaction tx(db);
    TestDb::insertInBatches(
        db, u"INSERT INTO OMK_CARI (CARIID,UNVANI,TIP) VALUES "_s, kAccounts,
        [](int i) { return u"(%1,'Cari %1','CARI')"_s.arg(i + 1); }, kBatch);
    TestDb::insertInBatches(
        db,
        u"INSERT INTO CARIISL (CARIID,CARIID2,TARIH,ACIKLAMA,BORC,ALACAK,DBORC,DALACAK,SKODU) "
        "VALUES "_s,
        kMovements,
        [&](int i) {
            const QString a = SqlDialect::numberLiteral(10 + (i % 89) * 1.5);
            const bool debit = i % 2 == 0;
            return u"(%1,%2,%3,'hareket',%4,%5,%4,%5,'01')"_s.arg(i % kAccounts + 1)
                .arg((i * 7) % kAccounts + 1)
                .arg(d.dateLiteral(first.addDays(i % 365)))
                .arg(debit ? a : u"0"_s, debit ? u"0"_s : a);
        },
        kBatch);
    TestDb::insertInBatches(
        db,
        u"INSERT INTO FATURA (FATID,FATNO,TARIH,TURADI,TUR,CARIID,DEPOID,GTOPLAM,DOVIZKURU,"
        "SKODU) VALUES "_s,
        kInvoices,
        [&](int i) {
            const bool purchase = i % 3 == 0;
            return u"(%1,'F%1',%2,'%3',%4,%5,%6,%7,1,'01')"_s.arg(i + 1)
                .arg(d.dateLiteral(first.addDays(i % 365)), purchase ? u"ALIŞ"_s : u"SATIŞ"_s,
                     purchase ? u"1"_s : u"-1"_s)
                .arg(i % kAccounts + 1)
                .arg(i % 4 + 1)
                .arg(SqlDialect::numberLiteral(100 + i % 50));
        },
        kBatch);
    TestDb::insertInBatches(
        db, u"INSERT INTO FATISL (FATID,STOKID,ADET,BFIYAT,SATIRIND,SATIRIND2,KDV) VALUES "_s,
        kInvoices * kLinesPerInvoice,
        [](int i) {
            return u"(%1,%2,%3,%4,0,0,18)"_s.arg(i / kLinesPerInvoice + 1)
                .arg((qint64(i) * 7919) % kCards + 1)
                .arg(1 + i % 4)
                .arg(SqlDialect::numberLiteral(5 + i % 20));
        },
        kBatch);
    tx.commit();
}

// The median of five runs, in milliseconds.
double median(const std::function<void()> &work)
{
    QVector<double> times;
    QElapsedTimer t;
    for (int i = 0; i < 5; ++i) {
        t.start();
        work();
        times << t.nsecsElapsed() / 1e6;
    }
    std::sort(times.begin(), times.end());
    return times.at(2);
}

void run(DbKind kind)
{
    TestCompany co(kind);
    TSarvonaDB &db = co.createSdm().DB;
    QElapsedTimer built;
    built.start();
    fill(db);
    db.exec(u"ANALYZE"_s);
    const qint64 fillMs = built.elapsed();
    const char *name = kind == DbKind::File ? "sqlite" : "postgres";

    // Ten accounts at a time, so that a figure is not one lucky page.
    double viewBalance = 0, bareBalance = 0;
    const double helper = median([&] {
        viewBalance = 0;
        for (int a = 1; a <= 10; ++a)
            viewBalance += CariBalance::Read(db, QString::number(a * 97)).balance();
    });
    const double bare = median([&] {
        bareBalance = 0;
        for (int a = 1; a <= 10; ++a)
            bareBalance += db.scalar(u"SELECT SUM(BORC) - SUM(ALACAK) FROM CARIISL WHERE "
                                     "CARIID = %1"_s.arg(a * 97))
                               .toDouble();
    });
    std::printf("%s: balance of 10 accounts over %d movements and %d invoices: helper %.2f ms, "
                "bare SUM of CARIISL %.2f ms, ratio %.2f (data written in %lld ms)\n",
                name, kMovements, kInvoices, helper, bare, helper / bare, (long long)fillMs);

    double viewStock = 0, bareStock = 0;
    const double card = median([&] {
        viewStock = 0;
        for (int s = 1; s <= 10; ++s)
            viewStock += db.scalar(u"SELECT SUM(GCADET) FROM STOKISL WHERE STOKID=0%1 AND "
                                   "DEPOID=2"_s.arg(s * 331))
                             .toDouble();
    });
    const double cardBare = median([&] {
        bareStock = 0;
        for (int s = 1; s <= 10; ++s)
            bareStock += db.scalar(u"SELECT SUM(H.TUR * L.ADET) FROM FATISL L INNER JOIN FATURA "
                                   "H ON H.FATID = L.FATID WHERE L.STOKID = %1 AND H.DEPOID = 2 "
                                   "AND H.FIPTAL = 0"_s.arg(s * 331))
                             .toDouble();
    });
    std::printf("%s: stock of 10 cards in one warehouse over %d lines: STOKISL %.2f ms, FATISL "
                "with heads %.2f ms, ratio %.2f (%.0f = %.0f)\n",
                name, kInvoices * kLinesPerInvoice, card, cardBare, card / cardBare, viewStock,
                bareStock);

    int groups = 0, bareGroups = 0;
    const auto count = [&db](const QString &sql) {
        QSqlQuery q = db.exec(sql);
        int n = 0;
        while (q.next())
            ++n;
        return n;
    };
    const double grouped = median([&] {
        groups = count(u"SELECT STOKID, DEPOID, SUM(GCADET) FROM STOKISL GROUP BY STOKID, "
                       "DEPOID"_s);
    });
    const double groupedBare = median([&] {
        bareGroups = count(u"SELECT L.STOKID, H.DEPOID, SUM(H.TUR * L.ADET) FROM FATISL L INNER "
                           "JOIN FATURA H ON H.FATID = L.FATID GROUP BY L.STOKID, H.DEPOID"_s);
    });
    std::printf("%s: GROUP BY STOKID, DEPOID over %d lines: STOKISL %.1f ms, FATISL alone %.1f "
                "ms, ratio %.2f (%d = %d groups)\n",
                name, kInvoices * kLinesPerInvoice, grouped, groupedBare, grouped / groupedBare,
                groups, bareGroups);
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
