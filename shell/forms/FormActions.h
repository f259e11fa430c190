#pragma once
#include <functional>
#include <type_traits>

#include <QObject>
#include <QString>

#include "TFSDM.h"

class QAction;
class QMenu;
class QPushButton;
class QWidget;
class TFStdDev;

// The form kit's buttons and actions: what a user starts from a window runs through
// TFSDM::RunShowingErrors, so that a failing action shows its error the one way every window
// shows it and an aborted one ends silently.

// A push button with the system's component name that does not take Return for itself
// (autoDefault off), as the windows' own buttons are.
QPushButton *namedButton(QWidget *parent, const char *name, const QString &caption);

// Connects a signal to a window action run through the shared error display. The action is
// a member function of the context window or any callable; the signal's arguments are not
// passed on.
//
//     connectGuarded(BtnKaydet, &QPushButton::clicked, this, &TFOtel::BtnPostClick);
//     connectGuarded(BtnSil, &QPushButton::clicked, this, [this] { tButce->Delete(); });
template <class Sender, class Signal, class Context, class Action>
QMetaObject::Connection connectGuarded(Sender *sender, Signal signal, Context *context,
                                       Action action)
{
    return QObject::connect(sender, signal, context, [context, action] {
        FSDM->RunShowingErrors([context, action] {
            if constexpr (std::is_member_function_pointer_v<Action>)
                (context->*action)();
            else
                action();
        });
    });
}

// A menu item named `name` that runs `run` guarded: on `menu`, or on the form's menu bar.
QAction *addMenuItem(TFStdDev *form, QMenu *menu, const char *name, const QString &caption,
                     std::function<void()> run);
