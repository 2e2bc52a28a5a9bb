// The About box: shown from "О программе", dragged by its surface with the left button only,
// the site link's hover look and click, Enter for OK, and a second showing where it was left.

#include "app/Forms.h"
#include "app/Unit2.h"
#include "guidance/Unit4.h"
#include "platform/Sound.h"
#include "settings/DataPaths.h"
#include "settings/SettingsKey.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WindowSuite.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <memory>

namespace {

// The link turns blue under the pointer and black once the pointer leaves.
const QColor Blue(0, 0, 255);
const QColor Black(0, 0, 0);
// A window-text colour unlike the link's own, so the start colour tells from black.
const QColor StartColour(0, 110, 60);

// The link's colour is the WindowText of its palette.
QColor linkColour()
{
    return Form4->Label1->palette().color(QPalette::WindowText);
}

// Qt sets WA_SetCursor once a widget's cursor is set explicitly. Without it the label keeps the
// cursor it inherits.
bool linkHasDefaultCursor()
{
    return !Form4->Label1->testAttribute(Qt::WA_SetCursor);
}

} // namespace

class AboutTest : public WindowSuite
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void aboutButtonShowsTheBox_data();
    void aboutButtonShowsTheBox();
    void cueSoundsBeforeTheBoxShows();
    void secondPressOnlyBringsTheBoxForward();
    void firstShowingIsCentred();
    void textsFitTheirLabels_data();
    void textsFitTheirLabels();

    void pressDragsOnlyWithLeftButtonOffTheLink_data();
    void pressDragsOnlyWithLeftButtonOffTheLink();
    void dragEndsWhenTheButtonIsReleased();
    void rightClickLeavesNoDragBehind_data();
    void rightClickLeavesNoDragBehind();

    void linkHoverLook();
    void linkClickOpensTheSite_data();
    void linkClickOpensTheSite();

    void enterPressesOk_data();
    void enterPressesOk();
    void okButtonCue_data();
    void okButtonCue();
    void nextShowingKeepsPlaceAndLinkColour();

private:
    // The box shown by the user's press on "О программе", ready for the pointer.
    void showBox();
    // Presses `button` on `widget` at `at`, drags the mouse by `by` and releases it there.
    static void drag(QWidget *widget, Qt::MouseButton button, QPoint at, QPoint by);
    // Moves the real pointer (no button held) onto a widget's point. Sent to the widget, not
    // through the window as tests/support/Pointer.h does: moved through its window, the box's
    // controls do not see the pointer leave one and enter the next.
    static void pointAt(QWidget *widget, QPoint at);

    // The application palette as it was before any test, put back by each cleanup.
    QPalette m_palette;
};

void AboutTest::initTestCase()
{
    loadBuiltInPictures();
    m_palette = QApplication::palette();
}

// The start colour goes into the application palette, so the link shows it until hover code sets a
// colour of its own.
void AboutTest::init()
{
    QPalette palette = m_palette;
    palette.setColor(QPalette::WindowText, StartColour);
    QApplication::setPalette(palette);
    WindowSuite::init();
    // The real pointer rests away from where the box appears, so no entry happens by chance.
    QCursor::setPos(0, 0);
    QCoreApplication::processEvents();
}

// The suite's cleanup runs before the palette is put back.
void AboutTest::cleanup()
{
    WindowSuite::cleanup();
    QApplication::setPalette(m_palette);
}

void AboutTest::showBox()
{
    createForms();
    Form2->Button6->click();
    QVERIFY(QTest::qWaitForWindowExposed(Form4));
    // Sounds made while showing the box are dropped, so a test hears only what follows.
    m_env->clearSounds();
}

void AboutTest::drag(QWidget *widget, Qt::MouseButton button, QPoint at, QPoint by)
{
    // The start is taken in global coordinates because the window moves during the drag. Every
    // later point is mapped back through the widget where it then stands.
    const QPoint start = widget->mapToGlobal(at);
    QTest::mousePress(widget, button, {}, at);
    QTest::mouseMove(widget, widget->mapFromGlobal(start + by));
    QTest::mouseRelease(widget, button, {}, widget->mapFromGlobal(start + by));
}

void AboutTest::pointAt(QWidget *widget, QPoint at)
{
    QTest::mouseMove(widget, at);
    // Events are processed so enter and leave handlers have run before the caller checks colour or
    // cursor.
    QCoreApplication::processEvents();
}

