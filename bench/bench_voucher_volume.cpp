// Figures of the voucher save on a company that holds a million voucher heads, next to the
// same save on an empty company, on both kinds. On the server kind also next to the bare
// save of the same voucher sent by hand (BEGIN, the head, one insert of its ten lines,
// COMMIT), with the statements each save sends to the engine.
//
// The big company is generated in the database (a recursive query on the file kind,
// generate_series on the server): several years of heads, two lines each, the older ones
// journal-numbered, three kinds and two branches. It is filled before the program's
// connection opens, so that the figures include what the program does at its start.
//
//   bench_voucher_volume [heads [sqlite|postgres]]
#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "LedgerForms.h"
#include "TFDM.h"
#include "TFMUHFIS.h"
#include "TestDb.h"
#include "schema/LedgerSchema.h"
#include "schema/LedgerChartSchema.h"
#include "schema/LedgerLockSchema.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kHeads = 1000000;
constexpr int kVouchers = 60; // saved and timed on each company
constexpr int kLines = 10;

// Several years before today, 400 heads a day; all but the last 50,000 journal-numbered.
void fill(SqlConnection &db, int heads)
{
    const QString journalUpTo = QString::number(heads - 50000);
    const QDate first = QDate::currentDate().addDays(-(heads / 400) - 30);
    if (db.kind() == DbKind::File) {
        db.exec(
            u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < %1) "
            "INSERT INTO FIS ([COUNTER],TARIH,FISNO,FISTURU,ACIKLAMA,BORC,ALACAK,SKODU,YEVNO,YETKILI) "
            "SELECT i, date('%2', '+' || (i / 400) || ' days'), substr('000000' || i, -7, 7), "
            "CASE WHEN i % 10 < 6 THEN 'MAHSUP' WHEN i % 10 < 8 THEN 'TAHSIL' ELSE 'TEDIYE' END, "
            "'URETILEN FIS ' || i, 100, 100, CASE WHEN i % 5 = 0 THEN '01' ELSE '02' END, "
            "CASE WHEN i <= %3 THEN CAST(i AS TEXT) END, 'BENCH' FROM n"_s.arg(heads)
                .arg(first.toString(Qt::ISODate), journalUpTo));
    } else {
        db.exec(
            u"INSERT INTO FIS ([COUNTER],TARIH,FISNO,FISTURU,ACIKLAMA,BORC,ALACAK,SKODU,YEVNO,YETKILI) "
            "SELECT i, DATE '%2' + (i / 400), lpad(i::text, 7, '0'), "
            "CASE WHEN i % 10 < 6 THEN 'MAHSUP' WHEN i % 10 < 8 THEN 'TAHSIL' ELSE 'TEDIYE' END, "
            "'URETILEN FIS ' || i, 100, 100, CASE WHEN i % 5 = 0 THEN '01' ELSE '02' END, "
            "CASE WHEN i <= %3 THEN i::text END, 'BENCH' FROM generate_series(1, %1) AS g(i)"_s
                .arg(heads)
                .arg(first.toString(Qt::ISODate), journalUpTo));
    }
    db.exec(u"INSERT INTO HESAPISL (FISCOUNTER,HESAPID,ACIKLAMA,BORC,ALACAK,YEVNO) "
            "SELECT [COUNTER],1,ACIKLAMA,100,0,YEVNO FROM FIS"_s);
    db.exec(u"INSERT INTO HESAPISL (FISCOUNTER,HESAPID,ACIKLAMA,BORC,ALACAK,YEVNO) "
            "SELECT [COUNTER],2,ACIKLAMA,0,100,YEVNO FROM FIS"_s);
    db.exec(u"DELETE FROM SAYACLAR WHERE [TABLENAME]='MUHFIS'"_s);
    db.exec(u"INSERT INTO SAYACLAR ([TABLENAME],SIRANO) VALUES ('MUHFIS',%1)"_s.arg(heads + 1));
    if (db.kind() == DbKind::Server)
        db.exec(u"VACUUM ANALYZE"_s); // what autovacuum does on a server after a load
}

void prepare(SqlConnection &db)
{
    db.exec(u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,UCHESAP) VALUES (1,'100.01.001','KASA',1),"
            "(2,'600.01.001','SATISLAR',1)"_s);
    db.exec(
        u"INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (1,'01','MERKEZ'),(2,'02','SAHIL')"_s);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct Figures
{
    double entryMs = 0;    // a new voucher and its lines typed in, median
    double saveMs = 0;     // the save, median
    double statements = 0; // sent to the engine by one save, on average
    double batchedMs = 0;  // server: the same voucher sent by hand in four statements, median
};

