// Mouse test events go through the window, as the X server's do: Qt then routes them to the
// widget under the pointer and makes enter, leave and context-menu events from them.
#define QTEST_QPA_MOUSE_HANDLING

#include "platform/Error.h"
#include "platform/NamedHandlers.h"
#include "tests/support/TestEnvironment.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <stdexcept>

namespace {

// A window with one control of each kind, its handlers named after them.
class Form : public QWidget
{
    Q_OBJECT

public:
    // Every control is named before bindNamedHandlers runs, because each handler is matched to a
    // control through its object name.
    Form()
    {
        setGeometry(200, 150, 320, 240);
        name(Button1, "Button1")->setGeometry(10, 10, 80, 24);
        name(ComboBox1, "ComboBox1")->setGeometry(100, 10, 120, 24);
        ComboBox1->setEditable(true);
        // Image1 spans x 10 to 90 and y 50 to 130 of the form; the right-click and crossing rows
        // aim at points inside it.
        name(Image1, "Image1")->setGeometry(10, 50, 80, 80);
        // Memo1 spans x 100 to 300 and y 50 to 170, so the form point (150, 100) lies over its
        // text.
        name(Memo1, "Memo1")->setGeometry(100, 50, 200, 120);
        // A single shot means Timer1Timer is recorded once, and the timer row's list stays at one
        // entry.
        name(Timer1, "Timer1")->setSingleShot(true);
        platform::bindNamedHandlers(this);
    }

    // Default member initializers run before the constructor body, so every control already exists
    // when the constructor names it.
    QPushButton *Button1 = new QPushButton(QStringLiteral("OK"), this);
    QComboBox *ComboBox1 = new QComboBox(this);
    QWidget *Image1 = new QWidget(this);
    QPlainTextEdit *Memo1 = new QPlainTextEdit(this);
    QTimer *Timer1 = new QTimer(this);
    // Handlers append their own names here in the order they run; each test compares the list as a
    // whole.
    QStringList calls;
    // The press position in Image1's own coordinates, set by Image1MouseDown.
    QPoint pressedAt;

    // The pointer comes in from where the last window left it, to a place over no control.
    bool showWithPointerOverNoControl()
    {
        show();
        if (!QTest::qWaitForWindowExposed(this))
            return false;
        // Both points lie outside every control's rectangle, so the pointer crosses into the
        // window and then rests over no control before an action starts.
        QTest::mouseMove(this, QPoint(5, 5));
        QTest::mouseMove(this, QPoint(300, 220));
        return true;
    }

    // Named like a handler, yet no slot: code calls it, no event does.
    void Button1MouseEnter() { calls << QStringLiteral("Button1MouseEnter"); }

public slots:
    void Button1Click() { calls << QStringLiteral("Button1Click"); }
    void ComboBox1Change() { calls << QStringLiteral("ComboBox1Change"); }
    void Timer1Timer() { calls << QStringLiteral("Timer1Timer"); }
    void Image1MouseEnter() { calls << QStringLiteral("Image1MouseEnter"); }
    void Image1MouseLeave() { calls << QStringLiteral("Image1MouseLeave"); }
    void Image1ContextPopup() { calls << QStringLiteral("Image1ContextPopup"); }
    void Image1MouseDown(QMouseEvent *event)
    {
        calls << QStringLiteral("Image1MouseDown");
        pressedAt = event->position().toPoint();
    }
    void Memo1MouseMove()
    {
        calls << QStringLiteral("Memo1MouseMove");
        // The name is recorded before the throw, so a test can see that the slot ran even though
        // it left through an exception.
        throw platform::Error(QStringLiteral("Failed to set data for 'Help'"));
    }

private:
    // The control is returned so that its geometry can be set in the same statement.
    template <typename Control> Control *name(Control *control, const char *objectName)
    {
        control->setObjectName(QLatin1String(objectName));
        return control;
    }
};

// One handler named for a control the window under test may hold or not.
class OneHandler : public QWidget
{
    Q_OBJECT
public slots:
    void Button1Click() { }
};

// Two handlers, for a window that makes its second control later.
class TwoHandlers : public QWidget
{
    Q_OBJECT
public:
    QStringList calls;
public slots:
    void Button1Click() { calls << QStringLiteral("Button1Click"); }
    void Button2Click() { calls << QStringLiteral("Button2Click"); }
};

class HandlerWithWrongArguments : public QWidget
{
    Q_OBJECT
public slots:
    // A mouse-event argument on a click handler is the case that must be refused for its
    // arguments.
    void Button1Click(QMouseEvent *) { }
};

class HandlerNamingNoEvent : public QWidget
{
    Q_OBJECT
public slots:
    // The name is just the control's name, with no event after it.
    void Button1() { }
};

} // namespace

