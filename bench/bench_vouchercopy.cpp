// Figures of deleting vouchers and of the cost-centre queries on both kinds, each next to a
// bare baseline on the same rows:
// - 1,000 vouchers of 10 lines deleted from the voucher list at once with the backup on
//   (backup of head and lines, the lines, the head and its log row), next to bare DELETEs of
//   the same lines and heads in one transaction;
// - the monthly totals and the work period's ledger of a cost centre holding 100,000 of
//   1,000,000 lines, next to the bare sum of its lines by month (and the ledger next to a
//   bare read of the same lines); every statement is read forward only, as the window's
//   datasets read.
#include <QApplication>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>

#include "LedgerForms.h"
#include "TFDM.h"
#include "TFMUHFIS.h"
#include "TestDb.h"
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

void deletes(DbKind kind, const char *engine)
{
    constexpr int kVouchers = 1000, kLines = 10;
    qint64 window = 0, bare = 0;
    int backedUp = 0;
    {
        std::unique_ptr<TestCompany> holder;
        TestCompany &co = company(kind, holder);
        TFDM dm;
        TFSDM &sdm = co.sdm();
        makeVouchers(sdm.DB, kVouchers, kLines, 10);
        TFMUHFIS f;
        f.show();
        QApplication::processEvents();
        f.tDBG->FetchAll();
        f.DBG->selectAll();
        co.reply({R"({"box":"yes"})"});
        QElapsedTimer t;
        t.start();
        f.ASilExecute();
        window = t.elapsed();
        backedUp = sdm.DB.scalar(u"SELECT COUNT(*) FROM HESAPISLSIL"_s).toInt();
        if (sdm.DB.scalar(u"SELECT COUNT(*) FROM FIS"_s).toInt() != 0)
            std::printf("%s: the vouchers were not all deleted\n", engine);
    }
    {
        std::unique_ptr<TestCompany> holder;
        TestCompany &co = company(kind, holder);
        TFDM dm;
        SqlConnection &db = co.sdm().DB;
        makeVouchers(db, kVouchers, kLines, 10);
        QElapsedTimer t;
        t.start();
        DbTransaction tx(db);
        for (int v = 1; v <= kVouchers; ++v) {
            db.exec(u"DELETE FROM HESAPISL WHERE FISCOUNTER="_s + QString::number(100000 + v));
            db.exec(u"DELETE FROM FIS WHERE [COUNTER]="_s + QString::number(100000 + v));
        }
        tx.commit();
        bare = t.elapsed();
    }
    std::printf("%s: %d vouchers of %d lines deleted from the list with the backup: %lld ms "
                "(%d lines backed up); bare DELETEs of the same rows: %lld ms; ratio %.1f\n",
                engine, kVouchers, kLines, (long long)window, backedUp, (long long)bare,
                bare > 0 ? double(window) / double(bare) : 0.0);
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
    std::unique_ptr<TestCompany> holder;
    TestCompany &co = company(kind, holder);
    TFDM dm;
    SqlConnection &db = co.sdm().DB;
    makeVouchers(db, 100000, 10, 10); // 1,000,000 lines, 100,000 on each cost centre
    QElapsedTimer t;
    t.start();
    const int months = readAll(db, CostCentres::MonthlySql(db, 3));
    const qint64 monthly = t.elapsed();
    t.restart();
    const int rows =
        readAll(db, CostCentres::LedgerSql(db, 3, QDate(2026, 1, 1), QDate(2026, 12, 31)));
    const qint64 ledger = t.elapsed();
    t.restart();
    readAll(db, u"SELECT "_s + db.dialect().monthOf(u"FIS.TARIH"_s) +
                    u",SUM(L.BORC),SUM(L.ALACAK) FROM FIS JOIN HESAPISL AS L ON "
                    "FIS.[COUNTER]=L.FISCOUNTER WHERE L.MASMERID=3 GROUP BY 1"_s);
    const qint64 bare = t.elapsed();
    // What a ledger cannot do without: its lines read once with their vouchers' dates.
    t.restart();
    readAll(db, u"SELECT L.[COUNTER],FIS.TARIH,FIS.FISNO,L.ACIKLAMA,L.BORC,L.ALACAK,L.DBORC,"
                "L.DALACAK,L.FISCOUNTER,L.MASMERID FROM HESAPISL AS L JOIN FIS ON "
                "FIS.[COUNTER]=L.FISCOUNTER WHERE L.MASMERID=3"_s);
    const qint64 bareLines = t.elapsed();
    std::printf(
        "%s: cost centre of 100,000 of 1,000,000 lines: monthly totals %lld ms (%d months), "
        "ledger %lld ms (%d rows); bare sum by month %lld ms; ratios %.1f and %.1f; "
        "bare read of its lines %lld ms, ledger ratio to it %.1f\n",
        engine, (long long)monthly, months, (long long)ledger, rows, (long long)bare,
        bare > 0 ? double(monthly) / double(bare) : 0.0,
        bare > 0 ? double(ledger) / double(bare) : 0.0, (long long)bareLines,
        bareLines > 0 ? double(ledger) / double(bareLines) : 0.0);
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
