// The program's start up to a working main window, on a new company and on one holding
// 100,000 vouchers (two lines each), on both kinds: the shared data module's start-up, the
// schema brought up to date, and the main window with its start of work (the login answered at
// once). Each figure is the median of five starts.
#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMenuBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "BenchTiming.h"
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

// The nanoseconds since the last lap (or the start).
struct Lap
{
    QElapsedTimer clock;
    Lap() { clock.start(); }
    qint64 operator()()
    {
        const qint64 ns = clock.nsecsElapsed();
        clock.restart();
        return ns;
    }
};

// The menus of the main window, as captions: the bare window shows the same.
QList<QPair<QString, QStringList>> g_menus;

void noteMenus(const QMainWindow &main)
{
    g_menus.clear();
    for (QAction *top : main.menuBar()->actions()) {
        QStringList items;
        if (top->menu())
            for (QAction *a : top->menu()->actions())
                items << a->text();
        g_menus.append({top->text(), items});
    }
}

// The bare start: the same connection opened, the stored schema version read, and a main
// window with the same menus shown and painted.
Times bareStartOnce(const QSqlDatabase &like)
{
    Times t;
    Lap lap;
    {
        QSqlDatabase db = QSqlDatabase::cloneDatabase(like, u"bare_start"_s);
        db.open();
        t.core = lap();
        {
            QSqlQuery q(db);
            q.exec(u"SELECT version, fingerprint FROM omk_schema ORDER BY version DESC"_s);
            q.next();
        }
        t.schema = lap();
        {
            QMainWindow main;
            for (const auto &[caption, items] : std::as_const(g_menus)) {
                QMenu *menu = main.menuBar()->addMenu(caption);
                for (const QString &item : items)
                    menu->addAction(item);
            }
            main.resize(1024, 768);
            main.show();
            QCoreApplication::processEvents();
            t.window = lap();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(u"bare_start"_s);
    return t;
}

Times startOnce(TestCompany &co, QSqlDatabase *like = nullptr)
{
    Times t;
    Lap lap;
    TFSDM sdm;
    sdm.Create();
    t.core = lap();
    if (like)
        *like = QSqlDatabase::cloneDatabase(sdm.DB.database(), u"bare_like"_s);
    SchemaBuilder::apply(sdm.DB, SchemaRegistry::instance());
    t.schema = lap();
    {
        TFDM dm;
        InstallStatementSeeding(dm);
        TFMain main;
        main.Start();
        while (!main.StartFinished())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        t.window = lap();
        noteMenus(main);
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
    QList<qint64> bareCore, bareSchema, bareWindow, bareTotal;
    QSqlDatabase like;
    for (int i = 0; i < kRuns; ++i) {
        const Times t = startOnce(co, i == 0 ? &like : nullptr);
        core << t.core;
        schema << t.schema;
        window << t.window;
        total << t.total();
        const Times b = bareStartOnce(like);
        bareCore << b.core;
        bareSchema << b.schema;
        bareWindow << b.window;
        bareTotal << b.total();
    }
    like = QSqlDatabase();
    QSqlDatabase::removeDatabase(u"bare_like"_s);
    std::printf(
        "%-10s %-32s shared core %5.0f ms  schema %5.0f ms  main window %5.0f ms  total %5.0f ms\n",
        qPrintable(TestDb::engineName(kind)),
        filled ? "100,000 vouchers, 200,000 lines" : "new company", median(core) / 1e6,
        median(schema) / 1e6, median(window) / 1e6, median(total) / 1e6);
    std::printf(
        "%-10s %-32s bare core   %5.1f ms  schema %5.1f ms  main window %5.1f ms  total %5.1f "
        "ms\n",
        qPrintable(TestDb::engineName(kind)), "", median(bareCore) / 1e6, median(bareSchema) / 1e6,
        median(bareWindow) / 1e6, median(bareTotal) / 1e6);
    const QString company = filled ? u"100,000 vouchers"_s : u"new company"_s;
    using BenchTiming::ratio;
    BenchTiming::reportRatio(kind, company + u": start / bare connection, version read, window"_s,
                             ratio(double(median(total)), double(median(bareTotal))));
    BenchTiming::reportRatio(kind, company + u": main window / bare window, same menus"_s,
                             ratio(double(median(window)), double(median(bareWindow))));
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
