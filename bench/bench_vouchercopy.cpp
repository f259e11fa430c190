// Figures of deleting vouchers and of the cost-centre queries on both kinds, each next to a
// bare baseline on the same rows:
// - 1,000 vouchers of 10 lines deleted from the voucher list at once with the backup on
//   (backup of head and lines, the lines, the head and its log row), next to bare DELETEs of
//   the same lines and heads in one transaction, and next to bare statements doing the same
//   backup, log rows and DELETEs;
// - the monthly totals and the work period's ledger of a cost centre holding 100,000 of
//   1,000,000 lines, next to the bare sum of its lines by month (and the ledger next to a
//   bare read of the same lines, unordered and in its date order); every statement is read
//   forward only, as the window's datasets read.
#include <QApplication>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>

#include "LedgerForms.h"
#include "TFDM.h"
#include "vouchers/TFMUHFIS.h"
#include "BenchTiming.h"
#include "TestDb.h"
#include "db/Schema.h"
#include "costcentres/CostCentres.h"
#include "grid/GridView.h"
#include "schema/LedgerChartSchema.h"
#include "schema/LedgerLockSchema.h"
#include "schema/LedgerSchema.h"

using namespace Qt::StringLiterals;

namespace {

// n vouchers of `lines` lines each, dated over one year, written in two statements; line i
// carries cost centre i % centres + 1.
void makeVouchers(SqlConnection &db, int n, int lines, int centres)
{
    DbTransaction tx(db);
    const QString numbers = u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n "
                            "WHERE i<"_s +
                            QString::number(n * lines) + u") "_s;
    for (int m = 0; m < 12; ++m)
        db.exec(numbers +
                u"INSERT INTO FIS ([COUNTER],TARIH,FISNO,FISTURU,SKODU,BORC,ALACAK) "
                "SELECT 100000+i,"_s +
                db.dialect().dateLiteral(QDate(2026, m + 1, 5)) +
                u",i,'MAHSUP','02',0,0 FROM n WHERE i<="_s + QString::number(n) +
                u" AND i % 12 = "_s + QString::number(m));
    const QString l = QString::number(lines);
    db.exec(numbers +
            u"INSERT INTO HESAPISL (FISCOUNTER,HESAPID,ACIKLAMA,BORC,ALACAK,MASMERID) "
            "SELECT 100000+(i-1)/"_s +
            l +
            u"+1,1,'satır',CASE WHEN i % 2 = 0 THEN 10 ELSE 0 END,"
            "CASE WHEN i % 2 = 1 THEN 10 ELSE 0 END,i % "_s +
            QString::number(centres) + u"+1 FROM n"_s);
    tx.commit();
}

TestCompany &company(DbKind kind, std::unique_ptr<TestCompany> &holder)
{
    holder = std::make_unique<TestCompany>(kind);
    TFSDM &sdm = holder->createSdm();
    sdm.UserCode = u"BENCH"_s;
    sdm.DB.eUserCode = sdm.UserCode;
    sdm.UserBranchCode = u"02"_s;
    sdm.PeriodStart = QDate(2026, 1, 1);
    sdm.PeriodEnd = QDate(2026, 12, 31);
    sdm.DB.exec(u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,UCHESAP) VALUES "
                "(1,'770.01.001','GENEL YONETIM',1)"_s);
    sdm.DB.exec(u"INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (1,'02','SAHIL')"_s);
    sdm.WriteConfigValue(u"Muhasebe Fisi"_s, u"Fiş Girişinde ÇekSenet Kartı Açılsın"_s, u"0"_s);
    return *holder;
}

// The heads' log rows as bare SQL writes them: every column's text after its name, as the
// list's delete writes them (the values' formatting aside).
QString bareLogContent(SqlConnection &db)
{
    QStringList parts;
    for (const ColumnDef &c : SchemaRegistry::instance().table(u"FIS"_s)->columns)
        parts << SqlDialect::quote(c.name.leftJustified(12) + u": "_s) + u"||COALESCE(CAST("_s +
                     db.dialect().quoteIdentifier(c.name) + u" AS TEXT),'')||'\r'"_s;
    return parts.join(u"||"_s);
}

// The vouchers' counters as IN lists of 500.
QStringList counterLists(int vouchers)
{
    QStringList lists;
    for (int first = 1; first <= vouchers; first += 500) {
        QStringList ids;
        for (int v = first; v < first + 500 && v <= vouchers; ++v)
            ids << QString::number(100000 + v);
        lists << ids.join(QLatin1Char(','));
    }
    return lists;
}

