// The hint panel: control hints under the pointer, button cues, the heading and the countdown.

#include "app/Forms.h"
#include "app/Unit2.h"
#include "platform/ImageBox.h"
#include "tests/support/Pointer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WindowSuite.h"

#include <QAbstractScrollArea>
#include <QCursor>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <memory>

namespace {

const QString Details = QStringLiteral("Подробнее:");
const QString Information = QStringLiteral("Информация:");
const QString Image8Text = QStringLiteral("Lumeno (skin) верися 1.5 поможет вам установит скины для QIP.");
const QString SoundFolder = QStringLiteral("C:\\Program Files\\veldrake\\Lumeno\\Data\\Sound\\");

// qFatal aborts the run on an unknown name, so a misspelled row name fails loudly instead of
// dereferencing null.
template <typename T = QWidget> T *control(const QString &name)
{
    T *found = Form2->findChild<T *>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

// The surface a user points at: a memo's text area is the widget inside its frame.
QWidget *surfaceOf(QWidget *widget)
{
    if (auto *area = qobject_cast<QAbstractScrollArea *>(widget))
        return area->viewport();
    return widget;
}

// A point of `widget` that no child covers, nearest its centre.
QPoint ownPoint(QWidget *widget)
{
    // Scans a grid with a 2-pixel step, inset by 2 pixels, and keeps the uncovered point with the
    // smallest Manhattan distance from the centre; on ties the first one scanned wins. For a 20×10
    // widget the centre is (9, 4), so (8, 4) wins with distance 1. If every grid point is covered,
    // the centre itself is returned.
    const QRect inner = widget->rect().adjusted(2, 2, -2, -2);
    QPoint best = inner.center();
    int bestDistance = INT_MAX;
    for (int y = inner.top(); y <= inner.bottom(); y += 2)
        for (int x = inner.left(); x <= inner.right(); x += 2) {
            const int distance = (QPoint(x, y) - inner.center()).manhattanLength();
            if (distance < bestDistance && !widget->childAt(x, y)) {
                best = QPoint(x, y);
                bestDistance = distance;
            }
        }
    return best;
}

// Points at `widget`'s own surface, not at a child of it.
void pointAtOwnSurface(QWidget *widget)
{
    pointAt(widget, ownPoint(widget));
}

// A place in the left column that carries no handler.
void pointAway()
{
    pointAt(Form2->Panel2, QPoint(170, Form2->Panel2->height() - 5));
}

void openPageOf(QWidget *widget)
{
    // Each page that contains the widget is opened.
    for (QWidget *page : {Form2->TabSheet2, Form2->TabSheet3, Form2->TabSheet4, Form2->TabSheet5})
        if (page->isAncestorOf(widget))
            Form2->openPage(page);
    // A page lays out its mock-up when first shown.
    QCoreApplication::processEvents();
}

struct Panel
{
    bool shown;
    QString heading;
    QString text;
    bool operator==(const Panel &other) const = default;
};

Panel panel()
{
    // The panel counts as shown only when the picture and heading are visible and the countdown is
    // running.
    const bool shown = Form2->Image7->isVisible() && Form2->Label2->isVisible() && Form2->Timer2->isActive();
    return {shown, Form2->Label2->text(), Form2->Label8->text()};
}

// QCOMPARE prints a mismatching Panel through this overload. QTest::toString allocates the text
// and QTest frees it.
char *toString(const Panel &p)
{
    return QTest::toString(QStringLiteral("{%1, %2, %3}").arg(p.shown ? "shown" : "clear", p.heading, p.text));
}

} // namespace

class HintsTest : public WindowSuite
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void controlHints_data();
    void controlHints();
    void image8HintsWhateverTheTips();
    void movementOverAChildShowsNothing_data();
    void movementOverAChildShowsNothing();
    void buttonEntry_data();
    void buttonEntry();
    void eachEntryCuesOnce();
    void cueOnlyButtons_data();
    void cueOnlyButtons();
    void countdownClearsThePanel();
    void eachHintRestartsTheCountdown();
    void headingPersistsAcrossHints();
    void leavingAndTheTimerLeaveTheTipsBox();

private:
    void start();
};

