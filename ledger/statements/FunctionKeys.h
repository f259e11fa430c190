#pragma once
#include <QList>

class QAction;
class QEvent;
class QObject;
class QWidget;

// The function keys of a statement window's own menu items. The list grid takes F2 as its
// edit key before any shortcut sees it, so a key press of F2 to F12 without modifiers, made
// anywhere in the window, triggers the enabled item of that key here; true when one did.
bool TriggerFunctionKey(QWidget *window, QObject *watched, QEvent *event,
                        const QList<QAction *> &actions);
