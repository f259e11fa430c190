// Figures of the voucher repairs on a big company, on both kinds, each next to the bare set
// statements that do the same rows' work:
// - renumbering the vouchers of one branch and kind, next to one UPDATE that writes a number
//   into each of them;
// - moving an account of 100,000 lines to another, next to the one UPDATE of those lines;
// - importing another company of 200,000 lines (its chart, lines and vouchers), next to the
//   same rows made in the database by set statements.
//
//   bench_maintenance [heads [sqlite|postgres]]   (heads: two lines each; 500000 by default)
#include <QCoreApplication>
#include <QSqlQuery>
#include <cstdio>

#include "AllSubsystems.h"
#include "BenchTiming.h"
#include "TestDb.h"
#include "VoucherVolume.h"
#include "maintenance/LedgerImport.h"
#include "maintenance/VoucherMaintenance.h"

using namespace Qt::StringLiterals;

namespace {

int g_heads = 500000;
constexpr int kMovedLines = 100000;
int g_importedHeads = 100000; // two lines each: a fifth of the company

void chart(SqlConnection &db)
{
    db.exec(
        u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,UCHESAP) VALUES (1,'100.01.001','KASA',1),"
        "(2,'600.01.001','SATISLAR',1),(3,'120.01.001','ALICI',1),(4,'120.01.002','ALICI 2',1)"_s);
}

double timed(const std::function<void()> &f)
{
    return double(BenchTiming::best(1, f));
}

void run(DbKind kind)
{
    const char *engine = kind == DbKind::File ? "sqlite" : "postgres";
    std::printf("%s:\n", engine);
    std::fflush(stdout);
    TestCompany co(kind);
    SqlConnection db;
    db.setSettings(co.settings());
    db.open();
    chart(db);
    VoucherVolume::fill(db, g_heads);
    db.exec(u"INSERT INTO HESAPISL (FISCOUNTER,HESAPID,ACIKLAMA,BORC,ALACAK) SELECT [COUNTER],3,"
            "ACIKLAMA,1,0 FROM FIS WHERE [COUNTER] <= %1"_s.arg(kMovedLines));
    const int lines = db.scalar(u"SELECT COUNT(*) FROM HESAPISL"_s).toInt();

    // Renumbering branch 01's MAHSUP vouchers.
    const QString first = VoucherMaintenance::FirstVoucherNumber(u"MAHSUP"_s, u"01"_s);
    int renumbered = 0;
    const double bareRenumber = timed([&] {
        DbTransaction tx(db);
        db.exec(u"UPDATE FIS SET KULLANAN=FISNO, FISNO=CAST([COUNTER] AS VARCHAR(10)) WHERE "
                "FISTURU='MAHSUP' AND SKODU='01'"_s);
        tx.commit();
    });
    const double renumber = timed([&] {
        renumbered = VoucherMaintenance::RenumberVouchers(db, u"MAHSUP"_s, u"01"_s, first);
    });
    std::printf("  renumbering %d vouchers of %d lines' company: %.0f ms, bare UPDATE %.0f ms\n",
                renumbered, lines, renumber, bareRenumber);
    BenchTiming::reportRatio(kind, u"renumbering %1 vouchers / bare UPDATE"_s.arg(renumbered),
                             BenchTiming::ratio(renumber, bareRenumber));

    // Moving 100,000 lines: the bare UPDATE moves them over, the repair moves them back.
    const double bareMove = timed([&] {
        DbTransaction tx(db);
        db.exec(u"UPDATE HESAPISL SET HESAPID=4 WHERE HESAPID=3"_s);
        tx.commit();
    });
    const double move = timed([&] { VoucherMaintenance::MoveAccountLines(db, 4, 3, false); });
    std::printf("  moving an account of %d lines: %.0f ms, bare UPDATE %.0f ms\n", kMovedLines,
                move, bareMove);
    BenchTiming::reportRatio(kind, u"moving %1 lines / bare UPDATE"_s.arg(kMovedLines),
                             BenchTiming::ratio(move, bareMove));

    // Importing a company of 200,000 lines into a new one.
    TestCompany from(kind);
    SqlConnection source;
    source.setSettings(from.settings());
    source.open();
    chart(source);
    VoucherVolume::fill(source, g_importedHeads);
    TestCompany into(kind);
    SqlConnection target;
    target.setSettings(into.settings());
    target.open();
    int copied = 0;
    const double import = timed([&] { copied = LedgerImport::Import(source, target); });
    TestCompany bare(kind);
    SqlConnection bareTarget;
    bareTarget.setSettings(bare.settings());
    bareTarget.open();
    const double bareImport = timed([&] {
        DbTransaction tx(bareTarget);
        chart(bareTarget);
        VoucherVolume::fillRows(bareTarget, g_importedHeads);
        tx.commit();
    });
    std::printf("  importing %d rows (%d lines): %.0f ms, bare set statements %.0f ms\n", copied,
                2 * g_importedHeads, import, bareImport);
    BenchTiming::reportRatio(kind,
                             u"importing %1 lines / bare set statements"_s.arg(2 * g_importedHeads),
                             BenchTiming::ratio(import, bareImport));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    registerCompanySchema();
    const QStringList args = app.arguments();
    if (args.size() > 1)
        g_heads = args.at(1).toInt();
    g_importedHeads = g_heads / 5;
    if (args.size() < 3 || args.at(2) == "sqlite"_L1)
        run(DbKind::File);
    if (args.size() < 3 || args.at(2) == "postgres"_L1)
        run(DbKind::Server);
    return 0;
}
