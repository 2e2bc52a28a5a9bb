// QIP found on the machine, where the user sets the root: the menus of «Задать» and of the root
// field (each way of opening them), choosing a found installation, searching again, the folder
// dialog starting at the best one and listing them in its side bar. The search runs in a home of
// the test's own (WindowSuite); its boxes are answered through the dialogs seam.

#include "tests/support/QipFixtures.h"
#include "tests/support/SkinsFixture.h"

#include "engine/Catalogue.h"
#include "platform/Paths.h"
#include "settings/SettingsKey.h"
#include "settings/TextTable.h"
#include "skins/FindQip.h"
#include "tests/support/WindowSuite.h"

#include <QFileDialog>
#include <QMenu>

using namespace qipFixtures;
using namespace skinsFixture;
using Box = ScriptedDialogs::Box;

// Tests the root menu that lists installations found on the machine, run in a home of the test's
// own made by WindowSuite. Fixtures lay out prefixes and installations, the program is started,
// and startAndWaitForSearch waits until the FoundQip child of Form2 reports a finished search.
// openMenu opens the menu from the «Задать» button or the root field by mouse, menu key or
// Shift+F10, and entries reads the texts after the menu's last separator. The tests check the
// listed installations and the folder dialog's side-bar places, the disabled entry when none is
// found, that choosing an entry leaves the same state as choosing that folder in the button's
// dialog, searching again, and the dialog's start folder.
class FindQipTest : public WindowSuite
{
    Q_OBJECT

private slots:
    void initTestCase() { loadBuiltInPictures(); }
    void init();

    void menuListsFound_data();
    void menuListsFound();
    void noneFound();
    void choosingDoesWhatTheButtonDoes_data();
    void choosingDoesWhatTheButtonDoes();
    void searchAgain();
    void dialogStartsAtBest_data();
    void dialogStartsAtBest();

private:
    // Every prefix and installation the tests lay out lies under this home.
    QString home() const { return m_env->root() + QStringLiteral("/home"); }
    QString wineQip() const { return home() + QStringLiteral("/.wine/drive_c/Program Files/QIP"); }
    QString bottlesQip() const
    {
        return home() + QStringLiteral("/.local/share/bottles/bottles/Chat/drive_c/Program Files (x86)/QIP");
    }
    void startAndWaitForSearch();
    QMenu *openMenu(const QString &how);
    QStringList entries(QMenu *menu, QList<QAction *> *actions = nullptr);
};

void FindQipTest::init()
{
    WindowSuite::init();
    m_env->writeLabelledTextTable();
}

void FindQipTest::startAndWaitForSearch()
{
    startProgram(*m_env);
    const auto *found = Form2->findChild<FoundQip *>(QStringLiteral("FoundQip"));
    QVERIFY(found);
    // QTRY_VERIFY keeps the event loop running while it polls; both flags are needed, since not
    // searching alone also holds before the search has begun.
    QTRY_VERIFY(found->searched() && !found->searching());
}

QMenu *FindQipTest::openMenu(const QString &how)
{
    // A name starting with "button" opens the button's menu, any other the root field's.
    QWidget *widget = how.startsWith(u"button") ? static_cast<QWidget *>(Form2->Button1) : Form2->Edit1;
    Form2->activateWindow();
    // Returns null, which every caller checks, if the window never becomes active.
    if (!QTest::qWaitForWindowActive(Form2))
        return nullptr;
    widget->setFocus();
    if (how.endsWith(u"mouse")) {
        // A mouse context event at (4, 4) inside the widget, its global position mapped from that
        // point.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(4, 4), widget->mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(widget, &event);
    } else if (how.endsWith(u"menu key")) {
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(2, 2), widget->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(widget, &event);
    } else {
        // Neither a mouse nor a menu-key name: a real Shift+F10 key press instead of a
        // context-menu event.
        QTest::keyClick(widget, Qt::Key_F10, Qt::ShiftModifier);
    }
    QMenu *menu = nullptr;
    // QTRY_VERIFY returns on failure, which needs a void function, hence the lambda; on time-out
    // menu stays null.
    [&] { QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget()))); }();
    return menu;
}

