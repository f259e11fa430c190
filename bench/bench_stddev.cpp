// Figures of the base entry form over 100,000 rows on both kinds: opening the list,
// scrolling to its end, a filter and a sort.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenuBar>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>
#include <cstdio>

#include "BareWindow.h"
#include "BenchTiming.h"
#include "TestDb.h"
#include "db/Schema.h"
#include "forms/TFStdDev.h"
#include "grid/GridView.h"

using namespace Qt::StringLiterals;

namespace {

// A bare entry window over the same statement: the view with what a list window shows around
// it (a menu bar with a menu, a tool bar of a dozen buttons with text under their icons, a
// title, the count of the rows under the view by `countSql` and a status bar), timed until its
// first screen is painted.
qint64 bareFramedWindow(SqlConnection &db, const QString &select, const QString &countSql)
{
    QElapsedTimer t;
    t.start();
    QDialog window;
    auto *root = new QVBoxLayout(&window);
    auto *menuBar = new QMenuBar(&window);
    QMenu *menu = menuBar->addMenu(u"Araçlar"_s);
    for (int i = 0; i < 15; ++i)
        menu->addAction(u"Eylem %1"_s.arg(i));
    root->setMenuBar(menuBar);
    auto *title = new QLabel(u"Bench"_s, &window);
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    title->setFont(big);
    root->addWidget(title);
    auto *tools = new QToolBar(&window);
    tools->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (int i = 0; i < 12; ++i)
        tools->addAction(u"Düğme %1"_s.arg(i));
    root->addWidget(tools);
    auto *view = new QTableView(&window);
    QSqlQueryModel model;
    QSqlQuery q(db.database());
    q.exec(db.dialect().adaptSql(select));
    model.setQuery(std::move(q));
    view->setModel(&model);
    root->addWidget(view, 1);
    QSqlQuery count(db.database());
    count.exec(db.dialect().adaptSql(countSql));
    count.next();
    root->addWidget(new QLabel(u"%1 kayıt"_s.arg(count.value(0).toInt()), &window));
    root->addWidget(new QStatusBar(&window));
    window.resize(1000, 700);
    window.show();
    QApplication::processEvents();
    return t.nsecsElapsed();
}

// The bare side of a scroll to the end: a view over the same statement, every row read
// (the list holds them all) and End pressed, timed once the view is shown.
qint64 bareScroll(SqlConnection &db, const QString &select)
{
    qint64 scrolled = 0;
    bareWindow(db, select, [&scrolled](QTableView &view, QSqlQueryModel &model) {
        QElapsedTimer t;
        t.start();
        QApplication::setActiveWindow(&view);
        view.setFocus();
        while (model.canFetchMore())
            model.fetchMore();
        view.setCurrentIndex(model.index(0, 0));
        QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
        QApplication::processEvents();
        scrolled = t.nsecsElapsed();
    });
    return scrolled;
}

// Every value of the rows of a statement that has run, read and kept, as the list keeps the
// rows it shows.
void keepEveryValue(QSqlQuery &q)
{
    const int columns = q.record().count();
    QList<QVariantList> rows;
    while (q.next()) {
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row << q.value(c);
        rows << row;
    }
}

// Every value of the statement's rows read and kept, the run of the statement timed too.
qint64 bareValues(SqlConnection &db, const QString &select)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery q(db.database());
    q.setForwardOnly(true);
    q.exec(db.dialect().adaptSql(select));
    keepEveryValue(q);
    return t.nsecsElapsed();
}

// Every value of the statement's rows read and kept once the statement has run (untimed),
// read as the list reads them: the server kind's rows have all come at the run, as the
// list's did at its opening; the file kind's are stepped to as they are read.
qint64 bareValuesAfterRun(SqlConnection &db, const QString &select)
{
    QSqlQuery q(db.database());
    q.setForwardOnly(db.kind() == DbKind::File); // as the list reads
    q.exec(db.dialect().adaptSql(select));
    QElapsedTimer t;
    t.start();
    keepEveryValue(q);
    return t.nsecsElapsed();
}

// The count of the statement's rows, which the list shows beside them.
qint64 bareCount(SqlConnection &db, const QString &select)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery q(db.database());
    q.exec(db.dialect().adaptSql(u"SELECT COUNT(*) FROM ("_s + select + u") C"_s));
    q.next();
    return t.nsecsElapsed();
}

void devLine(DbKind kind, const QString &work, qint64 figureNs, qint64 bareNs)
{
    std::printf("%s:   %s: bare %.1f ms, ratio %.2f\n",
                kind == DbKind::File ? "sqlite" : "postgres", qPrintable(work), bareNs / 1e6,
                BenchTiming::ratio(double(figureNs), double(bareNs)));
    BenchTiming::reportRatio(kind, work, BenchTiming::ratio(double(figureNs), double(bareNs)));
}

class TFBench : public TFStdDev
{
public:
    TDDSet *tList;
    TFBench() : TFStdDev(nullptr, u"FBench"_s)
    {
        setWindowTitle(u"Bench"_s);
        tList = new TDDSet(this, u"tList"_s);
        tList->eTableName = u"TSTBENCH"_s;
        tList->eOrder = u"BENCHID"_s;
        SetListDataSet(tList);
        FormCreate();
    }
};

