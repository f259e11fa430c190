// The program's start up to a working main window, on a new company and on ones holding
// 100,000 and 1,000,000 vouchers (two lines each), on both kinds: the shared data module's
// start-up, the schema brought up to date, and the main window with its start of work (the
// login answered at once). Each figure is the median of five starts; each company's start is
// also set beside the new company's (a start should not grow with the company), and so is the
// resident memory at the main window.
//
// Two baselines. The first opens the same connection, reads the stored schema version and
// shows a main window with the same menus. The second does, bare, the work the start cannot
// leave out: on the file kind the walk over every page of the company file when the start
// reads them (a file its last clean close did not leave as it is; bench_companycheck), the
// version read, the company's settings read
// in one statement, a main window with the same menus, the same tool bar (captions and icons)
// and a status bar of two panels, shown, with the login over it (its menu bar hidden meanwhile)
// and its user's row read, the default rows looked for in one statement and the greeting's two
// counts; it is run a second time with the tool bar's glyphs read once in the process at the
// size the bar shows, as the main window reads its own.
#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QLabel>
#include <QVBoxLayout>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QIcon>
#include <QTimer>
#include <algorithm>
#include <malloc.h>
#include <functional>
#include <cstdio>

#include "BenchTiming.h"
#include "DefaultData.h"
#include "TFDM.h"
#include "TFMain.h"
#include "TestDb.h"
#include "db/CleanClose.h"
#include "db/Schema.h"
#include "forms/FormRegistry.h"
#include "schema/CommercialSchema.h"
#include "schema/LedgerCoreSchema.h"
#include "schema/LedgerSchema.h"

using namespace Qt::StringLiterals;