void deletes(DbKind kind, const char *engine)
{
    constexpr int kVouchers = 1000, kLines = 10, kRuns = 3;
    std::unique_ptr<TestCompany> holder;
    TestCompany &co = company(kind, holder);
    TFDM dm;
    TFSDM &sdm = co.sdm();
    SqlConnection &db = sdm.DB;
    qint64 window = -1, bare = -1, bareWork = -1;
    const auto keep = [](qint64 &best, qint64 ms) {
        if (best < 0 || ms < best)
            best = ms;
    };
    int backedUp = 0;
    // Each round deletes the same vouchers three ways, every time made anew.
    for (int run = 0; run < kRuns; ++run) {
        makeVouchers(db, kVouchers, kLines, 10);
        {
            const int before = db.scalar(u"SELECT COUNT(*) FROM HESAPISLSIL"_s).toInt();
            TFMUHFIS f;
            f.show();
            QApplication::processEvents();
            f.tDBG->FetchAll();
            f.DBG->selectAll();
            co.reply({R"({"box":"yes"})"});
            QElapsedTimer t;
            t.start();
            f.ASilExecute();
            keep(window, t.elapsed());
            backedUp = db.scalar(u"SELECT COUNT(*) FROM HESAPISLSIL"_s).toInt() - before;
            if (db.scalar(u"SELECT COUNT(*) FROM FIS"_s).toInt() != 0)
                std::printf("%s: the vouchers were not all deleted\n", engine);
        }
        makeVouchers(db, kVouchers, kLines, 10);
        {
            QElapsedTimer t;
            t.start();
            DbTransaction tx(db);
            for (int v = 1; v <= kVouchers; ++v) {
                db.exec(u"DELETE FROM HESAPISL WHERE FISCOUNTER="_s + QString::number(100000 + v));
                db.exec(u"DELETE FROM FIS WHERE [COUNTER]="_s + QString::number(100000 + v));
            }
            tx.commit();
            keep(bare, t.elapsed());
        }
        // The same work as bare statements: the backup of lines and heads, the heads' log
        // rows, the lines and the heads deleted.
        makeVouchers(db, kVouchers, kLines, 10);
        {
            QStringList lineCols, headCols;
            for (const ColumnDef &c : SchemaRegistry::instance().table(u"HESAPISLSIL"_s)->columns)
                if (c.type != ColumnType::AutoId)
                    lineCols << db.dialect().quoteIdentifier(c.name);
            for (const ColumnDef &c : SchemaRegistry::instance().table(u"FIS"_s)->columns)
                headCols << db.dialect().quoteIdentifier(c.name);
            const QString lines = lineCols.join(QLatin1Char(',')),
                          heads = headCols.join(QLatin1Char(','));
            const QString content = bareLogContent(db);
            const QString today = db.dialect().dateLiteral(QDate::currentDate());
            QElapsedTimer t;
            t.start();
            DbTransaction tx(db);
            for (const QString &ids : counterLists(kVouchers)) {
                db.exec(u"INSERT INTO HESAPISLSIL (%1) SELECT %1 FROM HESAPISL WHERE "
                        "FISCOUNTER IN (%2)"_s.arg(lines, ids));
                db.exec(u"INSERT INTO FISSIL (%1,SILTARIH) SELECT %1,%2 FROM FIS WHERE "
                        "[COUNTER] IN (%3)"_s.arg(heads, today, ids));
                db.exec(u"DELETE FROM HESAPISL WHERE FISCOUNTER IN ("_s + ids + u")"_s);
                db.exec(u"INSERT INTO LOG (TARIH,SAAT,[USER],ISLEM,[TABLE],KAYITNO,DEGISIKLIK,"
                        "ICERIK1) SELECT "_s +
                        today + u",'12:00:00','BENCH','SIL','FIS',CAST([COUNTER] AS TEXT),'BD',"_s +
                        content + u" FROM FIS WHERE [COUNTER] IN ("_s + ids + u")"_s);
                db.exec(u"DELETE FROM FIS WHERE [COUNTER] IN ("_s + ids + u")"_s);
            }
            tx.commit();
            keep(bareWork, t.elapsed());
        }
    }
    std::printf("%s: %d vouchers of %d lines deleted from the list with the backup: %lld ms "
                "(%d lines backed up); bare DELETEs of the same rows: %lld ms; ratio %.1f; "
                "bare statements of the same backup, log rows and DELETEs: %lld ms; ratio %.1f "
                "(best of %d)\n",
                engine, kVouchers, kLines, (long long)window, backedUp, (long long)bare,
                bare > 0 ? double(window) / double(bare) : 0.0, (long long)bareWork,
                bareWork > 0 ? double(window) / double(bareWork) : 0.0, kRuns);
    BenchTiming::reportRatio(engine, u"voucher delete with backup / bare same statements"_s,
                             BenchTiming::ratio(window, bareWork));
    std::fflush(stdout);
}

