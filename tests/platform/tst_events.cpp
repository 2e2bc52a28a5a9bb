// Mouse test events go through the window, as the X server's do: Qt then routes them to the
// widget under the pointer and makes enter, leave and context-menu events from them.
#define QTEST_QPA_MOUSE_HANDLING

#include "platform/Error.h"
#include "platform/Events.h"
#include "platform/ImageBox.h"
#include "tests/support/TestEnvironment.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <stdexcept>

namespace {

// A top-level window at a fixed place on the X server's screen (there is no window manager).
struct Window
{
    // Setting the geometry before showing fixes where the window appears, so window-local points
    // map to known screen points: (10, 10) becomes (210, 160).
    Window() { top.setGeometry(200, 150, 320, 240); }
    bool show()
    {
        top.show();
        // Events sent before the window is exposed can be lost, so every test checks this result
        // with QVERIFY before moving the pointer.
        return QTest::qWaitForWindowExposed(&top);
    }
    QWidget top;
};

// The pointer moved by the X server (events come back from it) or by Qt's test events.
enum class Pointer { Real, Synthetic };

// Both branches take window-local coordinates: the real pointer is put at the matching global
// point and the X server then produces the events, while the synthetic move is delivered through
// the window by Qt's test functions.
void pointTo(Pointer pointer, QWidget *widget, QPoint local)
{
    if (pointer == Pointer::Real)
        QCursor::setPos(widget->mapToGlobal(local));
    else
        QTest::mouseMove(widget, local);
}

// Counts the events of one kind that reach a widget, whoever handles them.
class Seen : public QObject
{
public:
    // The filter watches only this widget; each test keeps the object on the stack beside the
    // widget, so it needs no parent.
    Seen(QWidget *widget, QEvent::Type type)
        : m_type(type)
    {
        widget->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Adds one for a matching event and zero otherwise; returning false lets the event go on
        // to the widget and its handlers, so counting never changes what they see.
        count += event->type() == m_type;
        return false;
    }

private:
    QEvent::Type m_type;
};

} // namespace

// Needed so Pointer values can be stored in a QTest data column and read back with QFETCH.
Q_DECLARE_METATYPE(Pointer)

class EventsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void enterAndLeaveOncePerCrossing_data();
    void enterAndLeaveOncePerCrossing();
    void moveOnlyOverOwnSurface_data();
    void moveOnlyOverOwnSurface();
    void disabledCheckBoxReportsMoves();
    void mouseDownPassesTheEvent();
    void contextPopupOnRightClickLeftUnhandled();
    void comboBoxChangesByTheUserOnly_data();
    void comboBoxChangesByTheUserOnly();
    void errorInHandlerIsShownAndProgramGoesOn_data();
    void errorInHandlerIsShownAndProgramGoesOn();
};

// Runs before each test function and each data row, so every test starts with the real pointer
// outside the window that is about to appear at (200, 150).
void EventsTest::init()
{
    QCursor::setPos(5, 5); // away from every test window
}

void EventsTest::enterAndLeaveOncePerCrossing_data()
{
    QTest::addColumn<Pointer>("pointer");
    QTest::newRow("X server pointer") << Pointer::Real;
    QTest::newRow("test events") << Pointer::Synthetic;
}

void EventsTest::enterAndLeaveOncePerCrossing()
{
    QFETCH(Pointer, pointer);
    Window window;
    QPushButton button(QStringLiteral("Установить"), &window.top);
    button.setGeometry(40, 40, 120, 50);
    int enters = 0, leaves = 0;
    platform::onMouseEnter(&button, [&] { ++enters; });
    platform::onMouseLeave(&button, [&] { ++leaves; });
    QVERIFY(window.show());

    // The button spans x 40 to 160 and y 40 to 90, so (10, 10) is outside, x = 50, 70, 90, 110,
    // 130 at y = 60 are all inside, (250, 200) is outside and (100, 70) is inside again: in, out,
    // in.
    pointTo(pointer, &window.top, QPoint(10, 10));
    for (int x = 50; x < 150; x += 20) // in, then about inside it
        pointTo(pointer, &window.top, QPoint(x, 60));
    // QTRY_COMPARE waits because real-pointer events come back from the X server asynchronously;
    // five moves inside must still give just one enter.
    QTRY_COMPARE(enters, 1);
    pointTo(pointer, &window.top, QPoint(250, 200));
    QTRY_COMPARE(leaves, 1);
    pointTo(pointer, &window.top, QPoint(100, 70));
    QTRY_COMPARE(enters, 2);

    QTest::qWait(50); // nothing more arrives late
    QCOMPARE(enters, 2);
    QCOMPARE(leaves, 1);
}