Figures measure(TestCompany &co, int heads)
{
    Figures f;
    {
        auto db = co.secondConnection();
        prepare(*db);
        if (heads > 0) {
            QElapsedTimer t;
            t.start();
            fill(*db, heads);
            std::printf("  %d heads and %d lines generated in %.1f s\n", heads, 2 * heads,
                        t.elapsed() / 1000.0);
        }
    }
    QElapsedTimer opening;
    opening.start();
    TFSDM &sdm = co.createSdm();
    const qint64 openMs = opening.elapsed();
    TFDM dm;
    sdm.UserCode = u"BENCH"_s;
    sdm.UserBranchCode = u"02"_s;
    sdm.WriteConfigValue(u"Muhasebe Fisi"_s, u"Fiş Girişinde ÇekSenet Kartı Açılsın"_s, u"0"_s);
    if (heads > 0)
        std::printf("  the program's connection opened in %lld ms\n", (long long)openMs);

    TFMUHFIS form;
    form.show();
    QApplication::processEvents();
    std::vector<double> entry, save;
    quint64 statements = 0;
    QElapsedTimer t;
    for (int v = 0; v < kVouchers; ++v) {
        t.start();
        form.AEkleExecute();
        for (int l = 0; l < kLines; ++l) {
            const bool debit = l % 2 == 0;
            form.AppendLine({{u"KODU"_s, debit ? u"100.01.001"_s : u"600.01.001"_s},
                             {debit ? u"BORC"_s : u"ALACAK"_s, 10.0 + l / 2}});
        }
        entry.push_back(t.nsecsElapsed() / 1e6);
        const quint64 before = sdm.DB.statementsSent();
        t.start();
        if (!form.AKaydetExecute()) {
            std::printf("  voucher %d was not saved\n", v + 1);
            return f;
        }
        save.push_back(t.nsecsElapsed() / 1e6);
        statements += sdm.DB.statementsSent() - before;
    }
    f.entryMs = median(entry);
    f.saveMs = median(save);
    f.statements = double(statements) / kVouchers;

    if (co.kind() == DbKind::Server) {
        // The bare save: literal statements, one round trip each, on the same connection.
        QSqlQuery q(sdm.DB.database());
        std::vector<double> batched;
        const QString day = QDate::currentDate().toString(Qt::ISODate);
        for (int v = 0; v < kVouchers; ++v) {
            const qint64 counter = 9000000 + v;
            QStringList rows;
            for (int l = 0; l < kLines; ++l)
                rows << u"(0,%1,%2,'SATIR',%3,%4)"_s.arg(counter)
                            .arg(l % 2 == 0 ? 1 : 2)
                            .arg(l % 2 == 0 ? 10.0 + l / 2 : 0)
                            .arg(l % 2 == 0 ? 0 : 10.0 + l / 2);
            t.start();
            q.exec(u"BEGIN"_s);
            q.exec(
                u"INSERT INTO fis (counter,tarih,fisno,fisturu,aciklama,borc,alacak,skodu,yetkili) "
                "VALUES (%1,DATE '%2','B%3','MAHSUP','EL ILE',60,60,'02','BENCH')"_s.arg(counter)
                    .arg(day)
                    .arg(v));
            q.exec(
                u"INSERT INTO omk_hesapisl (counter,fiscounter,hesapid,aciklama,borc,alacak) VALUES "_s +
                rows.join(QLatin1Char(',')));
            if (!q.exec(u"COMMIT"_s))
                std::printf("  the bare save failed\n");
            batched.push_back(t.nsecsElapsed() / 1e6);
        }
        f.batchedMs = median(batched);
    }
    return f;
}

int g_heads = kHeads;

void run(DbKind kind)
{
    const char *engine = kind == DbKind::File ? "sqlite" : "postgres";
    std::printf("%s:\n", engine);
    std::fflush(stdout);
    Figures empty, big;
    {
        TestCompany co(kind);
        empty = measure(co, 0);
    }
    {
        TestCompany co(kind);
        big = measure(co, g_heads);
    }
    std::printf(
        "  a voucher of %d lines, median of %d: empty company: entry %.2f ms, save %.2f ms (%.0f statements)\n",
        kLines, kVouchers, empty.entryMs, empty.saveMs, empty.statements);
    std::printf("  %d heads: entry %.2f ms, save %.2f ms (%.0f statements)\n", g_heads, big.entryMs,
                big.saveMs, big.statements);
    std::printf("  save on %d heads / save on the empty company: %.2fx; entry: %.2fx\n", g_heads,
                big.saveMs / empty.saveMs, big.entryMs / empty.entryMs);
    if (kind == DbKind::Server) {
        std::printf("  bare save (4 statements): empty %.2f ms, %d heads %.2f ms\n",
                    empty.batchedMs, g_heads, big.batchedMs);
        std::printf("  save / bare save: empty company %.2fx, %d heads %.2fx\n",
                    empty.saveMs / empty.batchedMs, g_heads, big.saveMs / big.batchedMs);
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    registerLedgerSchema();
    registerLedgerLockSchema();
    registerLedgerChartSchema();
    registerLedgerForms();
    const QStringList args = app.arguments();
    if (args.size() > 1)
        g_heads = args.at(1).toInt();
    if (args.size() < 3 || args.at(2) == "sqlite"_L1)
        run(DbKind::File);
    if (args.size() < 3 || args.at(2) == "postgres"_L1)
        run(DbKind::Server);
    return 0;
}
