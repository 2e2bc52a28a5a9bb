#pragma once

#include "platform/Handlers.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QTimer>
#include <functional>

class QComboBox;
class QWidget;

namespace platform {

// The window events the program's handlers are bound to, with the meaning the handlers rely
// on. Every handler runs through runHandler, so an error leaving it is shown, never thrown on.

// Once each time the pointer enters the widget.
void onMouseEnter(QWidget *widget, std::function<void()> handler);
// Once each time the pointer leaves the widget.
void onMouseLeave(QWidget *widget, std::function<void()> handler);
// On every pointer movement over the widget's own surface; movement over its child widgets
// belongs to them. Switches mouse tracking on. Disabled widgets report movement too.
void onMouseMove(QWidget *widget, std::function<void()> handler);
// On a mouse-button press on the widget, with the event (button, positions).
void onMouseDown(QWidget *widget, std::function<void(QMouseEvent *)> handler);
// On a right-click (context-menu request) on the widget.
void onContextPopup(QWidget *widget, std::function<void()> handler);
// On the user's own change of an editable combo box: once per pick from the list (also of
// the same entry) and once per typed change; never when code sets its text or list.
// Configures the box as the program needs it: no insertion on Return, no completer. Make the
// box editable first: typing is followed in the line edit the box has at this call.
void onUserChange(QComboBox *box, std::function<void()> handler);

// The same bindings for a window's own handlers, named by member pointer:
// platform::onClicked(Button7, this, &TForm2::Button7Click).
template <typename Form>
using Handler = void (Form::*)();
template <typename Form>
using MouseHandler = void (Form::*)(QMouseEvent *);

// On a click of the button (a press and release over it, or its shortcut).
template <typename Form>
void onClicked(QAbstractButton *button, Form *form, Handler<Form> handler)
{
    onSignal(button, &QAbstractButton::clicked, form, [form, handler] { (form->*handler)(); });
}
// Each time the timer runs out.
template <typename Form>
void onTimeout(QTimer *timer, Form *form, Handler<Form> handler)
{
    onSignal(timer, &QTimer::timeout, form, [form, handler] { (form->*handler)(); });
}
template <typename Form>
void onMouseEnter(QWidget *widget, Form *form, Handler<Form> handler)
{
    onMouseEnter(widget, [form, handler] { (form->*handler)(); });
}
template <typename Form>
void onMouseLeave(QWidget *widget, Form *form, Handler<Form> handler)
{
    onMouseLeave(widget, [form, handler] { (form->*handler)(); });
}
template <typename Form>
void onMouseMove(QWidget *widget, Form *form, Handler<Form> handler)
{
    onMouseMove(widget, [form, handler] { (form->*handler)(); });
}
template <typename Form>
void onMouseDown(QWidget *widget, Form *form, MouseHandler<Form> handler)
{
    onMouseDown(widget, [form, handler](QMouseEvent *event) { (form->*handler)(event); });
}
template <typename Form>
void onContextPopup(QWidget *widget, Form *form, Handler<Form> handler)
{
    onContextPopup(widget, [form, handler] { (form->*handler)(); });
}
template <typename Form>
void onUserChange(QComboBox *box, Form *form, Handler<Form> handler)
{
    onUserChange(box, [form, handler] { (form->*handler)(); });
}

} // namespace platform
