// Figures of the voucher repairs on a big company, on both kinds, each next to the bare set
// statements that do the same rows' work:
// - renumbering the vouchers of one branch and kind, next to one UPDATE that writes a number
//   into each of them;
// - moving an account of 100,000 lines to another, next to the one UPDATE of those lines;
// - importing another company of 200,000 lines (its chart, lines and vouchers), next to the
//   same rows made in the database by set statements, and next to the same copy done by hand
//   (read through the source's connection, each line's account taken by its code, written
//   by prepared statements of 500 rows, in one transaction).
//
//   bench_maintenance [heads [sqlite|postgres]]   (heads: two lines each; 500000 by default)
#include <QCoreApplication>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdio>

#include "AllSubsystems.h"
#include "BenchTiming.h"
#include "TestDb.h"
#include "VoucherVolume.h"
#include "db/Schema.h"
#include "maintenance/LedgerImport.h"
#include "maintenance/VoucherMaintenance.h"

using namespace Qt::StringLiterals;

namespace {

int g_heads = 500000;
constexpr int kMovedLines = 100000;
int g_importedHeads = 100000; // two lines each: a fifth of the company
constexpr int kImportRuns = 3;

void chart(SqlConnection &db)
{
    db.exec(
        u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,UCHESAP) VALUES (1,'100.01.001','KASA',1),"
        "(2,'600.01.001','SATISLAR',1),(3,'120.01.001','ALICI',1),(4,'120.01.002','ALICI 2',1)"_s);
}

double timed(const std::function<void()> &f, int runs = 1)
{
    return double(BenchTiming::best(runs, f));
}

// The import's work with nothing around it: the target's three tables emptied, the source's
// read through its own connection as they are stored, each line's account taken from the new
// chart by the code of its source account, and written by one statement of 500 rows prepared
// once, all in one transaction.
void copyByHand(SqlConnection &source, SqlConnection &target)
{
    DbTransaction tx(target);
    QHash<QString, QVariant> accountOfCode;
    for (const char *name : {"HESAP", "HESAPISL", "FIS"}) {
        const QString table = QString::fromLatin1(name);
        target.exec(u"DELETE FROM "_s + table);
        QSqlQuery q = source.newQuery();
        q.setForwardOnly(true);
        q.exec(table == "HESAPISL"_L1 ? u"SELECT HESAPISL.*, HESAP.KODU AS KODU FROM HESAPISL "
                                        "LEFT JOIN HESAP ON HESAP.HESAPID = HESAPISL.HESAPID"_s
                                      : u"SELECT * FROM "_s + table);
        const QSqlRecord r = q.record();
        QStringList names;
        QList<int> at;
        int account = -1;
        for (const ColumnDef &c : SchemaRegistry::instance().table(table)->columns) {
            const int i = r.indexOf(c.name);
            if (i < 0 || c.type == ColumnType::AutoId)
                continue;
            if (c.name == "HESAPID"_L1 && table == "HESAPISL"_L1)
                account = at.size();
            names << target.dialect().quoteIdentifier(c.name);
            at << i;
        }
        const int code = table == "HESAPISL"_L1 ? r.count() - 1 : -1;
        const QString row = u"("_s + QStringList(at.size(), u"?"_s).join(u',') + u")"_s;
        const QString head = u"INSERT INTO %1 (%2) VALUES "_s.arg(
            target.dialect().quoteIdentifier(table), names.join(u','));
        constexpr int kRows = 500;
        QSqlQuery full = target.newQuery();
        full.prepare(head + QStringList(kRows, row).join(u','));
        QVariantList values;
        const auto write = [&](QSqlQuery &insert) {
            for (int i = 0; i < values.size(); ++i)
                insert.bindValue(i, values[i]);
            if (!insert.exec())
                throw target.errorOf(insert.lastError(), insert.lastQuery());
            values.clear();
        };
        while (q.next()) {
            for (int k = 0; k < at.size(); ++k)
                values << (k == account
                               ? accountOfCode.value(q.value(code).toString(), q.value(at[k]))
                               : q.value(at[k]));
            if (values.size() == kRows * at.size())
                write(full);
        }
        if (!values.isEmpty()) {
            QSqlQuery rest = target.newQuery();
            rest.prepare(head + QStringList(values.size() / at.size(), row).join(u','));
            write(rest);
        }
        if (table == "HESAP"_L1) {
            QSqlQuery chart = target.exec(u"SELECT KODU, HESAPID FROM HESAP"_s);
            while (chart.next())
                accountOfCode.insert(chart.value(0).toString(), chart.value(1));
        }
    }
    tx.commit();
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
    const double import =
        timed([&] { copied = LedgerImport::Import(source, target); }, kImportRuns);
    TestCompany bare(kind);
    SqlConnection bareTarget;
    bareTarget.setSettings(bare.settings());
    bareTarget.open();
    const double bareImport = timed(
        [&] {
            DbTransaction tx(bareTarget);
            for (const char *table : {"HESAP", "HESAPISL", "FIS"})
                bareTarget.exec(u"DELETE FROM "_s + QLatin1String(table));
            chart(bareTarget);
            VoucherVolume::fillRows(bareTarget, g_importedHeads);
            tx.commit();
        },
        kImportRuns);
    const double byHand = timed([&] { copyByHand(source, bareTarget); }, kImportRuns);
    if (bareTarget.scalar(u"SELECT COUNT(*) FROM HESAPISL"_s) !=
        target.scalar(u"SELECT COUNT(*) FROM HESAPISL"_s))
        qFatal("the copy by hand made other rows than the import");
    std::printf("  importing %d rows (%d lines), best of %d: %.0f ms, bare set statements "
                "%.0f ms, the copy by hand %.0f ms\n",
                copied, 2 * g_importedHeads, kImportRuns, import, bareImport, byHand);
    BenchTiming::reportRatio(kind,
                             u"importing %1 lines / bare set statements"_s.arg(2 * g_importedHeads),
                             BenchTiming::ratio(import, bareImport));
    BenchTiming::reportRatio(kind, u"importing %1 lines / copy by hand"_s.arg(2 * g_importedHeads),
                             BenchTiming::ratio(import, byHand));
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
