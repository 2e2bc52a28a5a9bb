#pragma once

#include <QObject>
#include <utility>

namespace platform {

// Shows an error that left a handler in the application's standard exception display.
// Errors of the program's kind show their message; any other kind shows an empty one.
void showEscapedError(std::exception_ptr error);

// Runs one event handler. An error leaving it is shown and the program goes on:
// nothing may unwind through Qt's frames, which are built without exception support.
template <typename Handler>
void runHandler(Handler &&handler) noexcept
{
    try {
        std::forward<Handler>(handler)();
    } catch (...) {
        showEscapedError(std::current_exception());
    }
}

// Connects a signal to a handler through runHandler. The signal's arguments are passed on
// when the handler takes them.
template <typename Sender, typename Signal, typename Handler>
QMetaObject::Connection onSignal(Sender *sender, Signal signal, QObject *context, Handler handler)
{
    return QObject::connect(sender, signal, context, [handler](auto &&...args) {
        runHandler([&] {
            if constexpr (std::is_invocable_v<Handler, decltype(args)...>)
                handler(std::forward<decltype(args)>(args)...);
            else
                handler();
        });
    });
}

} // namespace platform
