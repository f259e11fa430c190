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

// Runs `typing` in the modal window `name` once it is shown (the opener's exec waits); a
// window reply without a press lets the window show.
inline void whenShown(const char *name, std::function<void(QWidget *)> typing)
{
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, name, typing] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || w->objectName() != QLatin1String(name))
            return;
        timer->stop();
        timer->deleteLater();
        typing(w);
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

// Opens the list of a combo box from the keyboard and picks its item `row`.
inline void choose(QComboBox *combo, int row)
{
    using namespace Qt::StringLiterals;
    combo->setFocus();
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
