// The program's start up to a working main window, on a new company and on one holding
// 100,000 vouchers (two lines each), on both kinds: the shared data module's start-up, the
// schema brought up to date, and the main window with its start of work (the login answered at
// once). Each figure is the median of five starts.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "DefaultData.h"
#include "TFDM.h"
#include "TFMain.h"
#include "TestDb.h"
#include "db/Schema.h"
#include "forms/FormRegistry.h"
#include "schema/CommercialSchema.h"
#include "schema/LedgerCoreSchema.h"
#include "schema/LedgerSchema.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kVouchers = 100000;
constexpr int kBatch = 1000;
constexpr int kRuns = 5;

// A login that logs "A" in as soon as it is shown.
class InstantLogin : public QDialog
{
protected:
    void showEvent(QShowEvent *event) override
    {
        QDialog::showEvent(event);
        QTimer::singleShot(0, this, [this] {
            FSDM->UserCode = u"A"_s;
            FSDM->GroupCode = u"A"_s;
            FSDM->UserLevel = 7;
            accept();
        });
    }
};

void fill(TFSDM &sdm)
{
    TSarvonaDB &db = sdm.DB;
    const SqlDialect &d = db.dialect();
    DbTransaction tx(db);
    const QDate first(2020, 1, 1);
    for (int v = 0; v < kVouchers; v += kBatch) {
        QStringList heads, lines;
        for (int i = v; i < v + kBatch; ++i) {
            heads << u"(%1,%2,'%3','MAHSUP','01',100,100)"_s.arg(i + 1)
                         .arg(d.dateLiteral(first.addDays(i % 2190)))
                         .arg(i + 1, 7, 10, QLatin1Char('0'));
            lines << u"(%1,1,'satır',100,0)"_s.arg(i + 1) << u"(%1,2,'satır',0,100)"_s.arg(i + 1);
        }
        db.exec(u"INSERT INTO FIS ([COUNTER],TARIH,FISNO,FISTURU,SKODU,BORC,ALACAK) VALUES "_s +
                heads.join(QLatin1Char(',')));
        db.exec(u"INSERT INTO HESAPISL (FISCOUNTER,HESAPID,ACIKLAMA,BORC,ALACAK) VALUES "_s +
                lines.join(QLatin1Char(',')));
    }
    tx.commit();
    if (db.kind() == DbKind::Server)
        db.exec(u"ANALYZE"_s);
}

struct Times
{
    qint64 core = 0, schema = 0, window = 0;
    qint64 total() const { return core + schema + window; }
};

Times startOnce(TestCompany &co)
{
    Times t;
    QElapsedTimer clock;
    clock.start();
    TFSDM sdm;
    sdm.Create();
    t.core = clock.restart();
    SchemaBuilder::apply(sdm.DB, SchemaRegistry::instance());
    t.schema = clock.restart();
    {
        TFDM dm;
        InstallStatementSeeding(dm);
        TFMain main;
        main.Start();
        while (!main.StartFinished())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        t.window = clock.elapsed();
    }
    Q_UNUSED(co)
    return t;
}

qint64 median(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

void run(DbKind kind, bool filled)
{
    TestCompany co(kind);
    {
        TFSDM &sdm = co.createSdm();
        sdm.DB.exec(u"INSERT INTO [USER] (KODU,YETKISI) VALUES ('A',7)"_s);
        if (filled)
            fill(sdm);
    }
    QList<qint64> core, schema, window, total;
    for (int i = 0; i < kRuns; ++i) {
        const Times t = startOnce(co);
        core << t.core;
        schema << t.schema;
        window << t.window;
        total << t.total();
    }
    std::printf(
        "%-10s %-32s shared core %5lld ms  schema %5lld ms  main window %5lld ms  total %5lld ms\n",
        qPrintable(TestDb::engineName(kind)),
        filled ? "100,000 vouchers, 200,000 lines" : "new company", median(core), median(schema),
        median(window), median(total));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    registerLedgerCoreSchema();
    registerLedgerSchema();
    registerCommercialSchema();
    FormRegistry::instance().add(u"TFLogin"_s, [] { return new InstantLogin; });
    QList<DbKind> kinds{DbKind::File};
    if (!qEnvironmentVariableIsEmpty("OMK_TEST_PG_PORT"))
        kinds << DbKind::Server;
    else
        std::printf("OMK_TEST_PG_PORT is not set: PostgreSQL left out\n");
    for (DbKind kind : kinds) {
        run(kind, false);
        run(kind, true);
    }
    return 0;
}
