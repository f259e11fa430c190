#pragma once
// The bare baseline of a list window's opening: a table view over a query model of the same
// statement, shown at the form's size.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenuBar>
#include <QVBoxLayout>
#include <functional>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <sys/resource.h>

#include "db/SqlConnection.h"

// The pages the kernel has handed the process so far. A window's first paint fills a fresh
// backing store: one freed by a window shown just before is reused, one returned to the
// kernel costs a fault per page. A side timed right after another window of its size was
// shown and closed finds the pages warm; the other side must be warmed the same way.
inline long minorPageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The time in nanoseconds until the view's first screen is painted; `then`, when given, runs
// on the shown view and its model afterwards, untimed here. With `shown` the view shows only
// those columns (the ones a list window shows of its statement), the others hidden.
inline qint64 bareWindow(SqlConnection &db, const QString &select,
                         const std::function<void(QTableView &, QSqlQueryModel &)> &then = {},
                         const QStringList &shown = {})
{
    QElapsedTimer t;
    t.start();
    QTableView view;
    QSqlQueryModel model;
    QSqlQuery q(db.database());
    q.exec(db.dialect().adaptSql(select));
    model.setQuery(std::move(q));
    view.setModel(&model);
    for (int c = 0; !shown.isEmpty() && c < model.columnCount(); ++c)
        view.setColumnHidden(c, !shown.contains(model.record().fieldName(c), Qt::CaseInsensitive));
    view.resize(1000, 700);
    view.show();
    QApplication::processEvents();
    const qint64 painted = t.nsecsElapsed();
    if (then)
        then(view, model);
    return painted;
}

// The first window a process shows loads the style and the default font. Before any list
// window the program has also shown its main window: a menu bar (whose extension button's
// icon loads the image plugins) and greeting lines in Arial. Shown once at a benchmark's
// start with the bare window of `select`, so that a list window's first figure holds its own
// first-time work (its layout file, its own font sizes), not what the main window did.
inline void showProgramStart(SqlConnection &db, const QString &select)
{
    {
        QWidget main;
        auto *layout = new QVBoxLayout(&main);
        layout->setMenuBar(new QMenuBar(&main));
        auto *greeting = new QLabel(QStringLiteral("Hoş Geldiniz"), &main);
        QFont font(QStringLiteral("Arial"));
        font.setPointSize(12);
        greeting->setFont(font);
        layout->addWidget(greeting);
        main.resize(1000, 700);
        main.show();
        QApplication::processEvents();
    }
    bareWindow(db, select);
}