void AboutTest::aboutButtonShowsTheBox_data()
{
    QTest::addColumn<bool>("sound");
    QTest::addColumn<QStringList>("sounds");
    QTest::newRow("sounds on") << true << QStringList{DataPath::Click};
    QTest::newRow("sounds off") << false << QStringList{};
}

// The box must be frameless and not modal, 242 x 208 in size, and drawn at opacity 200 / 255. It
// must take activation and open no message box.
void AboutTest::aboutButtonShowsTheBox()
{
    QFETCH(bool, sound);
    QFETCH(QStringList, sounds);
    if (sound)
        m_env->setSetting(SettingsValue::Sound);
    createForms();
    m_env->clearSounds();
    QVERIFY(!Form4->isVisible());

    Form2->Button6->click();

    QCOMPARE(m_env->sounds(), sounds);
    QVERIFY(Form4->isVisible());
    QVERIFY(!Form4->isModal());
    QVERIFY(Form4->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(Form4->size(), QSize(242, 208));
    // Comparing on the 0 to 255 scale avoids comparing floating-point values.
    QCOMPARE(qRound(Form4->windowOpacity() * 255), 200);
    QVERIFY(QTest::qWaitForWindowActive(Form4));
    QVERIFY(m_env->dialogs().boxes().isEmpty());
}

void AboutTest::cueSoundsBeforeTheBoxShows()
{
    m_env->setSetting(SettingsValue::Sound);
    createForms();
    QStringList heard;
    // The observer notes for each sound whether the box was visible, so the check shows the click
    // sounds before the box shows.
    platform::setSoundObserver([&heard](const QString &path) {
        heard << path + (Form4->isVisible() ? QStringLiteral(" after showing") : QStringLiteral(" before showing"));
    });

    Form2->Button6->click();

    QCOMPARE(heard, QStringList{DataPath::Click + QStringLiteral(" before showing")});
}

void AboutTest::secondPressOnlyBringsTheBoxForward()
{
    showBox();
    // The box is moved away from where it first showed, so a second press that placed it again
    // would show.
    const QPoint place = Form4->pos() + QPoint(-40, 25);
    Form4->move(place);

    Form2->Button6->click();

    QVERIFY(Form4->isVisible());
    QCOMPARE(Form4->pos(), place);
    QVERIFY(QTest::qWaitForWindowActive(Form4));
}

void AboutTest::textsFitTheirLabels_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"ProductName", "Version", "Copyright", "Comments", "Label1"})
        QTest::newRow(name) << name;
}

void AboutTest::textsFitTheirLabels()
{
    QFETCH(QString, name);
    showBox();
    auto *label = Form4->findChild<QLabel *>(name);
    QVERIFY(label);
    // The needed rectangle uses the label's own alignment and word wrap, measured inside its
    // contents rectangle.
    const QRect needed = label->fontMetrics().boundingRect(
        label->contentsRect(), int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0), label->text());
    QVERIFY2(
        label->contentsRect().contains(needed),
        qPrintable(QStringLiteral("\"%1\" needs %2 x %3").arg(label->text()).arg(needed.width()).arg(needed.height())));
}

void AboutTest::firstShowingIsCentred()
{
    showBox();
    const QPoint centre = Form4->screen()->availableGeometry().center();
    // Two pixels of Manhattan distance allow for rounding when the box is centred.
    QVERIFY2((Form4->frameGeometry().center() - centre).manhattanLength() <= 2,
             qPrintable(QStringLiteral("centre %1,%2")
                            .arg(Form4->frameGeometry().center().x())
                            .arg(Form4->frameGeometry().center().y())));
}

void AboutTest::pressDragsOnlyWithLeftButtonOffTheLink_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPoint>("at"); // null: the control's centre
    QTest::addColumn<bool>("moves");

    // A left press on the surface, the panel, the icon or any text label drags. A right press
    // never does, and the site link never drags.
    QTest::newRow("surface, left") << "Shape1" << Qt::LeftButton << QPoint(3, 3) << true;
    QTest::newRow("panel, left") << "Panel1" << Qt::LeftButton << QPoint(4, 150) << true;
    QTest::newRow("icon, left") << "ProgramIcon" << Qt::LeftButton << QPoint() << true;
    for (const char *label : {"ProductName", "Version", "Copyright", "Comments"})
        QTest::addRow("%s, left", label) << label << Qt::LeftButton << QPoint(4, 4) << true;
    QTest::newRow("surface, right") << "Shape1" << Qt::RightButton << QPoint(3, 3) << false;
    QTest::newRow("panel, right") << "Panel1" << Qt::RightButton << QPoint(4, 150) << false;
    QTest::newRow("label, right") << "Copyright" << Qt::RightButton << QPoint(4, 4) << false;
    QTest::newRow("site link, left") << "Label1" << Qt::LeftButton << QPoint(4, 4) << false;
}