// Every row of a statement read once, forward only, as the window's datasets read theirs.
int readAll(SqlConnection &db, const QString &sql)
{
    QSqlQuery q = db.newQuery();
    q.setForwardOnly(true);
    if (!q.exec(db.dialect().adaptSql(sql)))
        std::printf("failed: %s\n", qPrintable(q.lastError().text()));
    int rows = 0;
    while (q.next())
        ++rows;
    return rows;
}

void costCentre(DbKind kind, const char *engine)
{
    constexpr int kRuns = 3;
    std::unique_ptr<TestCompany> holder;
    TestCompany &co = company(kind, holder);
    TFDM dm;
    SqlConnection &db = co.sdm().DB;
    makeVouchers(db, 100000, 10, 10); // 1,000,000 lines, 100,000 on each cost centre
    const QString lines = u"SELECT H.KODU,L.[COUNTER],FIS.TARIH,FIS.FISNO,L.ACIKLAMA,L.BORC,"
                          "L.ALACAK,L.DBORC,L.DALACAK,L.FISCOUNTER,L.MASMERID FROM HESAPISL AS L "
                          "JOIN FIS ON FIS.[COUNTER]=L.FISCOUNTER LEFT JOIN HESAP AS H ON "
                          "H.HESAPID=L.HESAPID WHERE L.MASMERID=3"_s;
    // The statements in turn, each run's best kept: the first reads of freshly written rows
    // and the server's own background work after the load fall on no one statement alone.
    const QStringList statements{
        CostCentres::MonthlySql(db, 3),
        CostCentres::LedgerSql(db, 3, QDate(2026, 1, 1), QDate(2026, 12, 31)),
        u"SELECT "_s + db.dialect().monthOf(u"FIS.TARIH"_s) +
            u",SUM(L.BORC),SUM(L.ALACAK) FROM FIS JOIN HESAPISL AS L ON "
            "FIS.[COUNTER]=L.FISCOUNTER WHERE L.MASMERID=3 GROUP BY 1"_s,
        // What a ledger cannot do without: its lines read once with their vouchers' dates
        // and account codes, and so again in the ledger's date order.
        lines, lines + u" ORDER BY FIS.TARIH,L.[COUNTER]"_s};
    QList<qint64> best(statements.size(), -1);
    QList<int> rows(statements.size(), 0);
    for (int run = 0; run < kRuns; ++run)
        for (qsizetype i = 0; i < statements.size(); ++i) {
            QElapsedTimer t;
            t.start();
            rows[i] = readAll(db, statements.at(i));
            const qint64 ms = t.elapsed();
            if (best.at(i) < 0 || ms < best.at(i))
                best[i] = ms;
        }
    const auto ratio = [&](int of, int to) {
        return best.at(to) > 0 ? double(best.at(of)) / double(best.at(to)) : 0.0;
    };
    std::printf(
        "%s: cost centre of 100,000 of 1,000,000 lines: monthly totals %lld ms (%d months), "
        "ledger %lld ms (%d rows); bare sum by month %lld ms; ratios %.1f and %.1f; "
        "bare read of its lines %lld ms, ledger ratio to it %.1f; the same read in date "
        "order %lld ms, ledger ratio to it %.1f (best of %d)\n",
        engine, (long long)best.at(0), rows.at(0), (long long)best.at(1), rows.at(1),
        (long long)best.at(2), ratio(0, 2), ratio(1, 2), (long long)best.at(3), ratio(1, 3),
        (long long)best.at(4), ratio(1, 4), kRuns);
    BenchTiming::reportRatio(engine, u"cost centre monthly totals / bare sum by month"_s,
                             ratio(0, 2));
    BenchTiming::reportRatio(engine, u"cost centre ledger / bare read in date order"_s,
                             ratio(1, 4));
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
    for (DbKind kind : {DbKind::File, DbKind::Server}) {
        const char *engine = kind == DbKind::File ? "sqlite" : "postgres";
        deletes(kind, engine);
        costCentre(kind, engine);
    }
    return 0;
}
