#pragma once

#include <QLabel>

namespace platform {

// A label that acts as a link for the keyboard and for screen readers: Tab reaches it (a
// click does not take the focus), Space presses it, a focus frame shows while it has the
// focus, and it is reported as a link whose press action presses it. Enter is left to the
// window, where it presses the default button. How the mouse presses it is the window's
// business.
// Usable in Designer forms as a promoted QLabel (header "platform/LinkLabel.h").
class LinkLabel : public QLabel
{
    Q_OBJECT

public:
    explicit LinkLabel(QWidget *parent = nullptr);

    // Presses the link as Space does.
    void press() { emit pressed(); }

signals:
    void pressed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

} // namespace platform
