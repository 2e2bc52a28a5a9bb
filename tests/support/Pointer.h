#pragma once

#include <QPoint>
#include <QTest>
#include <QWidget>
#include <QWindow>

// The user's pointer, driven through the widget's window as a real mouse would be: the window
// system's enter, leave and move events reach the widget under the pointer.

// Moves the pointer (no button held) onto the point `at` of `widget`.
inline void pointAt(QWidget *widget, QPoint at)
{
    QWindow *window = widget->window()->windowHandle();
    QTest::mouseMove(window, window->mapFromGlobal(widget->mapToGlobal(at)));
}

// Moves the pointer onto the centre of `widget`.
inline void pointAt(QWidget *widget)
{
    pointAt(widget, widget->rect().center());
}

// Clicks the right button at the point `at` of `widget`.
inline void rightClick(QWidget *widget, QPoint at = QPoint(4, 4))
{
    QWindow *window = widget->window()->windowHandle();
    QTest::mouseClick(window, Qt::RightButton, {}, window->mapFromGlobal(widget->mapToGlobal(at)));
}
