// The movement views at volume, on both kinds: 2,000 accounts with 1,000,000 typed
// movements and 200,000 invoices with 1,000,000 lines over 5,000 cards in four warehouses.
// Figures: one account's balance through the balance helper (the sources of CARIISLEM that
// can hold the account) and through the whole view, against the bare SUM of that account's
// CARIISL rows (first side) and against both sides of them; one card's stock in one warehouse
// from the movement sources and from STOKISL against the same sum over FATISL and its heads;
// the stock of every card and warehouse (GROUP BY STOKID, DEPOID) from STOKISL against FATISL
// alone.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "AllSubsystems.h"
#include "BenchTiming.h"
#include "TestDb.h"
#include "dm/CariBalance.h"
#include "schema/CommercialSchema.h"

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

// The median of five runs, in milliseconds, after one that brings the pages it reads into
// the caches (so that the form measured first does not pay for the others).
double median(const std::function<void()> &work)
{
    work();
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

    // Ten accounts at a time, so that a figure is not one lucky page. The helper against the
    // same sums read from the whole view, and against the account's own movements alone:
    // its first side (the bare sum), and both sides of them.
    double helperBalance = 0, viewBalance = 0, bareBalance = 0, bothBalance = 0;
    const auto tenAccounts = [&](double &sum, const std::function<double(int)> &one) {
        return median([&] {
            sum = 0;
            for (int a = 1; a <= 10; ++a)
                sum += one(a * 97);
        });
    };
    const double helper = tenAccounts(
        helperBalance, [&](int a) { return CariBalance::Read(db, QString::number(a)).balance(); });
    // The same statement sent as text, planned at every call (the helper before it was run
    // shaped).
    double textBalance = 0;
    const double text = tenAccounts(textBalance, [&](int a) {
        QSqlQuery q = db.exec(CariBalance::SumSql(QString::number(a)));
        return q.next() ? q.value(0).toDouble() - q.value(1).toDouble() : 0.0;
    });
    std::printf("%s: balance of 10 accounts, the helper's statement sent as text %.2f ms, "
                "shaped %.2f ms (%.2f = %.2f)\n",
                name, text, helper, textBalance, helperBalance);
    const double view = tenAccounts(viewBalance, [&](int a) {
        return db
            .scalar(u"SELECT SUM(BORC) - SUM(ALACAK) FROM CARIISLEM WHERE "_s +
                    CariBalance::Condition(a))
            .toDouble();
    });
    const double bare = tenAccounts(bareBalance, [&](int a) {
        return db.scalar(u"SELECT SUM(BORC) - SUM(ALACAK) FROM CARIISL WHERE CARIID = %1"_s.arg(a))
            .toDouble();
    });
    const double both = tenAccounts(bothBalance, [&](int a) {
        return db
            .scalar(u"SELECT (SELECT SUM(BORC) - SUM(ALACAK) FROM CARIISL WHERE CARIID = %1) "
                    "+ (SELECT SUM(ALACAK) - SUM(BORC) FROM CARIISL WHERE CARIID2 = %1)"_s.arg(a))
            .toDouble();
    });
    // The same sources the helper reads for an account (both sides of the movements, the
    // invoices that are not cancelled, both sides of the cheque slips, the self-employment
    // receipts), each summed bare through its account's index: the same work as the helper.
    double sameBalance = 0;
    const double same = tenAccounts(sameBalance, [&](int a) {
        return db
            .scalar(u"SELECT (SELECT COALESCE(SUM(BORC) - SUM(ALACAK), 0) FROM CARIISL WHERE "
                    "CARIID = %1) + (SELECT COALESCE(SUM(ALACAK) - SUM(BORC), 0) FROM CARIISL "
                    "WHERE CARIID2 = %1) + (SELECT COALESCE(SUM(CASE WHEN TUR = 1 THEN -GTOPLAM "
                    "ELSE GTOPLAM END), 0) FROM FATURA WHERE CARIID = %1 AND FIPTAL = 0) + "
                    "(SELECT COALESCE(SUM(CASE WHEN TIP IN ('CIKIS','TAHSI') THEN TOPLAM ELSE "
                    "-TOPLAM END), 0) FROM CEKBORDRO WHERE CARIID = %1) + (SELECT "
                    "COALESCE(SUM(CASE WHEN TIP IN ('CIKIS','TAHSI') THEN -TOPLAM ELSE TOPLAM "
                    "END), 0) FROM CEKBORDRO WHERE CARIID2 = %1) - (SELECT "
                    "COALESCE(SUM(ALINANTOPLAM), 0) FROM SMMAKBUZ WHERE CARIID = %1)"_s.arg(a))
            .toDouble();
    });
    std::printf("%s: balance of 10 accounts from the helper's sources, bare: %.2f ms; "
                "helper/same sources %.2f (%.2f = %.2f)\n",
                name, same, helper / same, sameBalance, helperBalance);
    std::printf("%s: balance of 10 accounts over %d movements and %d invoices: helper %.2f ms, "
                "the whole view %.2f ms, bare SUM of CARIISL %.2f ms, both sides of CARIISL "
                "%.2f ms; helper/bare %.2f, view/bare %.2f, helper/both sides %.2f (%.2f = %.2f; "
                "data written in %lld ms)\n",
                name, kMovements, kInvoices, helper, view, bare, both, helper / bare, view / bare,
                helper / both, helperBalance, viewBalance, (long long)fillMs);
    BenchTiming::reportRatio(kind, u"balance helper / bare SUM"_s,
                             BenchTiming::ratio(helper, bare));
    BenchTiming::reportRatio(kind, u"balance helper / both sides bare"_s,
                             BenchTiming::ratio(helper, both));
    BenchTiming::reportRatio(kind, u"balance helper / its sources bare"_s,
                             BenchTiming::ratio(helper, same));

    // One card in one warehouse: the sum of the sources (the remaining-quantity label's
    // statement) and the view, against the invoice lines with their heads.
    double helperStock = 0, viewStock = 0, bareStock = 0;
    const auto tenCards = [&](double &sum, const std::function<QString(int)> &sql) {
        return median([&] {
            sum = 0;
            for (int s = 1; s <= 10; ++s)
                sum += db.scalar(sql(s * 331)).toDouble();
        });
    };
    const double cardHelper = tenCards(helperStock, [](int s) { return StockQuantitySql(s, 2); });
    const double card = tenCards(viewStock, [](int s) {
        return u"SELECT SUM(GCADET) FROM STOKISL WHERE STOKID=0%1 AND DEPOID=2"_s.arg(s);
    });
    const double cardBare = tenCards(bareStock, [](int s) {
        return u"SELECT SUM(H.TUR * L.ADET) FROM FATISL L INNER JOIN FATURA H ON H.FATID = "
               "L.FATID WHERE L.STOKID = %1 AND H.DEPOID = 2 AND H.FIPTAL = 0"_s.arg(s);
    });
    std::printf("%s: stock of 10 cards in one warehouse over %d lines: sources %.2f ms, STOKISL "
                "%.2f ms, FATISL with heads %.2f ms; sources/bare %.2f, STOKISL/bare %.2f (%.0f "
                "= %.0f = %.0f)\n",
                name, kInvoices * kLinesPerInvoice, cardHelper, card, cardBare,
                cardHelper / cardBare, card / cardBare, helperStock, viewStock, bareStock);
    BenchTiming::reportRatio(kind, u"stock of 10 cards, sources / bare"_s,
                             BenchTiming::ratio(cardHelper, cardBare));
    // The bare sum reads the invoice lines only; a card's stock must read every source of
    // the view (the invoice lines, the waybill lines, both sides of the warehouse slips'
    // lines and of their work lines), each through the card's index: the same work bare.
    double sameStock = 0;
    const double cardSame = tenCards(sameStock, [](int s) {
        QString sql = u"SELECT (SELECT COALESCE(SUM(H.TUR * L.ADET), 0) FROM FATISL L INNER JOIN "
                      "FATURA H ON H.FATID = L.FATID WHERE L.STOKID = %1 AND H.DEPOID = 2 AND "
                      "H.FIPTAL = 0 AND (L.IRSCOUNTERILK IS NULL OR L.IRSCOUNTERILK <= 0)) + "
                      "(SELECT COALESCE(SUM(CASE WHEN H.TUR = 'SATIS' THEN -L.ADET ELSE L.ADET "
                      "END), 0) FROM IRSDETAY L INNER JOIN IRSALIYE H ON H.IRSCOUNTER = "
                      "L.IRSCOUNTER WHERE L.STOKID = %1 AND H.DEPOID = 2)"_s;
        for (const char *lines : {"DEPOFISISL", "DEPOFISISL2"})
            sql += u" + (SELECT COALESCE(SUM(L.MIKTAR), 0) FROM %2 L INNER JOIN DEPOFIS H ON "
                   "H.DEPOFISID = L.DEPOFISID WHERE L.STOKID = %1 AND H.GDEPOID = 2) - (SELECT "
                   "COALESCE(SUM(L.MIKTAR), 0) FROM %2 L INNER JOIN DEPOFIS H ON H.DEPOFISID = "
                   "L.DEPOFISID WHERE L.STOKID = %1 AND H.CDEPOID = 2)"_s.arg(u"%1"_s,
                                                                              QLatin1String(lines));
        return sql.arg(s);
    });
    std::printf("%s: stock of 10 cards from the same sources, bare: %.2f ms; sources/same "
                "sources %.2f (%.0f = %.0f)\n",
                name, cardSame, cardHelper / cardSame, sameStock, helperStock);
    BenchTiming::reportRatio(kind, u"stock of 10 cards, sources / same sources bare"_s,
                             BenchTiming::ratio(cardHelper, cardSame));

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
    BenchTiming::reportRatio(kind, u"GROUP BY STOKID, DEPOID: STOKISL / FATISL"_s,
                             BenchTiming::ratio(grouped, groupedBare));
    // FATISL alone counts every line; the view leaves out the cancelled invoices and the
    // lines taken over from a waybill (counted with the waybill): the same lines bare.
    int sameGroups = 0;
    const double groupedSame = median([&] {
        sameGroups = count(u"SELECT L.STOKID, H.DEPOID, SUM(H.TUR * L.ADET) FROM FATISL L INNER "
                           "JOIN FATURA H ON H.FATID = L.FATID WHERE H.FIPTAL = 0 AND "
                           "(L.IRSCOUNTERILK IS NULL OR L.IRSCOUNTERILK <= 0) GROUP BY L.STOKID, "
                           "H.DEPOID"_s);
    });
    std::printf("%s: the same lines under the view's conditions %.1f ms, ratio %.2f (%d groups)\n",
                name, groupedSame, grouped / groupedSame, sameGroups);
    BenchTiming::reportRatio(kind, u"GROUP BY STOKID, DEPOID: STOKISL / the same lines bare"_s,
                             BenchTiming::ratio(grouped, groupedSame));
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