void EventsTest::moveOnlyOverOwnSurface_data()
{
    QTest::addColumn<QString>("child");
    QTest::newRow("label") << QStringLiteral("label");
    QTest::newRow("tracking label") << QStringLiteral("tracking label");
    QTest::newRow("check box") << QStringLiteral("check box");
    QTest::newRow("disabled check box") << QStringLiteral("disabled check box");
    QTest::newRow("push button") << QStringLiteral("button");
}

// Movement over a child control belongs to the child, whether or not the child takes it.
void EventsTest::moveOnlyOverOwnSurface()
{
    QFETCH(QString, child);
    Window window;
    QWidget panel(&window.top);
    panel.setGeometry(0, 0, 320, 240);
    QWidget *control = nullptr;
    if (child.contains(QLatin1String("label"))) {
        auto *label = new QLabel(QStringLiteral("Подсказка"), &panel);
        label->setMouseTracking(child.startsWith(QLatin1String("tracking")));
        control = label;
    } else if (child.contains(QLatin1String("check box"))) {
        control = new QCheckBox(QStringLiteral("Автоматически"), &panel);
        control->setEnabled(!child.startsWith(QLatin1String("disabled")));
    } else {
        control = new QPushButton(QStringLiteral("Задать"), &panel);
    }
    // The control covers x 100 to 220 and y 100 to 140 of the panel, so the ten moves at y = 120
    // below all land on it and the panel's handler must stay at zero, whether the control tracks
    // the mouse, is disabled or is a button.
    control->setGeometry(100, 100, 120, 40);
    int moves = 0;
    platform::onMouseMove(&panel, [&] { ++moves; });
    QVERIFY(window.show());

    for (int x = 110; x < 210; x += 10)
        QTest::mouseMove(&panel, QPoint(x, 120));
    QTest::qWait(20);
    QCOMPARE(moves, 0);

    // Both points lie on the panel outside the control, giving exactly two moves.
    QTest::mouseMove(&panel, QPoint(30, 30));
    QTest::mouseMove(&panel, QPoint(40, 200));
    QTRY_COMPARE(moves, 2);
}

// A disabled check box still reports moves to its own handler; (10, 10) and (60, 12) both lie
// inside its 200 by 30 area.
void EventsTest::disabledCheckBoxReportsMoves()
{
    Window window;
    QCheckBox box(QStringLiteral("Автоматически"), &window.top);
    box.setGeometry(20, 20, 200, 30);
    box.setEnabled(false);
    int moves = 0;
    platform::onMouseMove(&box, [&] { ++moves; });
    QVERIFY(window.show());

    QTest::mouseMove(&box, QPoint(10, 10));
    QTest::mouseMove(&box, QPoint(60, 12));
    QTRY_COMPARE(moves, 2);
}

void EventsTest::mouseDownPassesTheEvent()
{
    Window window;
    platform::ImageBox box(&window.top);
    box.setGeometry(10, 10, 100, 100);
    QList<std::pair<Qt::MouseButton, QPoint>> presses;
    // The handler receives the event itself, so the button and the widget-local position are read
    // from it.
    platform::onMouseDown(&box, [&](QMouseEvent *event) {
        presses.append({event->button(), event->position().toPoint()});
    });
    QVERIFY(window.show());

    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(7, 9));
    QTest::mouseClick(&box, Qt::RightButton, {}, QPoint(50, 60));
    QTest::mouseMove(&box, QPoint(70, 70));
    // Only presses are recorded: the right button counts like the left, and the final move adds no
    // entry.
    QCOMPARE(presses,
             (QList<std::pair<Qt::MouseButton, QPoint>>{{Qt::LeftButton, {7, 9}}, {Qt::RightButton, {50, 60}}}));
}

