#pragma once
// What the keyboard roads of the windows share: a window opened as its menu item opens it,
// the rows a statement reads as text, and the windows a test opened freed at its end.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QPointer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>

#include "TFSDM.h"
#include "UserInput.h"
#include "forms/FormShowing.h"
#include "grid/GridView.h"

namespace FormRoad {

// The window of a menu item, shown on its tab as the menu's routine shows it, and active;
// nullptr when it did not open or could not be made active.
template <class Form>
Form *openFromMenu(TFSDM &sdm, const char *formClass, const char *name, const QString &filter = {})
{
    sdm.FormsInTabs = true;
    sdm.OpenForm(QLatin1String(formClass), 0, false, filter);
    auto *f = qobject_cast<Form *>(Forms::FindForm(QLatin1String(name)));
    if (f && !UserInput::showActive(f))
        return nullptr;
    return f;
}

// Each row as its cells joined by '|': NULL empty, floating numbers shortest, dates ISO.
inline QStringList rows(SqlConnection &db, const QString &sql)
{
    QStringList out;
    QSqlQuery q = db.exec(sql);
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i) {
            const QVariant v = q.value(i);
            cells << (v.isNull() ? QString()
                      : v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float
                          ? QString::number(v.toDouble())
                      : v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate)
                                                       : v.toString());
        }
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Types `keys` into `window` and tells whether they closed it. A window the menu opened frees
// itself as it closes, so it is looked at only while it lives.
inline bool closedBy(QWidget *window, const QString &keys)
{
    const QPointer<QWidget> alive(window);
    UserInput::type(window, keys);
    return !alive || !alive->isVisible();
}

// Closes and frees the windows a test opened, a failed one too, while its company lives, so
// that the next test's menu routine makes its own.
struct WindowsFreed
{
    ~WindowsFreed()
    {
        QList<QPointer<QWidget>> windows;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog *>(w))
                windows << w;
        for (const QPointer<QWidget> &w : windows)
            if (w) {
                w->close();
                delete w.data();
            }
        UserInput::settle();
    }
};

// The keys and clicks of a road from here on, told when the test passed, for the figures of
// the roads.
struct RoadCount
{
    const char *road;
    int keys = UserInput::keysPressed();
    int clicks = UserInput::mouseClicks();
    ~RoadCount()
    {
        if (!QTest::currentTestFailed())
            qInfo("%s: %d keys, %d mouse clicks", road, UserInput::keysPressed() - keys,
                  UserInput::mouseClicks() - clicks);
    }
};

// Ends a modal window still shown when a road in it ends, a road that failed half-way too, so
// that no window is left waiting behind it.
struct DoneAtEnd
{
    QWidget *window;
    ~DoneAtEnd()
    {
        if (auto *d = qobject_cast<QDialog *>(window); d && d->isVisible())
            d->done(0);
    }
};

// Runs `typing` in the modal window `name` once it is shown and active (the opener's exec
// waits): on a real window system a window is shown some time before the window manager makes
// it active, and keys typed before then go elsewhere, as a person's would. A road that failed
// half-way ends the window, so that the opener does not wait in it for ever.
inline void whenShown(const char *name, std::function<void(QWidget *)> typing)
{
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, name, typing = std::move(typing)] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || w->objectName() != QLatin1String(name))
            return;
        timer->stop();
        timer->deleteLater();
        const QPointer<QWidget> window(w);
        if (!UserInput::showActive(w))
            qWarning("window %s never became active", name);
        if (window)
            typing(window);
        if (auto *d = qobject_cast<QDialog *>(window.data());
            d && QTest::currentTestFailed() && d->isVisible())
            d->done(0);
    });
    timer->start();
}

// The shown columns of a grid whose header is its field's name, not a caption; `named` the
// fields whose caption is their name ("KDV").
inline QStringList uncaptionedColumns(GridView *grid, const QStringList &named = {})
{
    QStringList out;
    for (int c = 0; grid->model() && c < grid->model()->columnCount(); ++c)
        if (!grid->isColumnHidden(c) && !named.contains(grid->fieldName(c)) &&
            grid->model()->headerData(c, Qt::Horizontal).toString() == grid->fieldName(c))
            out << grid->fieldName(c);
    return out;
}

