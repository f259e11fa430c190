/*
 * Lets a window's event filter run menu actions by function key: the shortcut override claims the
 * key, and the key press that follows triggers the action.
 */
#include "FunctionKeys.h"

#include <QAction>
#include <QKeyEvent>
#include <QWidget>

bool TriggerFunctionKey(QWidget *window, QObject *watched, QEvent *event,
                        const QList<QAction *> &actions)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    auto *w = qobject_cast<QWidget *>(watched);
    auto *key = static_cast<QKeyEvent *>(event);
    // The keypad flag is ignored, but Shift, Ctrl or Alt rules the key out.
    if (!w || w->window() != window || key->key() < Qt::Key_F2 || key->key() > Qt::Key_F12 ||
        (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    for (QAction *a : actions) {
        // The key of a disabled action is not claimed.
        if (a->shortcut() != QKeySequence(key->key()) || !a->isEnabled())
            continue;
        // Taken on the override, so that neither the grid nor the shortcut sees the press.
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return false;
        }
        a->trigger();
        return true;
    }
    return false;
}