void AboutTest::pressDragsOnlyWithLeftButtonOffTheLink()
{
    QFETCH(QString, name);
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPoint, at);
    QFETCH(bool, moves);
    showBox();
    auto *widget = Form4->findChild<QWidget *>(name);
    QVERIFY(widget);
    const QPoint start = Form4->pos();
    const QPoint by(30, 20);

    drag(widget, button, at.isNull() ? widget->rect().center() : at, by);
    QCoreApplication::processEvents();

    // A drag moves the box by exactly its offset.
    QCOMPARE(Form4->pos(), moves ? start + by : start);
    QVERIFY(Form4->isVisible());
    QVERIFY(m_env->desktopRequests().isEmpty()); // a drag off the link is no click on it
}

void AboutTest::dragEndsWhenTheButtonIsReleased()
{
    showBox();
    const QPoint start = Form4->pos();
    const QPoint grip = Form4->Version->mapToGlobal(QPoint(4, 4));

    // The press and the moves are sent to the label while the box moves under it, so each point is
    // mapped from the grip's global position.
    QTest::mousePress(Form4->Version, Qt::LeftButton, {}, QPoint(4, 4));
    QTest::mouseMove(Form4->Version, Form4->Version->mapFromGlobal(grip + QPoint(10, 5)));
    QCOMPARE(Form4->pos(), start + QPoint(10, 5));
    QTest::mouseMove(Form4->Version, Form4->Version->mapFromGlobal(grip + QPoint(-25, 40)));
    QCOMPARE(Form4->pos(), start + QPoint(-25, 40));
    QTest::mouseRelease(Form4->Version, Qt::LeftButton, {}, Form4->Version->mapFromGlobal(grip + QPoint(-25, 40)));

    // A later left-button drag over the link, which starts none, leaves the box where it is.
    drag(Form4->Label1, Qt::LeftButton, QPoint(4, 4), QPoint(50, 50));
    QCoreApplication::processEvents();
    QCOMPARE(Form4->pos(), start + QPoint(-25, 40));
}

void AboutTest::rightClickLeavesNoDragBehind_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("surface") << "Shape1";
    QTest::newRow("icon") << "ProgramIcon";
    QTest::newRow("label") << "Comments";
}

void AboutTest::rightClickLeavesNoDragBehind()
{
    QFETCH(QString, name);
    showBox();
    auto *widget = Form4->findChild<QWidget *>(name);
    QVERIFY(widget);
    const QPoint start = Form4->pos();

    // The right click is sent to the widget itself, not as a drag.
    QTest::mouseClick(widget, Qt::RightButton, {}, QPoint(4, 4));
    // The link starts no drag of its own: only one left over from the right click could move the box.
    drag(Form4->Label1, Qt::LeftButton, QPoint(4, 4), QPoint(35, 15));
    QCoreApplication::processEvents();

    QCOMPARE(Form4->pos(), start);
}

void AboutTest::linkHoverLook()
{
    showBox();
    // Before any hover the link takes the start colour from the palette.
    QCOMPARE(linkColour(), StartColour);
    QVERIFY(linkHasDefaultCursor());
    QCOMPARE(Form4->Label1->font().family(), QStringLiteral("MS Sans Serif"));
    QVERIFY(Form4->Label1->font().underline());

    pointAt(Form4->Label1, QPoint(20, 6));
    QTRY_COMPARE(linkColour(), Blue);
    QTRY_COMPARE(Form4->Label1->cursor().shape(), Qt::PointingHandCursor);

    pointAt(Form4->Shape1, QPoint(3, 3));
    // On leaving, the link turns black rather than back to the start colour, and its cursor is
    // reset.
    QTRY_COMPARE(linkColour(), Black);
    QVERIFY(linkHasDefaultCursor());
    QVERIFY(m_env->desktopRequests().isEmpty());
}