class NamedHandlersTest : public QObject
{
    Q_OBJECT

private slots:
    void eachEventReachesTheSlotNamedForIt_data();
    void eachEventReachesTheSlotNamedForIt();
    void errorLeavingASlotIsShownAndTheProgramGoesOn();
    void misnamedHandlerStopsTheBinding_data();
    void misnamedHandlerStopsTheBinding();
    void controlMadeLaterIsBoundOnce_data();
    void controlMadeLaterIsBoundOnce();
    void controlThatNeverComesIsRefusedAtTheLastCall();
};

void NamedHandlersTest::eachEventReachesTheSlotNamedForIt_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("click") << "click" << QStringList{"Button1Click"};
    QTest::newRow("typing") << "type" << QStringList{"ComboBox1Change"};
    QTest::newRow("timer") << "timer" << QStringList{"Timer1Timer"};
    QTest::newRow("pointer over the picture and off") << "cross" << QStringList{"Image1MouseEnter", "Image1MouseLeave"};
    // The pointer has to move onto the picture before the press, so the enter comes first, then
    // the press, then the context popup.
    QTest::newRow("right click") << "right click"
                                 << QStringList{"Image1MouseEnter", "Image1MouseDown", "Image1ContextPopup"};
    QTest::newRow("move over the memo's text") << "move" << QStringList{"Memo1MouseMove"};
}

void NamedHandlersTest::eachEventReachesTheSlotNamedForIt()
{
    QFETCH(QString, action);
    QFETCH(QStringList, calls);
    TestEnvironment env(false);
    Form form;
    QVERIFY(form.showWithPointerOverNoControl());

    if (action == QLatin1String("click")) {
        QTest::mouseClick(form.Button1, Qt::LeftButton);
    } else if (action == QLatin1String("type")) {
        // A key typed into the editable combo box's line edit is what must reach ComboBox1Change.
        QTest::keyClick(form.ComboBox1->lineEdit(), Qt::Key_A);
    } else if (action == QLatin1String("timer")) {
        // A zero interval fires on a later pass of the event loop; QTRY_COMPARE below processes
        // events until it has.
        form.Timer1->start(0);
    } else if (action == QLatin1String("cross")) {
        // (40, 80) lies inside Image1; the second move leaves it again, giving one enter and one
        // leave.
        QTest::mouseMove(&form, QPoint(40, 80));
        QTest::mouseMove(&form, QPoint(300, 220));
    } else if (action == QLatin1String("right click")) {
        // (17, 59) less Image1's origin (10, 50) gives (7, 9), the point the press handler must
        // see.
        QTest::mouseClick(&form, Qt::RightButton, {}, QPoint(17, 59));
        QCOMPARE(form.pressedAt, QPoint(7, 9));
    } else {
        QTest::mouseMove(&form, QPoint(150, 100)); // over the memo's text area, its viewport
    }
    // QTRY_COMPARE keeps processing events until the lists match or it times out, which covers
    // events delivered later.
    QTRY_COMPARE(form.calls, calls);
}

// The slot is called inside the handlers' error boundary.
void NamedHandlersTest::errorLeavingASlotIsShownAndTheProgramGoesOn()
{
    TestEnvironment env(false);
    Form form;
    QVERIFY(form.showWithPointerOverNoControl());
    QTest::mouseMove(&form, QPoint(150, 100));
    QTRY_COMPARE(form.calls, QStringList{"Memo1MouseMove"});
    // The thrown message must appear exactly once, in the exception box.
    QCOMPARE(env.dialogs().texts(ScriptedDialogs::Box::Exception),
             QStringList{QStringLiteral("Failed to set data for 'Help'")});
    // A click after the exception must still reach its slot, so the error did not stop the form or
    // its bindings.
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QCOMPARE(form.calls.last(), QStringLiteral("Button1Click"));
}

