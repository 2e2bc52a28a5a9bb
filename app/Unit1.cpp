#include "app/Unit1.h"

#include "app/Forms.h"
#include "app/Placement.h"
#include "app/Unit2.h"
#include "platform/Colours.h"
#include "platform/ImageBox.h"
#include "platform/NamedHandlers.h"
#include "resources/BuiltInPicture.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QTimer>

TForm1 *Form1 = nullptr;

namespace {
int splashInterval = 3000;
}

void setSplashIntervalForTesting(int milliseconds)
{
    splashInterval = milliseconds;
}

TForm1::TForm1(QWidget *parent)
    // A splash window: task bars and window switchers do not list it.
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
    , Image1(new platform::ImageBox(this))
    , Label1(new QLabel(QStringLiteral("Версия 1.5"), this))
    , Timer1(new QTimer(this))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    // No icon of its own: no task bar lists the splash. It takes the application's once drawn.
    setFont(programFont());
    setFixedSize(418, 132);
    centreAtFirstShow(this);

    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 418, 132);
    Image1->setPicture(builtInPicture(":/pictures/splash.png"));

    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(8, 99);
    Label1->adjustSize();
    platform::setColour(Label1, QPalette::WindowText, QColor(0x80, 0x80, 0x80));

    // The hand-over counts from creation, not from the first showing.
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer1->setInterval(splashInterval);
    platform::bindNamedHandlers(this);
    Timer1->start();
}

void TForm1::Timer1Timer()
{
    // Not created yet: the timer keeps running and hands over at a later tick.
    if (!Form2)
        return;
    Form2->show();
    Form2->raise();
    Form2->activateWindow();
    Form2->Timer1->start();
}

void TForm1::closeEvent(QCloseEvent *event)
{
    event->accept();
    QCoreApplication::exit(0);
}