// Takes item `row` of a combo box's open list by the keys.
inline void takeFromOpenList(QComboBox *combo, int row)
{
    QTRY_VERIFY(combo->view()->isVisible());
    UserInput::key(combo->view(), Qt::Key_Home);
    for (int i = 0; i < row; ++i)
        UserInput::key(combo->view(), Qt::Key_Down);
    UserInput::key(combo->view(), Qt::Key_Return);
    UserInput::settle();
}

// Presses Tab until `target` (or an editor inside it) has the focus, as a person walks the
// fields of a window from where the focus stands; fails the test when Tab never gets there.
inline void tabTo(QWidget *window, QWidget *target)
{
    using namespace Qt::StringLiterals;
    QStringList passed;
    for (int i = 0; i < 80; ++i) {
        QWidget *at = UserInput::focused(window);
        if (at == target || target->isAncestorOf(at))
            return;
        passed << at->objectName() + QLatin1Char(':') +
                      QLatin1String(at->metaObject()->className());
        UserInput::type(window, u"{Tab}"_s);
    }
    passed.removeDuplicates();
    QFAIL(qPrintable(u"Tab does not reach "_s + target->objectName() + u", only "_s +
                     passed.join(u", "_s)));
}

// Tab to a field and its text selected (Ctrl+A), so that what is typed next replaces it.
inline void tabToAndSelect(QWidget *window, QWidget *target)
{
    using namespace Qt::StringLiterals;
    tabTo(window, target);
    UserInput::type(window, u"{Ctrl+A}"_s);
}

// Presses a button without a marked letter as a person does: Tab to it, then Space.
inline void pressByTab(QWidget *window, QWidget *button)
{
    using namespace Qt::StringLiterals;
    tabTo(window, button);
    UserInput::type(window, u"{Space}"_s);
}

// Shows `page` of a tab widget by the keys: Tab to its tab bar, then Right or Left.
inline void toPage(QWidget *window, QTabWidget *tabs, QWidget *page)
{
    using namespace Qt::StringLiterals;
    tabTo(window, tabs->tabBar());
    for (int i = 0; i < tabs->count() && tabs->currentWidget() != page; ++i)
        UserInput::type(window,
                        tabs->currentIndex() < tabs->indexOf(page) ? u"{Right}"_s : u"{Left}"_s);
    QCOMPARE(tabs->currentWidget(), page);
}

// Makes `row` the current row of a grid by the keys: Tab to the grid (past the cells of its
// filter row), then Up or Down.
inline void toRow(QWidget *window, GridView *grid, int row)
{
    using namespace Qt::StringLiterals;
    tabTo(window, grid);
    for (int i = 0; i < 40 && UserInput::focused(window) != grid; ++i)
        UserInput::type(window, u"{Tab}"_s);
    for (int i = 0; i < 1000 && grid->currentIndex().row() != row; ++i)
        UserInput::type(window, grid->currentIndex().row() < row ? u"{Down}"_s : u"{Up}"_s);
    QCOMPARE(grid->currentIndex().row(), row);
}

// Opens the list of a combo box from the keyboard and picks its item `row`.
inline void choose(QComboBox *combo, int row)
{
    using namespace Qt::StringLiterals;
    tabTo(combo->window(), combo);
    UserInput::type(combo->window(), u"{Down}"_s);
    takeFromOpenList(combo, row);
}

// Opens the list of a combo box with a click and picks the item showing `text` by the keys.
inline void chooseText(QComboBox *combo, const QString &text)
{
    const int row = combo->findText(text);
    QVERIFY2(row >= 0, qPrintable(text));
    UserInput::click(combo);
    takeFromOpenList(combo, row);
}

} // namespace FormRoad