// The picture control has no context menu of its own: the request goes on unhandled.
void EventsTest::contextPopupOnRightClickLeftUnhandled()
{
    Window window;
    platform::ImageBox box(&window.top);
    box.setGeometry(10, 10, 100, 100);
    int popups = 0;
    platform::onContextPopup(&box, [&] { ++popups; });
    Seen parentSees(&window.top, QEvent::ContextMenu);
    QVERIFY(window.show());

    // Left and middle clicks must not reach the popup handler.
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseClick(&box, Qt::MiddleButton, {}, QPoint(20, 20));
    QCOMPARE(popups, 0);
    QTest::mouseClick(&box, Qt::RightButton, {}, QPoint(20, 20));
    QTRY_COMPARE(popups, 1);
    // The parent still receives the context-menu event once, so the handler runs without consuming
    // the request and it travels on upward.
    QCOMPARE(parentSees.count, 1);
}

void EventsTest::comboBoxChangesByTheUserOnly_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("changes");

    QTest::newRow("pick another entry") << QStringLiteral("pick next") << 1;
    // Picking the entry already shown still counts as one change made by the user.
    QTest::newRow("pick the same entry") << QStringLiteral("pick same") << 1;
    QTest::newRow("arrow key in the box") << QStringLiteral("arrow") << 1;
    // Each keystroke counts as one change: three letters give 3, and the eight characters of
    // Green.VX give 8 whether the text is then confirmed with Return or left by clicking
    // elsewhere, so confirming adds nothing.
    QTest::newRow("type three letters") << QStringLiteral("type") << 3;
    QTest::newRow("type another entry's name and Return") << QStringLiteral("type entry, return") << 8;
    QTest::newRow("type another entry's name and leave") << QStringLiteral("type entry, leave") << 8;
    QTest::newRow("erase the text") << QStringLiteral("erase") << 1;
    // Changes made by code, including clearing the list and adding entries, must not reach the
    // handler.
    QTest::newRow("code sets the text") << QStringLiteral("setEditText") << 0;
    QTest::newRow("code clears the list") << QStringLiteral("clear") << 0;
    QTest::newRow("code adds entries") << QStringLiteral("addItem") << 0;
    QTest::newRow("code chooses an entry") << QStringLiteral("setCurrentIndex") << 0;
}

void EventsTest::comboBoxChangesByTheUserOnly()
{
    QFETCH(QString, action);
    QFETCH(int, changes);
    Window window;
    QComboBox box(&window.top);
    box.setGeometry(10, 10, 200, 24);
    box.setEditable(true);
    box.addItems({QStringLiteral("Blue.VX"), QStringLiteral("Green.VX")});
    QPushButton elsewhere(QStringLiteral("Установить"), &window.top);
    elsewhere.setGeometry(10, 100, 120, 30);
    int seen = 0;
    platform::onUserChange(&box, [&] { ++seen; });
    QVERIFY(window.show());
    // The window has to be active before focus and key clicks can reach the box.
    window.top.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window.top));
    box.setFocus();

    if (action.startsWith(QLatin1String("pick"))) {
        box.showPopup();
        // Keys go to the popup list only once its window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(box.view()->window()));
        if (action == QLatin1String("pick next"))
            QTest::keyClick(box.view(), Qt::Key_Down);
        QTest::keyClick(box.view(), Qt::Key_Return);
    } else if (action == QLatin1String("arrow")) {
        QTest::keyClick(&box, Qt::Key_Down);
    } else if (action == QLatin1String("type")) {
        QTest::keyClicks(box.lineEdit(), QStringLiteral("Red"));
    } else if (action.startsWith(QLatin1String("type entry"))) {
        // Emptying the text by code is not counted, so the 8 expected changes come from the typed
        // characters alone.
        box.setEditText(QString());
        QTest::keyClicks(box.lineEdit(), QStringLiteral("Green.VX"));
        if (action.endsWith(QLatin1String("return")))
            QTest::keyClick(box.lineEdit(), Qt::Key_Return);
        else
            QTest::mouseClick(&elsewhere, Qt::LeftButton);
        // Return keeps focus in the box while the click moves it to the button, showing the second
        // row really left the box.
        QCOMPARE(elsewhere.hasFocus(), action.endsWith(QLatin1String("leave")));
        // Typing the name of an existing entry and confirming it adds no third item.
        QCOMPARE(box.count(), 2);
    } else if (action == QLatin1String("erase")) {
        box.lineEdit()->selectAll();
        QTest::keyClick(box.lineEdit(), Qt::Key_Delete);
    } else if (action == QLatin1String("setEditText")) {
        box.setEditText(QStringLiteral("Red.VX"));
    } else if (action == QLatin1String("clear")) {
        box.clear();
    } else if (action == QLatin1String("addItem")) {
        box.clear();
        box.addItem(QStringLiteral("Red.VX"));
        box.insertItem(0, QStringLiteral("Black.VX"));
    } else if (action == QLatin1String("setCurrentIndex")) {
        box.setCurrentIndex(1);
    }
    // Gives queued signals time to arrive before the count is compared, so a late change is not
    // missed.
    QTest::qWait(20);
    QCOMPARE(seen, changes);
}

