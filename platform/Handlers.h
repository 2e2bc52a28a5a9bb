#pragma once

#include <QObject>
#include <utility>

namespace platform {

// Shows an error that left a handler in the application's standard exception display.
// Errors of the program's kind show their message; any other kind shows an empty one.
void showEscapedError(std::exception_ptr error);

// Runs one event handler. An error leaving it is shown and the program goes on:
// nothing may unwind through Qt's frames, which are built without exception support.
template <typename Handler> void runHandler(Handler &&handler) noexcept
{
    try {
        std::forward<Handler>(handler)();
    } catch (...) {
        showEscapedError(std::current_exception());
    }
}

// Connects a signal to a handler through runHandler. The signal's arguments are passed on
// when the handler takes them; a handler taking none ignores them.
template <typename Sender, typename Signal, typename Handler>
QMetaObject::Connection onSignal(Sender *sender, Signal signal, QObject *context, Handler handler)
{
    // Constrained, so that Qt's count of the arguments a slot takes stops at the handler's.
    auto slot = [handler](auto &&...args) requires(
        std::is_invocable_v<const Handler &, decltype(args)...> || std::is_invocable_v<const Handler &>)
    {
        runHandler([&] {
            if constexpr (std::is_invocable_v<const Handler &, decltype(args)...>)
                handler(std::forward<decltype(args)>(args)...);
            else
                handler();
        });
    };
    return QObject::connect(sender, signal, context, std::move(slot));
}

// The same for a window's own handler, named by member pointer:
//   platform::onSignal(action, &QAction::triggered, this, &TForm2::AddSkinFromArchive);
template <typename Sender, typename Signal, typename Form>
QMetaObject::Connection onSignal(Sender *sender, Signal signal, Form *form, void (Form::*handler)())
{
    return onSignal(sender, signal, form, [form, handler] { (form->*handler)(); });
}

} // namespace platform
