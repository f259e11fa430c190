#pragma once
#include <type_traits>

#include <QObject>

#include "TFSDM.h"

// Connects a signal to a window action that runs inside TFSDM::RunShowingErrors, so that a
// failing action shows its error the one way every window shows it and an aborted one ends
// silently. The action is a member function of the context window or any callable; the
// signal's arguments are not passed on.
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
