// Figures of the voucher copy from another company on both kinds (source and target of the
// same kind): 10,000 vouchers of 10 lines checked and copied one transaction a voucher,
// accounts found by code, next to a bare copy of the same rows (read from the source,
// inserted into the target in one transaction, and in one a voucher), as ratios.
//
//   bench_companyvouchercopy [vouchers [sqlite|postgres]]
#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QSqlQuery>
#include <cstdio>
#include <memory>

#include "AllSubsystems.h"
#include "BenchTiming.h"
#include "TFDM.h"
#include "TestDb.h"
#include "transfer/VoucherCopy.h"

using namespace Qt::StringLiterals;

namespace {

// kLines must stay even. The sides alternate by line, so 10 lines give five debits and five
// credits of 12.5, and one total of 5 * 12.5 = 62.5 fits both BORC and ALACAK of the head; with 11
// lines the two sides would differ.
constexpr int kLines = 10, kAccounts = 50;
// Even lines are the debits of 12.5 each.
constexpr int kDebitLines = (kLines + 1) / 2;
const QDate kFirst(2024, 3, 1);
int g_vouchers = 10000;

// The same codes under other ids on each side.
void copyChart(SqlConnection &db, int firstId)
{
    // The ids run from firstId to firstId + 49 while the codes are 600.0 to 600.49 whatever
    // firstId is, so the code is the only thing that ties an account of one side to the other.
    TestDb::insertInBatches(
        db, u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,UCHESAP) VALUES "_s, kAccounts,
        [firstId](int i) { return u"(%1,'600.%2','HESAP %2',1)"_s.arg(firstId + i).arg(i); });
}

void fillSource(SqlConnection &db)
{
    copyChart(db, 1);
    const SqlDialect &d = db.dialect();
    TestDb::insertInBatches(
        db, u"INSERT INTO FIS ([COUNTER],TARIH,FISNO,FISTURU,ACIKLAMA,BORC,ALACAK,SKODU) VALUES "_s,
        g_vouchers, [&d](int i) {
            // FISNO is the COUNTER's own number as text, which run() relies on when it lists the
            // vouchers. The dates cycle through 1 to 28 March.
            return u"(%1,%2,'%1','MAHSUP','FIS',%3,%3,'01')"_s.arg(i + 1)
                .arg(d.dateLiteral(kFirst.addDays(i % 28)))
                .arg(kDebitLines * 12.5);
        });
    TestDb::insertInBatches(
        db, u"INSERT INTO HESAPISL (FISCOUNTER,HESAPID,ACIKLAMA,BORC,ALACAK) VALUES "_s,
        g_vouchers * kLines, [](int i) {
            // The running index gives voucher, account and side: i = 23 is a line of voucher 3 on
            // account 24, and being odd it is a credit of 12.5.
            const bool debit = i % 2 == 0;
            return u"(%1,%2,'SATIR',%3,%4)"_s.arg(i / kLines + 1)
                .arg(i % kAccounts + 1)
                .arg(debit ? 12.5 : 0)
                .arg(debit ? 0 : 12.5);
        });
}