void HintsTest::initTestCase()
{
    loadBuiltInPictures();
    // Keep the real pointer off the window, so only the test's movements count.
    QCursor::setPos(0, 0);
}

void HintsTest::init()
{
    // The base init runs first. The labelled text table and a copy of the demo QIP folder are then
    // written before any test creates the forms.
    WindowSuite::init();
    m_env->writeLabelledTextTable();
    m_env->setSetting(QStringLiteral("Dir"), m_env->copyDemoQip());
}

void HintsTest::start()
{
    createForms();
    Form2->buildPreviewPages(); // as right after the splash is first drawn
    Form2->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form2));
    // The window learns where the pointer is from a first movement; only later ones cross controls.
    pointAway();
    // Sounds cued by the first movements are cleared, so each test compares only the cues its own
    // pointing causes.
    m_env->clearSounds();
}

void HintsTest::controlHints_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    const QList<std::pair<const char *, const char *>> hints{
        {"Edit1", "Тут отображаеться путь к главному каталогу программы QIP."},
        {"Memo1", "В этом поле отображается краткая информация о скине."},
        {"CheckBox1",
         "Программа может устанавливать скины так, что бы после установки, они прописывали себя текущими "
         "скинами программы QIP. Изменять в настройках."},
        {"Label21", "Тут отображаются советы. Их можно отключить в настройках программы."},
        {"ProgressBar1", "В этой строке отображается прогресс установки скина."},
        {"GroupBox1", "Это главное окно программы QIP."},
        {"GroupBox2", "Это окно переговоров программы QIP."},
        {"Image20", "Это окно загрузки впрограммы."},
        {"Image22", "Это высплывающее окно сообщения от пользователей."},
        {"Image24", "Это высплывающее окно сервесных сообщений."},
        {"Image26", "Это высплывающее окно сообщающее о каких либо неполадках."},
    };
    for (const auto &[name, text] : hints)
        QTest::newRow(name) << QString::fromUtf8(name) << QString::fromUtf8(text);
}

void HintsTest::controlHints()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    start();
    QWidget *hinted = surfaceOf(control(name));
    // Pointing at Image8 first fills the panel with its information text. That is the state the
    // tips-off check expects to be kept.
    pointAtOwnSurface(Form2->Image8);
    openPageOf(hinted);

    // Tips off: the panel keeps what it shows.
    pointAtOwnSurface(hinted);
    QCOMPARE(panel(), (Panel{true, Information, Image8Text}));

    m_env->setSetting(QStringLiteral("Help"));
    // Leaving and coming back makes a fresh entry; only an entry shows the control's hint once
    // tips are on.
    pointAway();
    pointAtOwnSurface(hinted);
    QCOMPARE(panel(), (Panel{true, Details, text}));
    // No cue, since the Sound setting is never set in this test.
    QCOMPARE(m_env->sounds(), QStringList());
}

void HintsTest::image8HintsWhateverTheTips()
{
    start();
    // Timer2Timer is called directly to clear the panel first, so the following check shows that
    // Image8 refills it even with tips off.
    Form2->Timer2Timer();
    pointAtOwnSurface(Form2->Image8);
    QCOMPARE(panel(), (Panel{true, Information, Image8Text}));
}

void HintsTest::movementOverAChildShowsNothing_data()
{
    QTest::addColumn<QString>("child");
    QTest::newRow("picture in the main-window mock-up") << "Image10";
    QTest::newRow("picture in the chat-window mock-up") << "Image15";
    QTest::newRow("close button in the chat-window mock-up") << "BitBtn8";
}

void HintsTest::movementOverAChildShowsNothing()
{
    QFETCH(QString, child);
    m_env->setSetting(QStringLiteral("Help"));
    start();
    QWidget *inside = control(child);
    openPageOf(inside);
    // The panel is cleared first. With tips on, pointing at the child must still leave it clear.
    Form2->Timer2Timer();

    pointAt(inside, inside->rect().center());
    QCOMPARE(panel(), (Panel{false, Details, QStringLiteral(" ")}));
}

