#include "UserInput.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace UserInput {

namespace {
int g_keys = 0;
int g_clicks = 0;
} // namespace

int keysPressed()
{
    return g_keys;
}

int mouseClicks()
{
    return g_clicks;
}

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

bool showActive(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    if (!QTest::qWaitForWindowActive(window, kGuardMs))
        return false;
    waitFramed(window);
    settle();
    return true;
}

void waitFramed(QWidget *window)
{
    if (QGuiApplication::platformName() == "offscreen"_L1)
        return;
    (void)QTest::qWaitFor([window] { return window->frameGeometry() != window->geometry(); }, 2000);
    // What the window does once framed (it may move to stay within the screen) goes through
    // the window manager too: looked at once its frame stood still for a moment.
    QRect last = window->frameGeometry();
    for (int still = 0, i = 0; still < 4 && i < 60; ++i) {
        QTest::qWait(50);
        const QRect now = window->frameGeometry();
        still = now == last ? still + 1 : 0;
        last = now;
    }
}

QWidget *focused(QWidget *window)
{
    QWidget *w = QApplication::focusWidget();
    if (w && w->window() == window->window())
        return w;
    return window;
}

namespace {

// Where a key goes: a combo box's open list takes the keys while it is open, as the window
// system gives them to it; otherwise the focused widget of the window (a completion list
// hands what is typed on to its editor, so the editor takes those keys at once).
QWidget *receiver(QWidget *window)
{
    if (QWidget *popup = QApplication::activePopupWidget();
        popup && popup->inherits("QComboBoxPrivateContainer"))
        return popup->focusWidget() ? popup->focusWidget() : popup;
    return focused(window);
}

} // namespace

void key(QWidget *window, Qt::Key k, Qt::KeyboardModifiers modifiers)
{
    ++g_keys;
    QTest::keyClick(receiver(window), k, modifiers);
    settle();
}

namespace {

// A button pressed by its marked letter and not yet clicked.
bool buttonHeldDown()
{
    const QList<QAbstractButton *> buttons = [] {
        QList<QAbstractButton *> all;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                all += w->findChildren<QAbstractButton *>();
        return all;
    }();
    for (const QAbstractButton *b : buttons)
        if (b->isDown() && b->isVisible())
            return true;
    return false;
}

bool keyOfName(const QString &name, Qt::Key &k)
{
    static const QHash<QString, Qt::Key> keys = {{u"ENTER"_s, Qt::Key_Return},
                                                 {u"RETURN"_s, Qt::Key_Return},
                                                 {u"TAB"_s, Qt::Key_Tab},
                                                 {u"ESC"_s, Qt::Key_Escape},
                                                 {u"SPACE"_s, Qt::Key_Space},
                                                 {u"UP"_s, Qt::Key_Up},
                                                 {u"DOWN"_s, Qt::Key_Down},
                                                 {u"LEFT"_s, Qt::Key_Left},
                                                 {u"RIGHT"_s, Qt::Key_Right},
                                                 {u"HOME"_s, Qt::Key_Home},
                                                 {u"END"_s, Qt::Key_End},
                                                 {u"PGUP"_s, Qt::Key_PageUp},
                                                 {u"PGDOWN"_s, Qt::Key_PageDown},
                                                 {u"INS"_s, Qt::Key_Insert},
                                                 {u"INSERT"_s, Qt::Key_Insert},
                                                 {u"DEL"_s, Qt::Key_Delete},
                                                 {u"BACKSPACE"_s, Qt::Key_Backspace},
                                                 {u"{"_s, Qt::Key_BraceLeft}};
    const auto it = keys.constFind(name.toUpper());
    if (it != keys.constEnd()) {
        k = *it;
        return true;
    }
    if (name.size() == 1 && name.at(0).isLetterOrNumber()) { // "{Alt+Y}": the key of the letter
        k = Qt::Key(name.at(0).toUpper().unicode());
        return true;
    }
    if (name.size() >= 2 && name.at(0).toUpper() == QLatin1Char('F')) {
        bool ok = false;
        const int n = name.mid(1).toInt(&ok);
        if (ok && n >= 1 && n <= 12) {
            k = Qt::Key(Qt::Key_F1 + n - 1);
            return true;
        }
    }
    return false;
}

} // namespace