// The order matters: the program's copy runs first and its lines are counted, because each bare
// pass then empties the same target tables before it writes.
void run(DbKind kind)
{
    std::printf("%s: %d vouchers of %d lines\n", kind == DbKind::File ? "sqlite" : "postgres",
                g_vouchers, kLines);
    std::fflush(stdout);
    TestCompany co(kind);
    const ConnectionSettings sourceSettings =
        TestDb::newCompanyDatabase(kind, co.path(u"DB/KAYNAK.MDB"_s));
    SqlConnection source;
    source.setSettings(sourceSettings);
    source.open();
    fillSource(source);
    TFSDM &sdm = co.createSdm();
    sdm.UserCode = u"BENCH"_s;
    TFDM dm;
    // Target ids are 1000 to 1049 against the source's 1 to 50, so no source id is valid in the
    // target and every line's account has to be translated.
    copyChart(sdm.DB, 1000);

    QList<CopiedVoucher> vouchers;
    for (int i = 1; i <= g_vouchers; ++i)
        vouchers.append({i, kFirst, QString::number(i)});
    QElapsedTimer t;
    t.start();
    VoucherCopy copy(source, sdm.Company());
    copy.Check(vouchers, false);
    const double checkMs = t.nsecsElapsed() / 1e6;
    copy.Copy(vouchers, false);
    // The clock is not restarted after Check, so copyMs covers both the checks and the copy, and
    // checkMs is a part of it.
    const double copyMs = t.nsecsElapsed() / 1e6;
    const int copied = sdm.DB.scalar(u"SELECT COUNT(*) FROM HESAPISL"_s).toInt();

    // The bare copy into a fresh target: the same rows read and inserted, in one transaction
    // or in one a voucher as the copy must.
    QHash<qint64, qint64> accounts;
    // The id translation is worked out beforehand from the two copyChart calls (source 1 is target
    // 1000, source 50 is target 1049), so the bare copy spends no time on finding codes.
    for (int i = 0; i < kAccounts; ++i)
        accounts.insert(i + 1, 1000 + i);
    // The deletes come before the clock starts and are not in the figure. They are needed because
    // the heads go in with the source's COUNTER values, which the second pass would otherwise
    // repeat.
    const auto bare = [&](bool perVoucher) {
        sdm.DB.exec(u"DELETE FROM HESAPISL"_s);
        sdm.DB.exec(u"DELETE FROM FIS"_s);
        QElapsedTimer b;
        b.start();
        QList<QVariantList> heads;
        QSqlQuery h = source.exec(
            u"SELECT [COUNTER],TARIH,FISNO,FISTURU,ACIKLAMA,BORC,ALACAK,SKODU FROM FIS ORDER BY "
            "[COUNTER]"_s);
        while (h.next())
            heads.append({h.value(0), h.value(1), h.value(2), h.value(3), h.value(4), h.value(5),
                          h.value(6), h.value(7)});
        QSqlQuery l = source.exec(u"SELECT FISCOUNTER,HESAPID,ACIKLAMA,BORC,ALACAK FROM HESAPISL "
                                  "ORDER BY FISCOUNTER,[COUNTER]"_s);
        // Lines are grouped by voucher in memory, so both reads are finished before the first
        // insert and each head can be followed by its own lines.
        QHash<qint64, QList<QVariantList>> lines;
        while (l.next())
            lines[l.value(0).toLongLong()].append({l.value(0),
                                                   accounts.value(l.value(1).toLongLong()),
                                                   l.value(2), l.value(3), l.value(4)});
        // Just one of the two pointers is ever set: `all` spans the whole loop, while `one` is
        // made and committed anew for each voucher.
        std::unique_ptr<DbTransaction> all;
        if (!perVoucher)
            all = std::make_unique<DbTransaction>(sdm.DB);
        for (const QVariantList &head : std::as_const(heads)) {
            std::unique_ptr<DbTransaction> one;
            if (perVoucher)
                one = std::make_unique<DbTransaction>(sdm.DB);
            sdm.DB.exec(u"INSERT INTO FIS ([COUNTER],TARIH,FISNO,FISTURU,ACIKLAMA,BORC,ALACAK,"
                        "SKODU) VALUES (?,?,?,?,?,?,?,?)"_s,
                        head);
            for (const QVariantList &line : lines.value(head.at(0).toLongLong()))
                sdm.DB.exec(u"INSERT INTO HESAPISL (FISCOUNTER,HESAPID,ACIKLAMA,BORC,ALACAK) "
                            "VALUES (?,?,?,?,?)"_s,
                            line);
            if (one)
                one->commit();
        }
        // The commit comes before the clock is read, so its cost counts in both variants.
        if (all)
            all->commit();
        return b.nsecsElapsed() / 1e6;
    };
    const double bareMs = bare(false);
    const double bareEachMs = bare(true);
    // The source connection has to be closed before the drop, since PostgreSQL refuses to drop a
    // database that is still in use.
    source.close();
    TestDb::dropDatabase(sourceSettings);

    std::printf("  copy: %.0f ms (%.2f ms a voucher), %d lines\n", copyMs, copyMs / g_vouchers,
                copied);
    std::printf("  of which the checks: %.0f ms\n", checkMs);
    std::printf("  the same rows copied bare: %.0f ms\n", bareMs);
    std::printf("  the same, one transaction a voucher: %.0f ms\n", bareEachMs);
    std::printf("  copy / bare copy: %.2fx, / bare copy a voucher a transaction: %.2fx\n",
                copyMs / bareMs, copyMs / bareEachMs);
    BenchTiming::reportRatio(kind, u"voucher copy / bare copy"_s,
                             BenchTiming::ratio(copyMs, bareMs));
    BenchTiming::reportRatio(kind, u"voucher copy / bare copy a voucher a transaction"_s,
                             BenchTiming::ratio(copyMs, bareEachMs));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    registerCompanySchema();
    registerCompanyForms();
    const QStringList args = app.arguments();
    if (args.size() > 1)
        g_vouchers = args.at(1).toInt();
    // Without a second argument both kinds run, one after the other; with one, only the kind it
    // names, and any other word runs neither.
    if (args.size() < 3 || args.at(2) == "sqlite"_L1)
        run(DbKind::File);
    if (args.size() < 3 || args.at(2) == "postgres"_L1)
        run(DbKind::Server);
    return 0;
}
