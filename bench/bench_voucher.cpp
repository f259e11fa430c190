// Figures of the voucher window on both kinds: 1,000 vouchers of 10 lines each entered
// line by line (the field rules and the checks of every line run) and saved, each save one
// transaction with the number check.
#include <QApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>

#include "BenchTiming.h"
#include "LedgerForms.h"
#include "TFDM.h"
#include "vouchers/TFMUHFIS.h"
#include "TestDb.h"
#include "db/SqlConnection.h"
#include "schema/LedgerSchema.h"
#include "schema/LedgerChartSchema.h"
#include "schema/LedgerLockSchema.h"

using namespace Qt::StringLiterals;

namespace {

// The statements of one voucher, printed with OMK_BENCH_TRACE=1.
bool g_tracing = false;
QStringList g_traced;

int kVouchers = 1000; // "--vouchers N" fewer, for a profile
constexpr int kLines = 10;

// Line l's amount: the debit and the credit line of each pair carry the same, so the voucher
// balances.
double amount(int l)
{
    const int pair = l / 2;
    return 10.0 + pair;
}

// The statements the window sends for one voucher, written by hand: at the entry the head's
// key drawn, the last number of the kind read and each line's currency rate; at the save,
// in one transaction, the numbering lock, the number check with the last journal date and
// the locks of the two accounts, the lines (one statement on the server, one bound insert a
// line on the file kind) and the head. The save's part alone in nanoseconds through `saving`.
// With `windowReads` also what the window reads besides: the new voucher's lines (none) as
// its record page opens, and each line's account lock as the line is posted.
qint64 bareVoucher(TSarvonaDB &db, qint64 key, qint64 *saving, bool windowReads)
{
    const SqlDialect &d = db.dialect();
    const bool server = db.kind() == DbKind::Server;
    const QString today = d.dateLiteral(QDate::currentDate()),
                  tomorrow = d.dateLiteral(QDate::currentDate().addDays(1));
    const QString number = u"B%1"_s.arg(key, 6, 10, QLatin1Char('0'));
    const QString name = d.quoteIdentifier(u"TABLENAME"_s);
    QElapsedTimer t;
    t.start();
    QSqlQuery q(db.database());
    const auto run = [&q](const QString &text) {
        if (!q.exec(text))
            std::printf("  the bare voucher failed: %s\n", qPrintable(q.lastError().text()));
        while (q.next()) {}
    };
    run(u"UPDATE SAYACLAR SET SIRANO = SIRANO + 1 WHERE %1 = 'MUHFIS' RETURNING SIRANO - 1"_s.arg(
        name));
    run(u"SELECT MAX(FISNO) AS FNO FROM FIS WHERE SKODU LIKE '02%' AND FISTURU='MAHSUP'"_s);
    if (windowReads)
        run(u"SELECT * FROM OMK_HESAPISL WHERE FISCOUNTER = %1 ORDER BY KODU"_s.arg(key));
    const auto accountLock = [&](const char *code) {
        return u"CASE WHEN EXISTS (SELECT 1 FROM HSPKILIT WHERE KILITTARIHI >= %1 AND "
               "HSPKODUBAS <= '%2' AND HSPKODUSON >= '%2') THEN 1 ELSE 0 END"_s.arg(
                   today, QLatin1String(code));
    };
    const char *const accounts[] = {"100.01.001 KASA", "600.01.001 SATISLAR"};
    for (int l = 0; l < kLines; ++l) {
        run(u"SELECT MAX(KUR3) FROM DOVIZISL WHERE KODU IN (SELECT DOVTURU FROM HESAP WHERE "
            "HESAPID=%1) AND TARIH>=%2 AND TARIH<%3"_s.arg(1 + l % 2)
                .arg(today, tomorrow));
        if (windowReads)
            run(u"SELECT "_s + accountLock(accounts[l % 2]));
    }
    const qint64 entry = t.nsecsElapsed();
    run(server ? u"BEGIN"_s : u"BEGIN IMMEDIATE"_s);
    run(u"INSERT INTO SAYACLAR (%1,SIRANO) VALUES ('MUHFIS NUMARA KILIDI',0) ON CONFLICT (%1) "
        "DO UPDATE SET SIRANO = SAYACLAR.SIRANO"_s.arg(name));
    QString locks;
    for (const char *code : {"100.01.001", "600.01.001"})
        locks += u", "_s + accountLock(code);
    run(u"SELECT (SELECT MAX(TARIH) FROM FIS WHERE YEVNO IS NOT NULL AND YEVNO<>''), CASE WHEN "
        "EXISTS (SELECT 1 FROM FIS WHERE SKODU LIKE '02%' AND "_s +
        d.quoteIdentifier(u"COUNTER"_s) +
        u"<>%1 AND FISNO='%2') THEN 1 ELSE 0 END"_s.arg(key).arg(number) + locks);
    const QString lineInsert = u"INSERT INTO OMK_HESAPISL (%1,FISCOUNTER,HESAPID,ACIKLAMA,BORC,"
                               "ALACAK,KUR) VALUES "_s.arg(d.quoteIdentifier(u"COUNTER"_s));
    if (server) {
        QStringList rows;
        for (int l = 0; l < kLines; ++l)
            rows << u"(%1,%2,%3,'',%4,%5,1)"_s.arg(key * 100 + l)
                        .arg(key)
                        .arg(1 + l % 2)
                        .arg(l % 2 ? 0 : amount(l))
                        .arg(l % 2 ? amount(l) : 0);
        run(lineInsert + rows.join(QLatin1Char(',')));
    } else {
        QSqlQuery line(db.database());
        line.prepare(lineInsert + u"(?,?,?,'',?,?,1)"_s);
        for (int l = 0; l < kLines; ++l) {
            line.addBindValue(key * 100 + l);
            line.addBindValue(key);
            line.addBindValue(1 + l % 2);
            line.addBindValue(l % 2 ? 0 : amount(l));
            line.addBindValue(l % 2 ? amount(l) : 0);
            line.exec();
        }
    }
    run(u"INSERT INTO FIS (%1,TARIH,FISNO,FISTURU,BORC,ALACAK,SKODU,KULLANAN) VALUES "
        "(%2,%3,'%4','MAHSUP',%5,%5,'02','BENCH')"_s.arg(d.quoteIdentifier(u"COUNTER"_s))
            .arg(key)
            .arg(today, number)
            .arg(5 * 10.0 + 1 + 2 + 3 + 4));
    run(u"COMMIT"_s);
    const qint64 all = t.nsecsElapsed();
    *saving += all - entry;
    return all;
}

void run(DbKind kind)
{
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    sdm.UserCode = u"BENCH"_s;
    sdm.UserBranchCode = u"02"_s;
    sdm.DB.exec(
        u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,UCHESAP) VALUES (1,'100.01.001','KASA',1),"
        "(2,'600.01.001','SATISLAR',1)"_s);
    sdm.DB.exec(u"INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (1,'02','SAHIL')"_s);
    sdm.WriteConfigValue(u"Muhasebe Fisi"_s, u"Fiş Girişinde ÇekSenet Kartı Açılsın"_s, u"0"_s);
    const char *engine = kind == DbKind::File ? "sqlite" : "postgres";