void HintsTest::buttonEntry_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("tips");
    QTest::addColumn<bool>("sounds");
    QTest::addColumn<QString>("cue");
    QTest::addColumn<QString>("text");
    const QString deployment = SoundFolder + QStringLiteral("Deployment.wav");
    const QList<std::tuple<const char *, QString, const char *>> buttons{
        {"Button2", SoundFolder + QStringLiteral("transition.wav"), "Это кнопка запуска установки скинов."},
        {"Button3", deployment, "Это кнопка открытия окна предварительного просмотра выбранного скина."},
        {"Button4", deployment,
         "Это кнопка открывающая вкладку настроек программы. В настройках вы можете изменять такие параметры как: "
         "использование звуков, советов, авто-прописывания."},
        {"Button5", deployment, "Это кнопка открывающая файл справки программы."},
        {"Button6", deployment, "Это кнопка выводящая окно 'О программе'."},
    };
    // Five buttons times two tip settings times two sound settings make 20 rows. Button2 has its
    // own cue, and the other four share Deployment.wav.
    for (const auto &[button, cue, text] : buttons)
        for (const bool tips : {true, false})
            for (const bool sounds : {true, false})
                QTest::addRow("%s, tips %s, sounds %s", button, tips ? "on" : "off", sounds ? "on" : "off")
                    << QString::fromUtf8(button) << tips << sounds << cue << QString::fromUtf8(text);
}

void HintsTest::buttonEntry()
{
    QFETCH(QString, button);
    QFETCH(bool, tips);
    QFETCH(bool, sounds);
    QFETCH(QString, cue);
    QFETCH(QString, text);
    if (tips)
        m_env->setSetting(QStringLiteral("Help"));
    if (sounds)
        m_env->setSetting(QStringLiteral("Sound"));
    start();
    pointAtOwnSurface(Form2->Image8);

    pointAtOwnSurface(control(button));
    QCOMPARE(m_env->sounds(), sounds ? QStringList{cue} : QStringList());
    // With tips off, the button's entry leaves the Image8 information that was shown before it.
    QCOMPARE(panel(), tips ? (Panel{true, Details, text}) : (Panel{true, Information, Image8Text}));
}

void HintsTest::eachEntryCuesOnce()
{
    m_env->setSetting(QStringLiteral("Sound"));
    start();
    QWidget *button = Form2->Button3;
    pointAt(button, QPoint(10, 10));
    pointAt(button, QPoint(20, 30)); // moving within: no new entry
    pointAway();
    pointAt(button, QPoint(15, 15));
    const QString cue = SoundFolder + QStringLiteral("Deployment.wav");
    // Two entries give exactly two cues; the move inside the button between them adds none.
    QCOMPARE(m_env->sounds(), QStringList({cue, cue}));
}

void HintsTest::cueOnlyButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("switchedOn"); // shows the settings page's switch-off buttons
    for (const char *name : {"Button7", "Button9", "Button11", "Button13", "Button14", "Button15", "BitBtn8"})
        QTest::newRow(name) << QString::fromUtf8(name) << false;
    for (const char *name : {"Button8", "Button10", "Button12"})
        QTest::newRow(name) << QString::fromUtf8(name) << true;
}

void HintsTest::cueOnlyButtons()
{
    QFETCH(QString, button);
    QFETCH(bool, switchedOn);
    // The Help setting for the switched-on rows does not make these buttons show a hint. The panel
    // must still hold the Image8 text.
    m_env->setSetting(QStringLiteral("Sound"));
    if (switchedOn) {
        m_env->setSetting(QStringLiteral("Help"));
        m_env->setSetting(QStringLiteral("LoadSkinQIP"));
    }
    start();
    QWidget *target = control(button);
    pointAtOwnSurface(Form2->Image8);
    openPageOf(target);

    pointAt(target, target->rect().center());
    QCOMPARE(m_env->sounds(), QStringList{SoundFolder + QStringLiteral("Deployment.wav")});
    QCOMPARE(panel(), (Panel{true, Information, Image8Text}));
}