void NamedHandlersTest::misnamedHandlerStopsTheBinding_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("reason");
    // The first column picks which window to build; the second is a fragment that the error
    // message must contain.
    QTest::newRow("no such control") << "none"
                                     << "no control of that name";
    QTest::newRow("a control without that event") << "label"
                                                  << "cannot have this event";
    QTest::newRow("two controls of that name") << "two"
                                               << "two controls";
    QTest::newRow("arguments of another event") << "arguments"
                                                << "arguments";
    QTest::newRow("a name ending in no event") << "no event"
                                               << "ends in no event";
}

void NamedHandlersTest::misnamedHandlerStopsTheBinding()
{
    QFETCH(QString, window);
    QFETCH(QString, reason);
    std::unique_ptr<QWidget> form;
    if (window == QLatin1String("arguments"))
        form = std::make_unique<HandlerWithWrongArguments>();
    else if (window == QLatin1String("no event"))
        form = std::make_unique<HandlerNamingNoEvent>();
    else
        form = std::make_unique<OneHandler>();
    // Every control made here is named Button1, the control that each test window's handler refers
    // to.
    const auto addControl = [&](QWidget *control) { control->setObjectName(QStringLiteral("Button1")); };
    // A label named Button1 does exist, but it has no click event.
    if (window == QLatin1String("label"))
        addControl(new QLabel(form.get()));
    if (window != QLatin1String("none") && window != QLatin1String("label")) {
        addControl(new QPushButton(form.get()));
        if (window == QLatin1String("two"))
            addControl(new QPushButton(new QWidget(form.get())));
    }

    // Binding must throw std::logic_error; if it returns instead, QFAIL ends the row.
    try {
        platform::bindNamedHandlers(form.get());
        QFAIL("bound");
    } catch (const std::logic_error &error) {
        const QString message = QString::fromUtf8(error.what());
        // The message must start by naming the handler, then give the reason from the row.
        QVERIFY2(message.startsWith(QLatin1String("handler Button1")), qPrintable(message));
        QVERIFY2(message.contains(reason), qPrintable(message));
    }
}

void NamedHandlersTest::controlMadeLaterIsBoundOnce_data()
{
    QTest::addColumn<int>("waits"); // calls that find Button2 missing, before it is made
    QTest::newRow("made before the second call") << 1;
    QTest::newRow("missing at two calls") << 2;
}

// Each control's handler runs once per click, however many calls bound the window.
void NamedHandlersTest::controlMadeLaterIsBoundOnce()
{
    QFETCH(int, waits);
    TestEnvironment env(false);
    TwoHandlers form;
    auto *button1 = new QPushButton(&form);
    button1->setObjectName(QStringLiteral("Button1"));
    // In ComeLater mode a missing Button2 is let pass while Button1 is bound; with two waits, the
    // second call must not bind Button1 again.
    for (int i = 0; i < waits; ++i)
        platform::bindNamedHandlers(&form, platform::MissingControls::ComeLater);
    button1->click();
    // One click, one call: repeated calls have not connected Button1 twice.
    QCOMPARE(form.calls, QStringList{"Button1Click"});

    auto *button2 = new QPushButton(new QWidget(&form)); // in a part built later
    button2->setObjectName(QStringLiteral("Button2"));
    // A call without ComeLater now finds Button2 and binds it.
    platform::bindNamedHandlers(&form);
    platform::bindNamedHandlers(&form); // nothing is left: binds nothing twice
    button1->click();
    button2->click();
    // After all the calls, each click still runs its handler once: two Button1 clicks and one
    // Button2 click.
    QCOMPARE(form.calls, (QStringList{"Button1Click", "Button1Click", "Button2Click"}));
}

void NamedHandlersTest::controlThatNeverComesIsRefusedAtTheLastCall()
{
    OneHandler form;
    // The first call, in ComeLater mode, lets the missing Button1 pass.
    platform::bindNamedHandlers(&form, platform::MissingControls::ComeLater);
    try {
        // A call without ComeLater must refuse, because the control it waited for never came.
        platform::bindNamedHandlers(&form);
        QFAIL("bound");
    } catch (const std::logic_error &error) {
        QVERIFY2(QString::fromUtf8(error.what()).contains(QLatin1String("Button1Click: the window has no control")),
                 error.what());
    }
}

QTEST_MAIN(NamedHandlersTest)
#include "tst_namedhandlers.moc"
