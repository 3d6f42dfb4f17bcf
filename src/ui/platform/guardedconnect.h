// Connects a signal to a handler that runs behind the error guard.
#pragma once

#include <QObject>
#include <utility>

#include "ui/platform/errorguard.h"

namespace linkfold {

// handler is a member function of receiver taking no arguments; the signal's
// own arguments are dropped.
template <class Sender, class Signal, class Receiver>
QMetaObject::Connection ConnectGuarded(Sender* sender, Signal signal, Receiver* receiver, void (Receiver::*handler)())
{
    return QObject::connect(sender, signal, receiver,
                            [receiver, handler] { Guarded([&] { (receiver->*handler)(); }); });
}

// The same for any callable; the signal's arguments are passed on to it.
template <class Sender, class Signal, class Callable>
QMetaObject::Connection ConnectGuarded(Sender* sender, Signal signal, QObject* context, Callable handler)
{
    return QObject::connect(sender, signal, context, [handler](auto&&... args) {
        Guarded([&] { handler(std::forward<decltype(args)>(args)...); });
    });
}

}  // namespace linkfold