// The entries after the last separator (the root field's own edit actions come before it).
QStringList FindQipTest::entries(QMenu *menu, QList<QAction *> *actions)
{
    QStringList texts;
    for (QAction *action : menu->actions()) {
        if (action->isSeparator()) {
            // Each separator restarts both lists, so only what follows the last one is kept.
            texts.clear();
            if (actions)
                actions->clear();
            continue;
        }
        // A disabled entry gets " [disabled]", as in the none-found entry the tests expect.
        texts << action->text() + (action->isEnabled() ? QString() : QStringLiteral(" [disabled]"));
        if (actions)
            actions->append(action);
    }
    return texts;
}

void FindQipTest::menuListsFound_data()
{
    QTest::addColumn<QString>("how");
    for (const char *how :
         {"button mouse", "button menu key", "button Shift+F10", "field mouse", "field menu key", "field Shift+F10"})
        QTest::newRow(how) << QString::fromLatin1(how);
}

void FindQipTest::menuListsFound()
{
    QFETCH(QString, how);
    QVERIFY(makePrefix(home() + "/.wine"));
    QVERIFY(makeQip(wineQip(), Kind::WithIcq5));
    QVERIFY(makePrefix(home() + "/.local/share/bottles/bottles/Chat"));
    QVERIFY(makeQip(bottlesQip(), Kind::WithExe));
    startAndWaitForSearch();

    QMenu *menu = openMenu(how);
    QVERIFY(menu);
    QCOMPARE(menu->objectName(), u"QipRootMenu"_qs);
    QCOMPARE(entries(menu),
             (QStringList{wineQip() + " (Wine: ~/.wine)", bottlesQip() + " (Bottles: Chat)", u"Искать QIP снова"_qs}));
    if (how.startsWith(u"field"))
        QVERIFY2(menu->actions().size() > 4, "the field's own edit actions come first");
    menu->close();

    // The folder dialog, where it is Qt's own, offers them in its side bar.
    const auto dialog = platform::makeFolderDialog(u"x"_qs, QString());
    const QList<QUrl> places = dialog->sidebarUrls();
    QVERIFY(places.contains(QUrl::fromLocalFile(wineQip())));
    QVERIFY(places.contains(QUrl::fromLocalFile(bottlesQip())));
}

void FindQipTest::noneFound()
{
    QVERIFY(makePrefix(home() + "/.wine"));
    QVERIFY(makeQip(wineQip(), Kind::Decoy));
    startAndWaitForSearch();
    QMenu *menu = openMenu(u"button mouse"_qs);
    QVERIFY(menu);
    QCOMPARE(entries(menu), (QStringList{u"QIP не найден [disabled]"_qs, u"Искать QIP снова"_qs}));
    menu->close();
}

void FindQipTest::choosingDoesWhatTheButtonDoes_data()
{
    QTest::addColumn<bool>("changing");
    QTest::newRow("first root") << false;
    QTest::newRow("a change") << true;
}

// A found installation chosen from the menu leaves what «Задать» leaves with that folder chosen
// in its dialog: settings, text table, staging folder, catalogue, tip, cue and message.
void FindQipTest::choosingDoesWhatTheButtonDoes()
{
    QFETCH(bool, changing);
    QVERIFY(makePrefix(home() + "/.wine"));
    copyDemoQipTo(wineQip());
    // Removed so that finding it again shows the choice made it.
    QDir(wineQip() + Staging).removeRecursively();
    if (changing)
        m_env->setSetting(SettingsValue::Dir, m_env->copyDemoQip(u"Old"_qs));
    startAndWaitForSearch();

    struct Outcome
    {
        QStringList boxes, sounds, catalogue;
        QString field, tip, dirQip;
        bool staging;
    };
    // Collected once after the menu choice and once after the button, from the same start, so the
    // two can be compared field by field.
    const auto outcome = [&] {
        return Outcome{m_env->dialogs().texts(),
                       m_env->sounds(),
                       engine::usableSkinPackages(wineQip()),
                       Form2->Edit1->text(),
                       Form2->Label21->text(),
                       TextTable().text(u"Option"_qs, u"Dir QIP"_qs),
                       QFileInfo(wineQip() + Staging).isDir()};
    };

    QList<QAction *> actions;
    QMenu *menu = openMenu(u"field mouse"_qs);
    QVERIFY(menu);
    // Called only to fill actions; with one installation laid out, the first action chooses it.
    entries(menu, &actions);
    // Clears earlier sounds, so only what the choice plays is recorded.
    m_env->clearSounds();
    actions.first()->trigger();
    menu->close();
    const Outcome chosen = outcome();
    QCOMPARE(SettingsKey().read(SettingsValue::Dir), wineQip());

    // The same through «Задать», from the same start.
    destroyForms();
    QVERIFY(QDir(wineQip() + Staging).removeRecursively());
    m_env->removeSetting(SettingsValue::SkinName);
    if (changing)
        m_env->setSetting(SettingsValue::Dir, m_env->root() + u"/Old"_qs);
    else
        m_env->removeSetting(SettingsValue::Dir);
    startProgram(*m_env);
    // Queued before the click, so the dialog the click opens is answered with this folder.
    m_env->dialogs().answerFolder(wineQip());
    QTest::mouseClick(Form2->Button1, Qt::LeftButton);
    const Outcome button = outcome();

    QCOMPARE(chosen.boxes, QStringList(button.boxes.mid(1))); // the button's folder dialog first
    QCOMPARE(chosen.sounds, QStringList(button.sounds.mid(1))); // and its click
    QCOMPARE(chosen.field, button.field);
    QCOMPARE(chosen.tip, button.tip);
    QCOMPARE(chosen.dirQip, wineQip());
    QCOMPARE(chosen.dirQip, button.dirQip);
    QVERIFY(chosen.staging);
    QCOMPARE(chosen.catalogue, button.catalogue);
    // The box holds one item per usable package.
    QCOMPARE(Form2->ComboBox1->count(), int(button.catalogue.size()));
}