    TFMUHFIS form;
    form.show();
    QApplication::processEvents();
    qint64 saving = 0; // in nanoseconds: a save takes less than a millisecond
    QElapsedTimer total, save;
    total.start();
    const bool trace = qEnvironmentVariableIntValue("OMK_BENCH_TRACE") == 1;
    for (int v = 0; v < kVouchers; ++v) {
        g_tracing = trace && v == 1;
        form.AEkleExecute();
        for (int l = 0; l < kLines; ++l) {
            const bool debit = l % 2 == 0;
            form.AppendLine({{u"KODU"_s, debit ? u"100.01.001"_s : u"600.01.001"_s},
                             {debit ? u"BORC"_s : u"ALACAK"_s, amount(l)}});
        }
        save.start();
        if (!form.AKaydetExecute()) {
            std::printf("%s: voucher %d was not saved\n", engine, v + 1);
            return;
        }
        saving += save.nsecsElapsed();
        if (g_tracing) {
            g_tracing = false;
            for (const QString &text : std::as_const(g_traced))
                std::printf("%s:   %s\n", engine, qPrintable(text.simplified().left(300)));
        }
    }
    const qint64 all = total.elapsed();
    const int heads = sdm.DB.scalar(u"SELECT COUNT(*) FROM FIS"_s).toInt();
    const int lines = sdm.DB.scalar(u"SELECT COUNT(*) FROM OMK_HESAPISL"_s).toInt();
    std::printf(
        "%s: %d vouchers of %d lines entered and saved: %lld ms (%.1f ms a voucher), of which the saves %lld ms "
        "(%.1f ms a voucher); %d heads and %d lines stored\n",
        engine, kVouchers, kLines, (long long)all, double(all) / kVouchers,
        (long long)(saving / 1000000), saving / 1e6 / kVouchers, heads, lines);
    qint64 bareAll = 0, bareSaving = 0, readingAll = 0, readingSaving = 0;
    for (int v = 0; v < kVouchers; ++v)
        bareAll += bareVoucher(sdm.DB, 1000000 + v, &bareSaving, false);
    for (int v = 0; v < kVouchers; ++v)
        readingAll += bareVoucher(sdm.DB, 2000000 + v, &readingSaving, true);
    std::printf("%s:   the same statements by hand: %.0f ms, of which the saves %.0f ms; with the "
                "window's reads of the lines and their locks: %.0f ms\n",
                engine, bareAll / 1e6, bareSaving / 1e6, readingAll / 1e6);
    using BenchTiming::ratio;
    BenchTiming::reportRatio(kind, u"vouchers entered and saved / their statements by hand"_s,
                             ratio(all * 1e6, double(bareAll)));
    BenchTiming::reportRatio(
        kind, u"vouchers entered and saved / their statements by hand with the window's reads"_s,
        ratio(all * 1e6, double(readingAll)));
    BenchTiming::reportRatio(kind, u"saves / their statements by hand"_s,
                             ratio(double(saving), double(bareSaving)));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    SqlConnection::addStatementGuard([](SqlConnection &, const QString &sql, const QVariantList &) {
        if (g_tracing)
            g_traced.append(sql);
    });
    registerLedgerSchema();
    registerLedgerLockSchema();
    registerLedgerChartSchema();
    registerLedgerForms();
    // "--file" / "--server": one kind only.
    if (const int at = app.arguments().indexOf(u"--vouchers"_s); at > 0)
        kVouchers = app.arguments().value(at + 1).toInt();
    if (!app.arguments().contains(u"--server"_s))
        run(DbKind::File);
    if (!app.arguments().contains(u"--file"_s))
        run(DbKind::Server);
    return 0;
}
