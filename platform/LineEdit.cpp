/*
 * Undoes the whole-text selection QLineEdit makes on focus-in when autoSelect is off, and restores
 * the saved cursor; a selection that was already there is kept.
 */
#include "platform/LineEdit.h"

#include <QFocusEvent>

namespace platform {

LineEdit::LineEdit(QWidget *parent)
    : QLineEdit(parent)
{
}

void LineEdit::focusInEvent(QFocusEvent *event)
{
    const bool hadSelection = hasSelectedText();
    const int cursor = cursorPosition();
    QLineEdit::focusInEvent(event);
    if (!m_autoSelect && !hadSelection && hasSelectedText()) {
        deselect();
        setCursorPosition(cursor);
    }
}

} // namespace platform