void HintsTest::countdownClearsThePanel()
{
    m_env->setSetting(QStringLiteral("Help"));
    start();
    // A 50 ms countdown keeps the test fast. QTRY_VERIFY then polls until the heading hides, up to
    // QTest's default timeout.
    Form2->Timer2->setInterval(50);
    pointAtOwnSurface(Form2->Edit1);
    QVERIFY(panel().shown);

    QTRY_VERIFY(!Form2->Label2->isVisible());
    QCOMPARE(panel(), (Panel{false, Details, QStringLiteral(" ")}));
    QVERIFY(!Form2->Image7->isVisible());
    QVERIFY(!Form2->Timer2->isActive());

    // Tips off: pointing at a control leaves the clear panel clear.
    m_env->removeSetting(QStringLiteral("Help"));
    pointAtOwnSurface(Form2->Memo1->viewport());
    QCOMPARE(panel(), (Panel{false, Details, QStringLiteral(" ")}));
}

void HintsTest::eachHintRestartsTheCountdown()
{
    m_env->setSetting(QStringLiteral("Help"));
    start();
    // After 1000 ms of a 2000 ms countdown, less than 1500 ms remains. A restart brings it back
    // above 1500, and the test expects a movement inside Edit1 to cause that restart.
    Form2->Timer2->setInterval(2000);
    pointAtOwnSurface(Form2->Edit1);
    QTest::qWait(1000);
    const int left = Form2->Timer2->remainingTime();
    QVERIFY2(left < 1500, qPrintable(QString::number(left)));

    pointAt(Form2->Edit1, QPoint(5, 5));
    QVERIFY2(Form2->Timer2->remainingTime() > 1500, qPrintable(QString::number(Form2->Timer2->remainingTime())));
}

void HintsTest::headingPersistsAcrossHints()
{
    start();
    pointAtOwnSurface(Form2->Image8);
    // Clearing the panel keeps the heading: the expected state is Information with a single-space
    // text and nothing shown.
    Form2->Timer2Timer();
    QCOMPARE(panel(), (Panel{false, Information, QStringLiteral(" ")}));

    Form2->showHintKeepingHeading(QStringLiteral("the last hint"));
    QCOMPARE(panel(), (Panel{true, Information, QStringLiteral("the last hint")}));

    // Pointing at Label21 with tips on switches the heading to Details. showHintKeepingHeading
    // then keeps that heading instead of restoring Information.
    m_env->setSetting(QStringLiteral("Help"));
    pointAtOwnSurface(Form2->Label21);
    QCOMPARE(panel().heading, Details);
    Form2->showHintKeepingHeading(QStringLiteral("next"));
    QCOMPARE(panel(), (Panel{true, Details, QStringLiteral("next")}));
}

void HintsTest::leavingAndTheTimerLeaveTheTipsBox()
{
    // Without the Dir setting, Label21 starts with the text "Help/0". The test then checks that
    // leaving a control and the countdown's expiry both leave that text as it was.
    m_env->removeSetting(QStringLiteral("Dir"));
    m_env->setSetting(QStringLiteral("Help"));
    start();
    QCOMPARE(Form2->Label21->text(), QStringLiteral("Help/0"));
    pointAtOwnSurface(Form2->ProgressBar1);
    pointAway();
    // Leaving ProgressBar1 does not clear its hint; the text stays until the countdown clears it.
    QCOMPARE(panel().text, QStringLiteral("В этой строке отображается прогресс установки скина."));

    Form2->Timer2->setInterval(20);
    Form2->Timer2->start();
    QTRY_VERIFY(!Form2->Timer2->isActive());
    QCOMPARE(Form2->Label21->text(), QStringLiteral("Help/0"));
}

QTEST_MAIN(HintsTest)
#include "tst_hints.moc"