void AboutTest::linkClickOpensTheSite_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QStringList>("opened");
    // A left click opens the site; a right click opens nothing.
    QTest::newRow("left") << Qt::LeftButton << QStringList{QStringLiteral("https://veldrake.example/")};
    QTest::newRow("right") << Qt::RightButton << QStringList{};
}

void AboutTest::linkClickOpensTheSite()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(QStringList, opened);
    m_env->setSetting(SettingsValue::Sound);
    showBox();
    const QPoint place = Form4->pos();

    QTest::mouseClick(Form4->Label1, button, {}, QPoint(20, 6));

    QCOMPARE(m_env->desktopRequests(), opened);
    QVERIFY(Form4->isVisible());
    QCOMPARE(Form4->pos(), place);
    QVERIFY(m_env->sounds().isEmpty()); // the box's own handlers are silent, but for OK's entry
    QVERIFY(m_env->dialogs().boxes().isEmpty());
}

void AboutTest::enterPressesOk_data()
{
    QTest::addColumn<Qt::Key>("key");
    // In one row focus is on the box itself, so Enter must reach OK as the default button, not
    // only when OK has focus.
    QTest::addColumn<bool>("boxHoldsFocus"); // the box itself rather than its button
    QTest::newRow("Return") << Qt::Key_Return << false;
    QTest::newRow("Enter (keypad)") << Qt::Key_Enter << false;
    QTest::newRow("Return, box focused") << Qt::Key_Return << true;
}

void AboutTest::enterPressesOk()
{
    QFETCH(Qt::Key, key);
    QFETCH(bool, boxHoldsFocus);
    showBox();
    QVERIFY(QTest::qWaitForWindowActive(Form4));
    if (boxHoldsFocus)
        Form4->setFocus();
    QWidget *focus = QApplication::focusWidget();
    // Focus must lie in the box so the key goes to it.
    QVERIFY(focus && (focus == Form4 || Form4->isAncestorOf(focus)));
    QVERIFY(Form4->OKButton->isDefault());

    QTest::keyClick(focus, key);

    QVERIFY(!Form4->isVisible());
}

void AboutTest::okButtonCue_data()
{
    QTest::addColumn<bool>("sound");
    QTest::addColumn<QStringList>("sounds");
    QTest::newRow("sounds on") << true << QStringList{DataPath::Deployment};
    QTest::newRow("sounds off") << false << QStringList{};
}

void AboutTest::okButtonCue()
{
    QFETCH(bool, sound);
    QFETCH(QStringList, sounds);
    if (sound)
        m_env->setSetting(SettingsValue::Sound);
    showBox();
    // The pointer first rests on the surface, outside OK, so the next move is an entry into the
    // button.
    pointAt(Form4->Shape1, QPoint(3, 3));
    m_env->clearSounds();

    pointAt(Form4->OKButton, QPoint(10, 10));
    // A second move inside the button is no new entry.
    pointAt(Form4->OKButton, QPoint(30, 12));

    QTRY_COMPARE(m_env->sounds(), sounds);
    // The pause gives a late second sound time to show.
    QTest::qWait(100); // moving within the button plays nothing more
    QCOMPARE(m_env->sounds(), sounds);
}

void AboutTest::nextShowingKeepsPlaceAndLinkColour()
{
    showBox();
    drag(Form4->Shape1, Qt::LeftButton, QPoint(3, 3), QPoint(-60, 45));
    const QPoint place = Form4->pos();
    // The position must match the window system's before the box is closed, or the reopened box
    // could be compared with an old position.
    QTRY_COMPARE(Form4->mapToGlobal(QPoint(0, 0)), place); // the window system has it there too
    pointAt(Form4->Label1, QPoint(20, 6));
    QTRY_COMPARE(linkColour(), Blue);
    pointAt(Form4->OKButton, QPoint(10, 10));
    QTRY_COMPARE(linkColour(), Black);

    QTest::mouseClick(Form4->OKButton, Qt::LeftButton);
    QVERIFY(!Form4->isVisible());
    Form2->Button6->click();

    QVERIFY(QTest::qWaitForWindowExposed(Form4));
    QCOMPARE(Form4->pos(), place);
    // After leaving the link, its colour stays black across closing and showing again.
    QCOMPARE(linkColour(), Black); // not the window text of the first showing
}

// The box is a real window, so a full GUI application runs these tests.
QTEST_MAIN(AboutTest)
#include "tst_about.moc"
