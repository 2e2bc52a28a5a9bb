// The settings page's three switches: tips, sounds and automatic activation.

#include "app/Forms.h"
#include "app/Unit2.h"
#include "platform/Registry.h"
#include "tests/support/FileChecks.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WindowSuite.h"

#include <QCursor>
#include <QTest>
#include <memory>

namespace {

// Looks a push button up among Form2's children by object name, so data rows can name buttons as
// strings. A missing name ends the whole run through qFatal instead of handing a null button to a
// click.
QPushButton *button(const QString &name)
{
    QPushButton *found = Form2->findChild<QPushButton *>(name);
    if (!found)
        qFatal("no button %s", qPrintable(name));
    return found;
}

// The visible button of each pair, in page order.
QStringList shownSwitches()
{
    // Buttons are checked in the order of the list below, so callers must compare against lists in
    // that same order. When one button of each pair is visible, the result holds three names.
    QStringList names;
    for (QPushButton *b :
         {Form2->Button7, Form2->Button8, Form2->Button9, Form2->Button10, Form2->Button11, Form2->Button12})
        if (b->isVisible())
            names << b->objectName();
    return names;
}

// Builds the forms afresh, shows Form2 and waits until it is exposed so that clicks reach it. It
// then clicks Button4 and checks that TabSheet2 is the current page. A failed check here returns
// only from this helper; the calling test goes on with the failure recorded.
void startOnSettingsPage()
{
    createForms();
    Form2->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form2));
    QTest::mouseClick(Form2->Button4, Qt::LeftButton);
    QCOMPARE(Form2->PageControl1->currentWidget(), Form2->TabSheet2);
}

} // namespace

class SettingsPageTest : public WindowSuite
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void switches_data();
    void switches();
    void switchesLastAcrossARestart();
    void soundSwitchTakesEffectAtTheNextCue();
    void failedWriteLeavesThePair_data();
    void failedWriteLeavesThePair();
};

void SettingsPageTest::initTestCase()
{
    // Runs once before the first test function, not before each data row.
    loadBuiltInPictures();
    // A button that appears under the pointer is entered and sounds its cue: keep the pointer away.
    QCursor::setPos(0, 0);
}

void SettingsPageTest::init()
{
    // Runs before every test function and every data row. It runs the base suite's setup, writes
    // the labelled text table and sets Dir to what copyDemoQip returns, so each row starts from
    // the same stored settings.
    WindowSuite::init();
    m_env->writeLabelledTextTable();
    m_env->setSetting(QStringLiteral("Dir"), m_env->copyDemoQip());
}

void SettingsPageTest::switches_data()
{
    // Each row gives the switch-on button, its switch-off partner, the stored value they write and
    // whether CheckBox1 follows it. The two "deleted outside" rows repeat tips and activation with
    // the value removed between the two clicks.
    QTest::addColumn<QString>("on");
    QTest::addColumn<QString>("off");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("mirrored"); // CheckBox1 follows the value
    QTest::addColumn<bool>("goneBefore"); // the value is deleted from outside before switching off

    QTest::newRow("tips") << "Button7"
                          << "Button8"
                          << "Help" << false << false;
    QTest::newRow("sounds") << "Button9"
                            << "Button10"
                            << "Sound" << false << false;
    QTest::newRow("activation") << "Button11"
                                << "Button12"
                                << "LoadSkinQIP" << true << false;
    QTest::newRow("tips deleted outside") << "Button7"
                                          << "Button8"
                                          << "Help" << false << true;
    QTest::newRow("activation deleted outside") << "Button11"
                                                << "Button12"
                                                << "LoadSkinQIP" << true << true;
}

void SettingsPageTest::switches()
{
    QFETCH(QString, on);
    QFETCH(QString, off);
    QFETCH(QString, value);
    QFETCH(bool, mirrored);
    QFETCH(bool, goneBefore);
    startOnSettingsPage();
    // designed is the page with every switch off; switched swaps the clicked on-button for its
    // partner. For example, on = Button9 and off = Button10 gives Button7, Button10, Button11.
    const QStringList designed{QStringLiteral("Button7"), QStringLiteral("Button9"), QStringLiteral("Button11")};
    QStringList switched = designed;
    switched.replace(designed.indexOf(on), off);
    const QString hint = Form2->Label8->text();
    // A tip on show (that of a choice, say) stays through both switchings.
    const QString tip = QStringLiteral("a tip on show");
    Form2->Label21->setText(tip);
    // Sounds recorded while the page opened are dropped, so the empty check at the end covers only
    // the two switch clicks.
    m_env->clearSounds();

    QTest::mouseClick(button(on), Qt::LeftButton);
    // Switching on stores the text "yes". CheckBox1 is checked only in the activation rows and
    // stays disabled in every row, so it shows the value without acting as a control.
    QCOMPARE(m_env->setting(value), QStringLiteral("yes"));
    QCOMPARE(shownSwitches(), switched);
    QCOMPARE(Form2->CheckBox1->isChecked(), mirrored);
    QVERIFY(!Form2->CheckBox1->isEnabled());

    // Switching off must cope with a value that is already gone: it still ends with no value, the
    // designed buttons and no message box.
    if (goneBefore)
        m_env->removeSetting(value);
    QTest::mouseClick(button(off), Qt::LeftButton);
    QVERIFY(!m_env->hasSetting(value));
    QCOMPARE(shownSwitches(), designed);
    QVERIFY(!Form2->CheckBox1->isChecked());

    // The switches play nothing, write no hint or tip and report nothing.
    QCOMPARE(m_env->sounds(), QStringList());
    QCOMPARE(Form2->Label8->text(), hint);
    QCOMPARE(Form2->Label21->text(), tip);
    QCOMPARE(m_env->dialogs().boxes().size(), 0);
}

