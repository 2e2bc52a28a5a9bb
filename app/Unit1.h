#pragma once

#include <QWidget>

class QLabel;
class QTimer;
namespace platform {
class ImageBox;
}

// The splash window: a borderless banner shown first. It is the application's main window:
// it stays, hidden, after handing over to Form2, and closing it ends the program.
class TForm1 : public QWidget
{
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);

    platform::ImageBox *Image1;
    QLabel *Label1;
    QTimer *Timer1; // 3000 ms from the window's creation

public slots: // bound by name (platform::bindNamedHandlers)
    void Timer1Timer();

protected:
    void closeEvent(QCloseEvent *event) override;
};

// Shortens the splash's 3000 ms for the windows created from now on. For tests only.
void setSplashIntervalForTesting(int milliseconds);