void EventsTest::errorInHandlerIsShownAndProgramGoesOn_data()
{
    QTest::addColumn<QString>("event");
    // One row per kind of handler that can be set, each named by the event it reacts to.
    for (const char *event : {"enter", "leave", "move", "down", "context popup", "user change"})
        QTest::newRow(event) << QString::fromLatin1(event);
}

// Each behaviour runs its handler so that an error leaving it is shown, not thrown through Qt.
void EventsTest::errorInHandlerIsShownAndProgramGoesOn()
{
    QFETCH(QString, event);
    TestEnvironment env(false);
    Window window;
    platform::ImageBox box(&window.top);
    box.setGeometry(20, 20, 100, 100);
    QComboBox combo(&window.top);
    combo.setGeometry(20, 150, 200, 24);
    combo.setEditable(true);
    int calls = 0;
    // The first call throws the program's own error and every later one a foreign exception, so
    // both kinds are checked to end in a dialog rather than pass through Qt's event loop.
    const auto failing = [&] {
        if (++calls == 1)
            throw platform::Error(QStringLiteral("Failed to set data for 'Help'"));
        throw std::runtime_error("not the program's kind");
    };
    if (event == QLatin1String("enter"))
        platform::onMouseEnter(&box, failing);
    else if (event == QLatin1String("leave"))
        platform::onMouseLeave(&box, failing);
    else if (event == QLatin1String("move"))
        platform::onMouseMove(&box, failing);
    else if (event == QLatin1String("down"))
        platform::onMouseDown(&box, [&](QMouseEvent *) { failing(); });
    else if (event == QLatin1String("context popup"))
        platform::onContextPopup(&box, failing);
    else
        platform::onUserChange(&combo, failing);
    QVERIFY(window.show());

    // Each round must give exactly one more call: the pointer enters the picture at (60, 60),
    // moves, right-clicks there and leaves at (300, 220), which fires whichever single handler was
    // set once, and for the combo box one typed letter does the same; the second round also shows
    // the program still runs after the first error.
    for (int round = 0; round < 2; ++round) {
        if (event == QLatin1String("user change")) {
            QTest::keyClick(combo.lineEdit(), Qt::Key_A);
        } else {
            QTest::mouseMove(&window.top, QPoint(5, 5));
            QTest::mouseMove(&window.top, QPoint(60, 60));
            QTest::mouseClick(&window.top, Qt::RightButton, {}, QPoint(60, 60));
            QTest::mouseMove(&window.top, QPoint(300, 220));
        }
        QTRY_COMPARE(calls, round + 1);
    }
    // The first dialog shows the program error's text, and the foreign exception yields a dialog
    // with empty text.
    QCOMPARE(env.dialogs().texts(ScriptedDialogs::Box::Exception),
             (QStringList{QStringLiteral("Failed to set data for 'Help'"), QString()}));
}

QTEST_MAIN(EventsTest)
#include "tst_events.moc"
