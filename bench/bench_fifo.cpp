// Open-item closing of one account with 1,000,000 voucher lines, on both kinds. The lines
// lie in 100,000 vouchers over six years: six of every ten are items, four are payments that
// together cover most of the items, so that the account is open and every line is matched.
#include <algorithm>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

#include "BareOpenItems.h"
#include "TFDM.h"
#include "BenchTiming.h"
#include "TestDb.h"
#include "db/Schema.h"
#include "schema/LedgerCoreSchema.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kVouchers = 100000;
constexpr int kLinesPerVoucher = 10;
constexpr int kBatch = 1000;

void fill(TFSDM &sdm)
{
    TSarvonaDB &db = sdm.DB;
    const SqlDialect &d = db.dialect();
    DbTransaction tx(db);
    db.exec(
        u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,UCHESAP) VALUES (1,'120.01.001','MÜŞTERİ',1)"_s);
    const QDate first(2020, 1, 1);
    TestDb::insertInBatches(
        db, u"INSERT INTO FIS ([COUNTER],TARIH,FISTURU) VALUES "_s, kVouchers,
        [&](int i) {
            return u"(%1,%2,'MAHSUP')"_s.arg(i + 1).arg(d.dateLiteral(first.addDays(i % 2190)));
        },
        kBatch);
    TestDb::insertInBatches(
        db, u"INSERT INTO HESAPISL (FISCOUNTER,HESAPID,BORC,ALACAK) VALUES "_s,
        kVouchers * kLinesPerVoucher,
        [](int i) {
            const bool item = i % 10 < 6;
            const double amount = item ? 100 + (i % 7) * 0.25 : 140 + (i % 5) * 0.5;
            return u"(%1,1,%2,%3)"_s.arg(i / kLinesPerVoucher + 1)
                .arg(item ? SqlDialect::numberLiteral(amount) : u"0"_s,
                     item ? u"0"_s : SqlDialect::numberLiteral(amount));
        },
        kBatch);
    tx.commit();
}

void run(DbKind kind)
{
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    QElapsedTimer t;
    t.start();
    fill(sdm);
    const qint64 built = t.elapsed();
    t.restart();
    dm.CloseOpenItemsFifo(u"TAHSILAT YEDIRME"_s, u"120"_s, false, QDate(2030, 12, 31));
    const qint64 closing = t.elapsed();
    // Run again as the ageing report does each time: the same accounts, hardly a change.
    t.restart();
    dm.CloseOpenItemsFifo(u"TAHSILAT YEDIRME"_s, u"120"_s, false, QDate(2030, 12, 31));
    const qint64 again = t.elapsed();
    qint64 bare = -1;
    for (int i = 0; i < 3; ++i) {
        const qint64 b = BareOpenItems::sums(sdm);
        bare = bare < 0 ? b : std::min(bare, b);
    }
    // The payments are spent on the items: the closed amounts add up to the payments.
    const double closed = sdm.DB.scalar(u"SELECT SUM(KAPANAN) FROM HESAPISL"_s).toDouble();
    const double paid = sdm.DB.scalar(u"SELECT SUM(ALACAK) FROM HESAPISL"_s).toDouble();
    // Last, as it writes every line's closed amount.
    const qint64 bareMatch = BareOpenItems::matching(sdm, u"120"_s);
    // The closing first gives the payments without a due date their voucher's date: the same
    // work bare is that write, then the ordered read and write (the due dates taken away
    // again beforehand, untimed).
    sdm.DB.exec(u"UPDATE HESAPISL SET VADE = NULL WHERE ALACAK > 0"_s);
    const qint64 bareDue = BareOpenItems::dueDates(sdm, u"120"_s);
    const qint64 bareSame = bareDue + BareOpenItems::matching(sdm, u"120"_s);
    const double b = std::max<qint64>(bare, 1), m = std::max<qint64>(bareMatch, 1);
    std::printf("%s: FIFO closing of one account with 1,000,000 lines: %lld ms (%.1fx the bare "
                "sums by account of %lld ms, %.1fx the bare ordered read and write of %lld ms), "
                "run again %lld ms (%.1fx, %.1fx) (lines written in %lld ms; closed %.2f of "
                "payments %.2f)\n",
                kind == DbKind::File ? "sqlite" : "postgres", (long long)closing, closing / b,
                (long long)bare, closing / m, (long long)bareMatch, (long long)again, again / b,
                again / m, (long long)built, closed, paid);
    std::printf("%s: the same work bare (due dates %lld ms, then the ordered read and write): "
                "%lld ms, %.2fx\n",
                kind == DbKind::File ? "sqlite" : "postgres", (long long)bareDue,
                (long long)bareSame, closing / std::max<double>(bareSame, 1));
    BenchTiming::reportRatio(kind, u"FIFO closing / bare ordered read and write"_s, closing / m);
    BenchTiming::reportRatio(kind, u"FIFO closing / bare due dates, ordered read and write"_s,
                             closing / std::max<double>(bareSame, 1));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    registerLedgerCoreSchema();
    run(DbKind::File);
    run(DbKind::Server);
    return 0;
}
