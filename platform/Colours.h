#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

namespace platform {

// Gives `widget` (and the children that take its palette) `colour` for `role`, as a control's
// own colour property does; the other colours stay the window's.
inline void setColour(QWidget *widget, QPalette::ColorRole role, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

} // namespace platform