void type(QWidget *window, const QString &sequence)
{
    for (qsizetype i = 0; i < sequence.size(); ++i) {
        const QChar c = sequence.at(i);
        ++g_keys;
        if (c != QLatin1Char('{')) {
            if (c.unicode() < 128)
                QTest::keyClick(receiver(window), char(c.unicode()));
            else // a Turkish letter: a key event that carries only its text
                for (QTest::KeyAction a : {QTest::Press, QTest::Release})
                    QTest::sendKeyEvent(a, receiver(window), Qt::Key_unknown, QString(c),
                                        Qt::NoModifier);
            settle();
            continue;
        }
        qsizetype end = sequence.indexOf(QLatin1Char('}'), i + 2);
        if (end < 0) {
            QTest::qFail("a key name in the sequence is not closed", __FILE__, __LINE__);
            return;
        }
        const QStringList parts = sequence.mid(i + 1, end - i - 1).split(QLatin1Char('+'));
        i = end;
        Qt::KeyboardModifiers mods;
        for (int p = 0; p + 1 < parts.size(); ++p) {
            const QString m = parts.at(p).toUpper();
            mods |= m == "CTRL"_L1    ? Qt::ControlModifier
                    : m == "SHIFT"_L1 ? Qt::ShiftModifier
                    : m == "ALT"_L1   ? Qt::AltModifier
                                      : Qt::NoModifier;
        }
        Qt::Key k;
        if (!keyOfName(parts.constLast(), k)) {
            QTest::qFail(qPrintable(u"unknown key name '%1'"_s.arg(parts.constLast())), __FILE__,
                         __LINE__);
            return;
        }
        if (k == Qt::Key_BraceLeft)
            QTest::keyClick(receiver(window), '{');
        else
            QTest::keyClick(receiver(window), k, mods);
        // Alt and a button's marked letter press it after a short animation: the button is
        // held down until its click, which comes from a timer however busy the machine is.
        if (mods & Qt::AltModifier)
            // Waits at most the guard's time, whether or not the button comes up.
            (void)QTest::qWaitFor([] { return !buttonHeldDown(); }, kGuardMs);
        settle();
    }
}

void click(QWidget *widget, QPoint at, Qt::MouseButton button)
{
    ++g_clicks;
    QTest::mouseClick(widget, button, Qt::NoModifier, at.isNull() ? widget->rect().center() : at);
    settle();
}

void doubleClick(QWidget *widget, QPoint at)
{
    ++g_clicks;
    const QPoint p = at.isNull() ? widget->rect().center() : at;
    // A person's double click: press and release, then the second press is the double click.
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, p);
    settle();
}

void drag(QWidget *widget, QPoint from, QPoint to)
{
    ++g_clicks;
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, from);
    constexpr int steps = 4;
    for (int i = 1; i <= steps; ++i) {
        const QPoint at = from + (to - from) * i / steps;
        // A move with the button held, as the window system gives it while dragging.
        QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
    }
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, to);
    settle();
}

namespace {

QPoint cellPoint(QAbstractItemView *view, const QModelIndex &index)
{
    if (index.isValid())
        return view->visualRect(index).center();
    // Below the last row, or at the top of an empty view.
    const QAbstractItemModel *m = view->model();
    const int rows = m ? m->rowCount(view->rootIndex()) : 0;
    int y = 4;
    if (rows > 0)
        y = view->visualRect(m->index(rows - 1, 0, view->rootIndex())).bottom() + 8;
    return {view->viewport()->width() / 3, qMin(y, view->viewport()->height() - 2)};
}

} // namespace

void clickCell(QAbstractItemView *view, const QModelIndex &index)
{
    click(view->viewport(), cellPoint(view, index));
}

void doubleClickCell(QAbstractItemView *view, const QModelIndex &index)
{
    doubleClick(view->viewport(), cellPoint(view, index));
}

} // namespace UserInput
