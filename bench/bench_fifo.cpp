// Open-item closing of one account with 1,000,000 voucher lines, on both kinds. The lines
// lie in 100,000 vouchers over six years: six of every ten are items, four are payments that
// together cover most of the items, so that the account is open and every line is matched.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

#include "TFDM.h"
#include "TestDb.h"
#include "db/Schema.h"
#include "schema/LedgerCoreSchema.h"

namespace {

constexpr int kVouchers = 100000;
constexpr int kLinesPerVoucher = 10;
constexpr int kBatch = 1000;

void fill(TFSDM &sdm)
{
    TSarvonaDB &db = sdm.DB;
    const SqlDialect &d = db.dialect();
    DbTransaction tx(db);
    db.exec(QStringLiteral("INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,UCHESAP) VALUES (1,'120.01.001','MÜŞTERİ',1)"));
    const QDate first(2020, 1, 1);
    TestDb::insertInBatches(
        db, QStringLiteral("INSERT INTO FIS ([COUNTER],TARIH,FISTURU) VALUES "), kVouchers,
        [&](int i) { return QStringLiteral("(%1,%2,'MAHSUP')").arg(i + 1).arg(d.dateLiteral(first.addDays(i % 2190))); },
        kBatch);
    TestDb::insertInBatches(
        db, QStringLiteral("INSERT INTO HESAPISL (FISCOUNTER,HESAPID,BORC,ALACAK) VALUES "), kVouchers * kLinesPerVoucher,
        [](int i) {
            const bool item = i % 10 < 6;
            const double amount = item ? 100 + (i % 7) * 0.25 : 140 + (i % 5) * 0.5;
            return QStringLiteral("(%1,1,%2,%3)")
                .arg(i / kLinesPerVoucher + 1)
                .arg(item ? SqlDialect::numberLiteral(amount) : QStringLiteral("0"),
                     item ? QStringLiteral("0") : SqlDialect::numberLiteral(amount));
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
    dm.CloseOpenItemsFifo(QStringLiteral("TAHSILAT YEDIRME"), QStringLiteral("120"), false, QDate(2030, 12, 31));
    const qint64 closing = t.elapsed();
    // Run again as the ageing report does each time: the same accounts, hardly a change.
    t.restart();
    dm.CloseOpenItemsFifo(QStringLiteral("TAHSILAT YEDIRME"), QStringLiteral("120"), false, QDate(2030, 12, 31));
    const qint64 again = t.elapsed();
    // The payments are spent on the items: the closed amounts add up to the payments.
    const double closed = sdm.DB.scalar(QStringLiteral("SELECT SUM(KAPANAN) FROM HESAPISL")).toDouble();
    const double paid = sdm.DB.scalar(QStringLiteral("SELECT SUM(ALACAK) FROM HESAPISL")).toDouble();
    std::printf("%s: FIFO closing of one account with 1,000,000 lines: %lld ms, run again %lld ms "
                "(lines written in %lld ms; closed %.2f of payments %.2f)\n",
                kind == DbKind::File ? "sqlite" : "postgres", (long long)closing, (long long)again,
                (long long)built, closed, paid);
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