namespace {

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

void fill(TFSDM &sdm, int vouchers)
{
    TSarvonaDB &db = sdm.DB;
    const SqlDialect &d = db.dialect();
    DbTransaction tx(db);
    const QDate first(2020, 1, 1);
    for (int v = 0; v < vouchers; v += kBatch) {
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
    qint64 residentKb = 0; // at the main window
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

// The tool bar's buttons: caption and whether the start left it shown.
QList<QPair<QString, bool>> g_buttons;

void noteMenus(const TFMain &main)
{
    g_buttons.clear();
    for (QAction *a : main.ToolBar1->actions())
        g_buttons.append({a->text(), a->isVisible()});
    g_menus.clear();
    for (QAction *top : main.menuBar()->actions()) {
        QStringList items;
        if (top->menu())
            for (QAction *a : top->menu()->actions())
                items << a->text();
        g_menus.append({top->text(), items});
    }
}

void addMenus(QMainWindow &main)
{
    for (const auto &[caption, items] : std::as_const(g_menus)) {
        QMenu *menu = main.menuBar()->addMenu(caption);
        for (const QString &item : items)
            menu->addAction(item);
    }
}

// Shows the window, runs `whileShown` (the login, the first reads) and paints.
void showPainted(QMainWindow &main, const std::function<void()> &whileShown = {})
{
    main.resize(1024, 768);
    main.show();
    if (whileShown)
        whileShown();
    QCoreApplication::processEvents();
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
            addMenus(main);
            showPainted(main);
            t.window = lap();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(u"bare_start"_s);
    return t;
}

// The glyphs of the main window's tool bar, in its order.
const QStyle::StandardPixmap kToolBarGlyphs[] = {QStyle::SP_BrowserReload,
                                                 QStyle::SP_FileDialogNewFolder,
                                                 QStyle::SP_DirHomeIcon,
                                                 QStyle::SP_DriveHDIcon,
                                                 QStyle::SP_DialogSaveButton,
                                                 QStyle::SP_DriveNetIcon,
                                                 QStyle::SP_FileDialogContentsView,
                                                 QStyle::SP_FileDialogListView,
                                                 QStyle::SP_FileIcon,
                                                 QStyle::SP_FileDialogDetailedView,
                                                 QStyle::SP_FileDialogInfoView,
                                                 QStyle::SP_FileDialogStart,
                                                 QStyle::SP_FileDialogContentsView,
                                                 QStyle::SP_FileDialogToParent,
                                                 QStyle::SP_DirOpenIcon,
                                                 QStyle::SP_MessageBoxInformation,
                                                 QStyle::SP_MessageBoxQuestion};

// The process's resident set (VmRSS) in kB.
qint64 residentKb()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// The first value of the statement's first row.
QVariant firstValue(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        std::printf("bare statement failed: %s\n", qPrintable(sql));
    return q.next() ? q.value(0) : QVariant();
}

// A glyph of the tool bar at the bar's size, read from the style once in the process.
QIcon keptGlyph(const QToolBar &bar, QStyle::StandardPixmap glyph)
{
    static QHash<int, QIcon> kept;
    auto found = kept.constFind(int(glyph));
    if (found == kept.constEnd())
        found = kept.insert(int(glyph), QIcon(bar.style()->standardIcon(glyph).pixmap(
                                            bar.iconSize(), bar.devicePixelRatio())));
    return *found;
}

// The bare start doing the start's work (see the top of this file); with `keptIcons` the tool
// bar's glyphs are read once in the process at the size the bar shows, not at every start.
Times bareWorkOnce(const QSqlDatabase &like, DbKind kind, bool walk, bool keptIcons = false)
{
    Times t;
    Lap lap;
    {
        QSqlDatabase db = QSqlDatabase::cloneDatabase(like, u"bare_work"_s);
        db.open();
        if (kind == DbKind::File && walk) {
            QSqlQuery q(db);
            q.exec(u"SELECT count(*), min(CASE WHEN pagetype = 'corrupted' THEN pageno END) "
                   "FROM dbstat"_s);
            q.next();
            firstValue(db, u"PRAGMA page_count"_s);
            firstValue(db, u"PRAGMA freelist_count"_s);
        }
        t.core = lap();
        firstValue(db, u"SELECT version, fingerprint FROM omk_schema ORDER BY version DESC"_s);
        t.schema = lap();
        {
            const SqlDialect &d = SqlDialect::forKind(kind);
            QSqlQuery settings(db);
            settings.exec(
                u"SELECT SECTIONSTR, KEYNAME, VALUESTR FROM CONFIG WHERE PROGNAME = 'OMK '"_s);
            int rows = 0;
            while (settings.next())
                ++rows;
            if (rows == 0)
                std::printf("bare start: no settings read\n");
            QMainWindow main;
            addMenus(main);
            auto *bar = new QToolBar(&main);
            bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            main.addToolBar(bar);
            for (qsizetype i = 0; i < g_buttons.size(); ++i) {
                const QStyle::StandardPixmap glyph = kToolBarGlyphs[i % std::size(kToolBarGlyphs)];
                bar->addAction(keptIcons ? keptGlyph(*bar, glyph)
                                         : main.style()->standardIcon(glyph),
                               g_buttons.at(i).first)
                    ->setVisible(g_buttons.at(i).second);
            }
            auto *central = new QWidget(&main);
            auto *lines = new QVBoxLayout(central);
            for (int i = 0; i < 3; ++i)
                lines->addWidget(new QLabel(u"Merhaba"_s, central));
            lines->addStretch(1);
            main.setCentralWidget(central);
            main.statusBar()->addWidget(new QLabel(&main));
            main.statusBar()->addWidget(new QLabel(&main), 1);
            showPainted(main, [&] {
                // Nobody is logged in during the login: the menu bar is hidden behind it.
                main.menuBar()->hide();
                QDialog login;
                QTimer::singleShot(0, &login, &QDialog::accept);
                login.exec();
                main.menuBar()->show();
                firstValue(db, u"SELECT * FROM "_s + d.quoteIdentifier(u"USER"_s) +
                                   u" WHERE KODU = 'A'"_s);
                firstValue(db,
                           u"SELECT EXISTS(SELECT * FROM SBIRIM), EXISTS(SELECT * FROM FATGRUP), "
                           "EXISTS(SELECT * FROM FATTUR), EXISTS(SELECT * FROM OMK_CARI WHERE "
                           "CARIID BETWEEN -7 AND -1), EXISTS(SELECT * FROM SUBELER), "
                           "EXISTS(SELECT * FROM DEPO WHERE ANADEPO<>0)"_s);
                firstValue(db, u"SELECT COUNT(*) FROM "_s + d.quoteIdentifier(u"PLAN"_s) +
                                   u" WHERE VADE = "_s + d.dateLiteral(QDate::currentDate()));
                firstValue(db, u"SELECT COUNT(*) FROM MESAJ WHERE OKUNDU = 0 AND ALAN = 'A'"_s);
            });
            t.window = lap();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(u"bare_work"_s);
    return t;
}

Times startOnce(TestCompany &co, QSqlDatabase *like = nullptr)
{
    // What earlier rounds and the company's fill freed goes back to the system first, so the
    // resident set is the start's own.
    malloc_trim(0);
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
        t.residentKb = residentKb();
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

// The new company's median start and resident set, which each larger company's are set beside.
struct NewCompany
{
    qint64 total = 0, residentKb = 0;
};

void run(DbKind kind, int vouchers, NewCompany &newCompany)
{
    TestCompany co(kind);
    {
        TFSDM &sdm = co.createSdm();
        sdm.DB.exec(u"INSERT INTO [USER] (KODU,YETKISI) VALUES ('A',7)"_s);
        if (vouchers > 0)
            fill(sdm, vouchers);
    }
    // The fill's connection has closed cleanly: the first start trusts the pages as every later
    // one does. The one start after a kill is left out of the figures; it reads every page.
    co.closeSdm();
    QList<qint64> core, schema, window, total, resident;
    QList<qint64> bareCore, bareSchema, bareWindow, bareTotal;
    QList<qint64> workCore, workSchema, workWindow, workTotal, keptWindow;
    QSqlDatabase like;
    for (int i = 0; i < kRuns; ++i) {
        const bool walks = kind == DbKind::File && !CleanClose::holds(co.settings().filePath);
        const Times t = startOnce(co, i == 0 ? &like : nullptr);
        core << t.core;
        schema << t.schema;
        window << t.window;
        total << t.total();
        resident << t.residentKb;
        const Times b = bareStartOnce(like);
        bareCore << b.core;
        bareSchema << b.schema;
        bareWindow << b.window;
        bareTotal << b.total();
        const Times w = bareWorkOnce(like, kind, walks);
        workCore << w.core;
        workSchema << w.schema;
        workWindow << w.window;
        workTotal << w.total();
        keptWindow << bareWorkOnce(like, kind, walks, true).window;
    }
    like = QSqlDatabase();
    QSqlDatabase::removeDatabase(u"bare_like"_s);
    const QString company = vouchers == 0
                                ? u"new company"_s
                                : u"%L1 vouchers"_s.arg(vouchers).replace(QChar(0xa0), u","_s);
    const QString described =
        vouchers == 0 ? company
                      : company + u", %L1 lines"_s.arg(2 * vouchers).replace(QChar(0xa0), u","_s);
    std::printf("%-10s %-34s shared core %5.0f ms  schema %5.0f ms  main window %5.0f ms  total "
                "%5.0f ms  resident %6.1f MB\n",
                qPrintable(TestDb::engineName(kind)), qPrintable(described), median(core) / 1e6,
                median(schema) / 1e6, median(window) / 1e6, median(total) / 1e6,
                median(resident) / 1024.0);
    std::printf(
        "%-10s %-34s bare core   %5.1f ms  schema %5.1f ms  main window %5.1f ms  total %5.1f "
        "ms\n",
        qPrintable(TestDb::engineName(kind)), "", median(bareCore) / 1e6, median(bareSchema) / 1e6,
        median(bareWindow) / 1e6, median(bareTotal) / 1e6);
    std::printf(
        "%-10s %-34s same work   %5.1f ms  schema %5.1f ms  main window %5.1f ms  total %5.1f "
        "ms\n",
        qPrintable(TestDb::engineName(kind)), "", median(workCore) / 1e6, median(workSchema) / 1e6,
        median(workWindow) / 1e6, median(workTotal) / 1e6);
    std::printf("%-10s %-34s same work, icons kept at one size: main window %5.1f ms\n",
                qPrintable(TestDb::engineName(kind)), "", median(keptWindow) / 1e6);
    using BenchTiming::ratio;
    BenchTiming::reportRatio(kind, company + u": start / bare connection, version read, window"_s,
                             ratio(double(median(total)), double(median(bareTotal))));
    BenchTiming::reportRatio(kind, company + u": main window / bare window, same menus"_s,
                             ratio(double(median(window)), double(median(bareWindow))));
    BenchTiming::reportRatio(kind, company + u": start / bare start doing the same work"_s,
                             ratio(double(median(total)), double(median(workTotal))));
    BenchTiming::reportRatio(
        kind, company + u": main window / bare window with login, tool bar, same reads"_s,
        ratio(double(median(window)), double(median(workWindow))));
    BenchTiming::reportRatio(
        kind, company + u": main window / bare window as above, its icons kept at one size"_s,
        ratio(double(median(window)), double(median(keptWindow))));
    if (vouchers == 0) {
        newCompany = {median(total), median(resident)};
    } else {
        BenchTiming::reportRatio(kind, company + u": start / the new company's start"_s,
                                 ratio(double(median(total)), double(newCompany.total)));
        BenchTiming::reportRatio(kind,
                                 company + u": resident at the main window / the new company's"_s,
                                 ratio(double(median(resident)), double(newCompany.residentKb)));
    }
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
        NewCompany newCompany;
        for (int vouchers : {0, 100000, 1000000})
            run(kind, vouchers, newCompany);
    }
    return 0;
}
