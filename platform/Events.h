#pragma once

#include "platform/Handlers.h"

#include <QMouseEvent>
#include <functional>

class QAbstractButton;
class QComboBox;
class QTimer;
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

// On a click of the button (a press and release over it, or its shortcut).
void onClicked(QAbstractButton *button, std::function<void()> handler);
// Each time the timer runs out.
void onTimeout(QTimer *timer, std::function<void()> handler);

} // namespace platform