void FindQipTest::searchAgain()
{
    // Searched before the installation exists, so the first menu shows none found.
    startAndWaitForSearch();
    QVERIFY(makePrefix(home() + "/.wine"));
    QVERIFY(makeQip(wineQip(), Kind::WithIcq5));
    QList<QAction *> actions;
    QMenu *menu = openMenu(u"field Shift+F10"_qs);
    QVERIFY(menu);
    QCOMPARE(entries(menu, &actions), (QStringList{u"QIP не найден [disabled]"_qs, u"Искать QIP снова"_qs}));
    // The last action is the search-again entry.
    actions.last()->trigger();
    menu->close();
    const auto *found = Form2->findChild<FoundQip *>(QStringLiteral("FoundQip"));
    QTRY_VERIFY(!found->searching());
    menu = openMenu(u"button mouse"_qs);
    QVERIFY(menu);
    QCOMPARE(entries(menu), (QStringList{wineQip() + " (Wine: ~/.wine)", u"Искать QIP снова"_qs}));
    menu->close();
}

void FindQipTest::dialogStartsAtBest_data()
{
    QTest::addColumn<bool>("usualFolder"); // c:\Program Files\QIP exists
    QTest::newRow("usual folder missing: the best found") << false;
    QTest::newRow("usual folder there: it") << true;
}

void FindQipTest::dialogStartsAtBest()
{
    QFETCH(bool, usualFolder);
    if (usualFolder)
        QVERIFY(QDir().mkpath(m_env->winePrefix() + "/drive_c/Program Files/QIP"));
    QVERIFY(makePrefix(home() + "/.wine"));
    QVERIFY(makeQip(wineQip(), Kind::WithIcq5));
    QVERIFY(makePrefix(home() + "/.wine-old"));
    const QString named = home() + "/.wine-old/drive_c/Chat/Old/Program/QIP";
    QVERIFY(makeQip(named, Kind::WithIcq5));
    // Gives the second installation an uninstall entry holding its Windows path, which the search
    // reads from the prefix's registry file.
    QVERIFY(addUninstallEntry(home() + "/.wine-old/system.reg", "QIP",
                              {{"DisplayName", "QIP"}, {"InstallLocation", "C:\\Chat\\Old\\Program\\QIP"}}));
    startAndWaitForSearch();

    // The dialog is cancelled; only the folder it was opened at matters here.
    m_env->dialogs().answerFolder(std::nullopt);
    QTest::mouseClick(Form2->Button1, Qt::LeftButton);
    const QList<Box> boxes = m_env->dialogs().boxes();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].kind, Box::Folder);
    // With the usual folder present the dialog starts there, as a native path; otherwise at the
    // canonical path of the installation named in the registry.
    QCOMPARE(boxes[0].startFolder,
             usualFolder ? platform::nativePath(u"c:\\Program Files\\QIP"_qs) : QFileInfo(named).canonicalFilePath());
}

QTEST_MAIN(FindQipTest)
#include "tst_findqip.moc"
