// Opening the settings page and closing any page of the main window.

#include "app/Forms.h"
#include "app/Unit2.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WindowSuite.h"

#include <QCursor>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

// Searches all of Form2's descendants by object name, and yields null when no widget has that
// name.
QWidget *page(const QString &name)
{
    return Form2->findChild<QWidget *>(name);
}

// The open pages, in the order their tabs stand in the strip.
QStringList openPages()
{
    // count() includes closed pages too (pageOrderAndCaptions sees all five), so a page counts as
    // open only while its tab is visible; index order is strip order.
    QStringList names;
    for (int i = 0; i < Form2->PageControl1->count(); ++i)
        if (Form2->PageControl1->isTabVisible(i))
            names << Form2->PageControl1->widget(i)->objectName();
    return names;
}

QString activePage()
{
    // Needs a current page; in every case here TabSheet1 stays open, so there always is one.
    return Form2->PageControl1->currentWidget()->objectName();
}

} // namespace

// Each case creates the forms itself, after init, so it can change settings such as Sound before
// Form2 is built.
class PagesTest : public WindowSuite
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void pageOrderAndCaptions();
    void settingsPageOpensOnce_data();
    void settingsPageOpensOnce();
    void closingActivatesThePageAtItsPosition_data();
    void closingActivatesThePageAtItsPosition();
    void closingLeavesEverythingElse();
    void tabClickActivatesAnOpenPage();
};

void PagesTest::initTestCase()
{
    // Loaded once for the whole run, before any case creates forms.
    loadBuiltInPictures();
    // A button that appears under the pointer is entered and sounds its cue: keep the pointer away.
    QCursor::setPos(0, 0);
}

void PagesTest::init()
{
    WindowSuite::init();
    m_env->writeLabelledTextTable();
    m_env->setSetting(QStringLiteral("Dir"), m_env->copyDemoQip());
}

void PagesTest::pageOrderAndCaptions()
{
    createForms();
    QStringList pages, captions;
    for (int i = 0; i < Form2->PageControl1->count(); ++i) {
        pages << Form2->PageControl1->widget(i)->objectName();
        captions << Form2->PageControl1->tabText(i);
    }
    // Position, not the number in the name, decides order: TabSheet2, the settings page, stands
    // last.
    QCOMPARE(pages, QStringList({"TabSheet1", "TabSheet3", "TabSheet4", "TabSheet5", "TabSheet2"}));
    QCOMPARE(
        captions,
        QStringList({"Главное меню", "Главное окно QIP", "Окно переговоров QIP", "Остальные окна QIP", "Настройка"}));
    QCOMPARE(Form2->PageControl1->tabPosition(), QTabWidget::North);
}

void PagesTest::settingsPageOpensOnce_data()
{
    QTest::addColumn<bool>("soundOn");
    QTest::addColumn<QStringList>("sounds");
    // Compared verbatim with the paths the environment records, so the exact string matters.
    const QString click = QStringLiteral("C:\\Program Files\\veldrake\\Lumeno\\Data\\Sound\\click.wav");
    // Two clicks give two cues with sound on, even though the second click opens nothing new.
    QTest::newRow("sounds on") << true << QStringList{click, click};
    QTest::newRow("sounds off") << false << QStringList{};
}

void PagesTest::settingsPageOpensOnce()
{
    QFETCH(bool, soundOn);
    QFETCH(QStringList, sounds);
    // Setting Sound with no value turns sounds on; the "sounds off" row leaves it unset.
    if (soundOn)
        m_env->setSetting(QStringLiteral("Sound"));
    createForms();
    Form2->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form2));
    // Drops any cues from start-up, so only the clicks below count.
    m_env->clearSounds();

    QTest::mouseClick(Form2->Button4, Qt::LeftButton);
    QTest::mouseClick(Form2->Button4, Qt::LeftButton);
    // Clicking twice still leaves a single settings tab after TabSheet1, and it is the active one.
    QCOMPARE(openPages(), QStringList({"TabSheet1", "TabSheet2"}));
    QCOMPARE(activePage(), QStringLiteral("TabSheet2"));
    QCOMPARE(m_env->sounds(), sounds);

    QTest::mouseClick(Form2->Button15, Qt::LeftButton);
    QCOMPARE(openPages(), QStringList({"TabSheet1"}));
    QCOMPARE(activePage(), QStringLiteral("TabSheet1"));
    QCOMPARE(m_env->sounds(), sounds); // closing is silent
}