void SettingsPageTest::switchesLastAcrossARestart()
{
    startOnSettingsPage();
    // All three switches are turned on, then the forms are destroyed so the next
    // startOnSettingsPage reads only what was stored.
    for (QPushButton *on : {Form2->Button7, Form2->Button9, Form2->Button11})
        QTest::mouseClick(on, Qt::LeftButton);
    destroyForms();

    startOnSettingsPage();
    QCOMPARE(shownSwitches(), QStringList({"Button8", "Button10", "Button12"}));
    QVERIFY(Form2->CheckBox1->isChecked());
    // With tips on, the hint text includes a "(2)" that it lacks once tips are off again.
    QCOMPARE(Form2->Label8->text(), QStringLiteral("Help/1(2)(choice)"));
    for (QPushButton *off : {Form2->Button8, Form2->Button10, Form2->Button12})
        QTest::mouseClick(off, Qt::LeftButton);
    destroyForms();

    startOnSettingsPage();
    QCOMPARE(shownSwitches(), QStringList({"Button7", "Button9", "Button11"}));
    QVERIFY(!Form2->CheckBox1->isChecked());
    QCOMPARE(Form2->Label8->text(), QStringLiteral("Help/1(choice)"));
}

void SettingsPageTest::soundSwitchTakesEffectAtTheNextCue()
{
    startOnSettingsPage();
    m_env->clearSounds();
    // Button9 turns sounds on. The Button4 click after it is the cue that must now play, since the
    // switch click itself plays nothing.
    QTest::mouseClick(Form2->Button9, Qt::LeftButton);
    QTest::mouseClick(Form2->Button4, Qt::LeftButton);
    QCOMPARE(m_env->sounds(),
             QStringList{QStringLiteral("C:\\Program Files\\veldrake\\Lumeno\\Data\\Sound\\click.wav")});

    m_env->clearSounds();
    // After Button10, the same Button4 click records no sound.
    QTest::mouseClick(Form2->Button10, Qt::LeftButton);
    QTest::mouseClick(Form2->Button4, Qt::LeftButton);
    QCOMPARE(m_env->sounds(), QStringList());
}

void SettingsPageTest::failedWriteLeavesThePair_data()
{
    QTest::addColumn<QString>("on");
    QTest::addColumn<QString>("value");
    QTest::newRow("tips") << "Button7"
                          << "Help";
    QTest::newRow("sounds") << "Button9"
                            << "Sound";
    QTest::newRow("activation") << "Button11"
                                << "LoadSkinQIP";
}

void SettingsPageTest::failedWriteLeavesThePair()
{
    QFETCH(QString, on);
    QFETCH(QString, value);
    // A store whose folder is a plain file can be neither read nor written.
    writeFile(m_env->root() + QStringLiteral("/afile"), "not a folder");
    // Points the settings store at a file inside that plain file before the forms start, so every
    // read and write of the store fails.
    platform::Registry::setStoreFile(m_env->root() + QStringLiteral("/afile/settings.ini"));
    startOnSettingsPage();
    // Dialogs raised while the forms started are dropped, so the comparison sees only what the
    // click raises.
    m_env->dialogs().clear();

    QTest::mouseClick(button(on), Qt::LeftButton);
    // The click raises exactly one exception box naming the value. The page keeps every switch off
    // and CheckBox1 unchecked.
    QCOMPARE(m_env->dialogs().texts(ScriptedDialogs::Box::Exception),
             QStringList{QStringLiteral("Failed to set data for '%1'").arg(value)});
    QCOMPARE(shownSwitches(), QStringList({"Button7", "Button9", "Button11"}));
    QVERIFY(!Form2->CheckBox1->isChecked());
}

QTEST_MAIN(SettingsPageTest)
#include "tst_settingspage.moc"
