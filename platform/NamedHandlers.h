#pragma once

class QObject;

namespace platform {

// Binds a window's handlers by their names, as a form file names them: each slot of the
// window's own class is named after one of its controls (the object name) and one event, and
// is bound to that event of that control, through runHandler:
//   Click                                  a button's click (onClicked)
//   Change                                 the user's change of an editable combo box (onUserChange)
//   Timer                                  a timer running out (onTimeout)
//   MouseEnter, MouseLeave, ContextPopup   any widget
//   MouseMove                              any widget; a scroll area's text area moves for it
//   MouseDown                              any widget; the slot takes the QMouseEvent *
// Methods that are not slots are left alone. A slot naming no control, a control of another
// kind, two controls of that name or other arguments is a mistake in the program: throws
// std::logic_error naming the slot, so no window is created with a handler left unbound.
//   Button7Click() bound to the window's "Button7": platform::bindNamedHandlers(this);
//
// A window that makes some of its controls later (a part built on first need) binds with
// MissingControls::ComeLater: a slot whose control is not there yet waits, and each later call
// binds the waiting slots whose controls have come. The call made once every control is there
// takes the default, and refuses a slot still without its control as above.
enum class MissingControls { Refuse, ComeLater };
void bindNamedHandlers(QObject *form, MissingControls missing = MissingControls::Refuse);

} // namespace platform
