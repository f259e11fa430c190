#pragma once
#include <QModelIndex>
#include <QPoint>
#include <QString>
#include <Qt>

class QAbstractItemView;
class QWidget;

// Real input on real widgets, as a person works: the window is shown and made active, every
// key goes to the widget that has the focus at that moment (so focus moves, editors and key
// filters are exercised), and after each key the event loop runs with deferred deletes, so
// that an editor destroyed behind a view's back is touched while freed.
namespace UserInput {

// How long a test waits for what it needs (a window shown, a value written) before it fails,
// and how long a guard lets a window stay open that nothing closed: far beyond any busy
// machine, since a wait ends as soon as its condition holds.
constexpr int kGuardMs = 60000;

// Shows the window, makes it the active one and waits until it is, and on a window system
// with a window manager until the window has its frame; false when it never is active.
bool showActive(QWidget *window);

// On a window system with a window manager, waits until the window shown has its frame (title
// bar, borders): the manager frames and places it some time after it was shown, and a person
// looks at it once it stands where it will stay. At once where windows get no frame.
void waitFramed(QWidget *window);

// The widget with the keyboard focus inside the window (the window itself when none).
QWidget *focused(QWidget *window);

// Types a sequence into the window: plain characters are typed, keys in braces are pressed,
// with modifiers before a "+": "USD{Enter}34,5678{Enter}", "{Ctrl+Ins}", "{F11}", "{Shift+Tab}".
// Key names: Enter, Return, Tab, Esc, Space, Up, Down, Left, Right, Home, End, PgUp, PgDown,
// Ins, Del, Backspace, F1..F12, or one letter or digit ("{Alt+Y}"); "{{}" types a brace.
// Fails the running test on an unknown name.
void type(QWidget *window, const QString &sequence);

// One key to the focused widget of the window.
void key(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Clicks (or double-clicks) a widget at a point (its centre by default), then lets events run.
void click(QWidget *widget, QPoint at = {}, Qt::MouseButton button = Qt::LeftButton);
void doubleClick(QWidget *widget, QPoint at = {});
// Drags with the left button held from one point of a widget to another: pressed, moved on
// in a few steps, released (one mouse action of the figures).
void drag(QWidget *widget, QPoint from, QPoint to);

// Clicks a cell of a view, or, with an invalid index, the empty part of its viewport below
// the last row.
void clickCell(QAbstractItemView *view, const QModelIndex &index);
void doubleClickCell(QAbstractItemView *view, const QModelIndex &index);

// Lets posted events run, deferred deletes included.
void settle();

// How many keys (a character, or a key with its modifiers) and mouse clicks were given so far
// through type, key and the clicks, for the figures of a road.
int keysPressed();
int mouseClicks();

} // namespace UserInput