void run(DbKind kind)
{
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    const char *engine = kind == DbKind::File ? "sqlite" : "postgres";
    {
        DbTransaction tx(sdm.DB);
        TestDb::insertInBatches(sdm.DB, u"INSERT INTO TSTBENCH (BENCHID,KODU,ADI,TUTAR) VALUES "_s,
                                100000, [](int i) {
                                    return u"(%1,'K%2','Ad %3',%4)"_s.arg(i + 1)
                                        .arg(i + 1, 6, 10, QLatin1Char('0'))
                                        .arg(i % 997)
                                        .arg(i * 1.25);
                                });
        sdm.DB.exec(u"INSERT INTO FORMLAR (FORMADI,MAXKAYIT) VALUES ('FBench',200000)"_s);
        tx.commit();
    }
    // The first window a process shows loads its fonts and style, and the first tool bar, menu
    // bar and bold title theirs: not the form's cost.
    bareWindow(sdm.DB, u"SELECT * FROM TSTBENCH ORDER BY BENCHID"_s);
    bareFramedWindow(sdm.DB, u"SELECT * FROM TSTBENCH ORDER BY BENCHID"_s,
                     u"SELECT COUNT(*) FROM TSTBENCH"_s);
    QElapsedTimer t;
    t.start();
    TFBench form;
    form.resize(1000, 700);
    form.show();
    QApplication::processEvents();
    qint64 figure = t.nsecsElapsed();
    std::printf("%s: open the 100,000-row list: %lld ms\n", engine, (long long)t.elapsed());
    const QString listSql = form.tList->CommandText;
    devLine(kind, u"open the 100,000-row list / bare window"_s, figure,
            bareWindow(sdm.DB, listSql));
    const qint64 framed = bareFramedWindow(sdm.DB, listSql, u"SELECT COUNT(*) FROM TSTBENCH"_s);
    devLine(kind, u"open the 100,000-row list / bare window with a frame and count"_s, figure,
            framed);
    {
        // The first window of its kind in the process also pays for what Qt makes once (the
        // style's icons read from their image files, the glyphs of the title's font, the tool
        // and menu bars' own set-up), which the baselines after it find made: a second window
        // shows the form's own share.
        t.restart();
        TFBench again;
        again.resize(1000, 700);
        again.show();
        QApplication::processEvents();
        devLine(kind, u"open the list a second time / bare window with a frame and count"_s,
                t.nsecsElapsed(), framed);
    }
    t.restart();
    QApplication::setActiveWindow(&form);
    form.DBG->setFocus();
    QTest::keyClick(form.DBG, Qt::Key_End);
    QApplication::processEvents();
    figure = t.nsecsElapsed();
    std::printf("%s: scroll to its end (row %d): %lld ms\n", engine, form.tList->RecNo() + 1,
                (long long)t.elapsed());
    devLine(kind, u"scroll to its end / bare view, every row read"_s, figure,
            bareScroll(sdm.DB, listSql));
    devLine(kind, u"scroll to its end / bare view and every value kept"_s, figure,
            bareScroll(sdm.DB, listSql) + bareValues(sdm.DB, listSql));
    // The server kind's view reads no value to reach the end (its model only moves through
    // the rows that came at the run), while the list turns every value of every row into its
    // own: that work, without the run the list did at its opening.
    devLine(kind, u"scroll to its end / bare view and every value read after the run"_s, figure,
            bareScroll(sdm.DB, listSql) + bareValuesAfterRun(sdm.DB, listSql));
    t.restart();
    form.DBG->setFilterText(u"ADI"_s, u"ad 99"_s);
    QApplication::processEvents();
    figure = t.nsecsElapsed();
    std::printf("%s: filter ADI by 'ad 99' (%d rows): %lld ms\n", engine, form.tList->RecordCount(),
                (long long)t.elapsed());
    devLine(kind, u"filter ADI / bare window of the same SELECT"_s, figure,
            bareWindow(sdm.DB, form.tList->CommandText));
    // A filter's count reads every row of the table, its first screen only the rows up to
    // the 256th match.
    devLine(kind, u"filter ADI / bare window and count of the same SELECT"_s, figure,
            bareWindow(sdm.DB, form.tList->CommandText) +
                bareCount(sdm.DB, form.tList->CommandText));
    form.DBG->clearFilter();
    t.restart();
    emit form.DBG->sortRequested(form.DBG->columnOfField(u"TUTAR"_s), Qt::DescendingOrder);
    QApplication::processEvents();
    figure = t.nsecsElapsed();
    std::printf("%s: sort by TUTAR descending: %lld ms\n", engine, (long long)t.elapsed());
    devLine(kind, u"sort by TUTAR / bare window of the same SELECT"_s, figure,
            bareWindow(sdm.DB, form.tList->CommandText));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    SchemaRegistry::instance().addTable(Table(u"TSTBENCH"_s)
                                            .integer(u"BENCHID"_s)
                                            .notNull()
                                            .text(u"KODU"_s, 10)
                                            .text(u"ADI"_s, 40)
                                            .money(u"TUTAR"_s)
                                            .key({u"BENCHID"_s}));
    run(DbKind::File);
    run(DbKind::Server);
    return 0;
}