void PagesTest::closingActivatesThePageAtItsPosition_data()
{
    QTest::addColumn<QStringList>("opened"); // in the order they are opened; the last is active
    QTest::addColumn<QString>("closeButton");
    QTest::addColumn<QStringList>("openAfter");
    QTest::addColumn<QString>("activeAfter");

    // Each row closes a page and expects the page that moves into its position to become active,
    // or the one before it when it was last. For example, strip TabSheet1, TabSheet3, TabSheet2,
    // then closing TabSheet3 activates TabSheet2.
    QTest::newRow("preview before settings")
        << QStringList{"TabSheet2", "TabSheet3"} << "Button14" << QStringList{"TabSheet1", "TabSheet2"} << "TabSheet2";
    QTest::newRow("settings, the last tab")
        << QStringList{"TabSheet3", "TabSheet2"} << "Button15" << QStringList{"TabSheet1", "TabSheet3"} << "TabSheet3";
    QTest::newRow("settings alone") << QStringList{"TabSheet2"} << "Button15" << QStringList{"TabSheet1"}
                                    << "TabSheet1";
    // Opened in the order 3, 5, 4 but standing as 1, 3, 4, 5; closing TabSheet4 leaves 1, 3, 5 and
    // TabSheet5, which took its position, active.
    QTest::newRow("chat preview in the middle") << QStringList{"TabSheet3", "TabSheet5", "TabSheet4"} << "BitBtn8"
                                                << QStringList{"TabSheet1", "TabSheet3", "TabSheet5"} << "TabSheet5";
    QTest::newRow("other windows, the last tab")
        << QStringList{"TabSheet4", "TabSheet5"} << "Button13" << QStringList{"TabSheet1", "TabSheet4"} << "TabSheet4";
    QTest::newRow("main-window preview alone")
        << QStringList{"TabSheet3"} << "Button14" << QStringList{"TabSheet1"} << "TabSheet1";
}

void PagesTest::closingActivatesThePageAtItsPosition()
{
    QFETCH(QStringList, opened);
    QFETCH(QString, closeButton);
    QFETCH(QStringList, openAfter);
    QFETCH(QString, activeAfter);

    createForms();
    Form2->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form2));
    for (const QString &name : opened)
        Form2->openPage(page(name));
    QCOMPARE(activePage(), opened.last());

    // The close button is found by object name; a row naming a widget that is not a QPushButton
    // would pass null.
    QTest::mouseClick(Form2->findChild<QPushButton *>(closeButton), Qt::LeftButton);
    QCOMPARE(openPages(), openAfter);
    QCOMPARE(activePage(), activeAfter);
}

void PagesTest::closingLeavesEverythingElse()
{
    // Sounds on, so the case can show that closing the page plays no cue.
    m_env->setSetting(QStringLiteral("Sound"));
    createForms();
    Form2->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form2));
    QTest::mouseClick(Form2->Button4, Qt::LeftButton);
    QTest::mouseClick(Form2->Button7, Qt::LeftButton); // tips on: the pair swaps
    Form2->Label21->setText(QStringLiteral("a tip"));
    // Saved so the case can check that closing the page leaves this label's text alone.
    const QString hint = Form2->Label8->text();
    m_env->clearSounds();

    QTest::mouseClick(Form2->Button15, Qt::LeftButton);
    QCOMPARE(m_env->sounds(), QStringList());
    // Closing the settings page must not touch the hint, Label2, Timer2 or the tip text.
    QCOMPARE(Form2->Label8->text(), hint);
    QVERIFY(Form2->Label2->isVisible());
    QVERIFY(Form2->Timer2->isActive());
    QCOMPARE(Form2->Label21->text(), QStringLiteral("a tip"));

    // Opened again, the page shows what it showed when it was closed.
    QTest::mouseClick(Form2->Button4, Qt::LeftButton);
    // The Button7/Button8 swap made before the close is still in place when the page opens again.
    QVERIFY(Form2->Button8->isVisible());
    QVERIFY(!Form2->Button7->isVisible());
}

void PagesTest::tabClickActivatesAnOpenPage()
{
    createForms();
    Form2->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form2));
    Form2->openPage(Form2->TabSheet3);
    // Opening settings last makes it active, so the tab click below has to switch pages.
    Form2->openPage(Form2->TabSheet2);

    QTabBar *tabs = Form2->PageControl1->tabBar();
    const int preview = Form2->PageControl1->indexOf(Form2->TabSheet3);
    // Clicks the centre of the preview's tab, found by its current index in the strip.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(preview).center());
    QCOMPARE(activePage(), QStringLiteral("TabSheet3"));
    // Activating a page by its tab leaves the tabs' order unchanged.
    QCOMPARE(openPages(), QStringList({"TabSheet1", "TabSheet3", "TabSheet2"}));
}

QTEST_MAIN(PagesTest)
#include "tst_pages.moc"
