// Installing a skin with "Установить": the four reported copies and the tree they leave, QIP's
// current.cfg, the progress display and the hints, and the names and files that stop it.

#include "tests/support/SkinsFixture.h"

#include "settings/DataPaths.h"
#include "settings/SettingsKey.h"
#include "tests/support/WindowSuite.h"

#include <QStringEncoder>
#include <QTimer>
#include <memory>
#include <utility>

using namespace skinsFixture;
using Box = ScriptedDialogs::Box;

namespace {

// Every message is compared letter for letter, so a change to the program's wording must be made
// here too.
const QString BaseImagesDone = QStringLiteral("Основные изображения УСТАНОВЛЕННЫ");
const QString BaseImagesFailed = QStringLiteral(
    "При установке основных изображений произошла ошибка.\nВозможно остальные изображения не установленны.");
const QString AnimatedDone = QStringLiteral("Анимированные смайлы УСТАНОВЛЕННЫ");
const QString AnimatedFailed
    = QStringLiteral("При установке анимированных смайлов произошла ошика.\nВозможно смайлы не установленны!");
const QString StaticDone = QStringLiteral("Смайлы УСТАНОВЛЕННЫ");
const QString StaticFailed = QStringLiteral("При установке смайлов произошла ошика.\nВозможно смайлы не установленны!");
// The progress group's title while the copies run.
const QString Started = QStringLiteral("Запущен процесс установки скина");
// The progress group's title as the last box opens.
const QString Finishing = QStringLiteral("Завершение процесса установки");

QString packageDone(const QString &skin)
{
    // The last of the four boxes after a successful installation.
    return QStringLiteral("Установка скина ") + skin + QStringLiteral(" прошла УСПЕШНО");
}

QString packageFailed(const QString &skin)
{
    // Shown when the name fits the rules but no package folder of that name exists.
    return QStringLiteral("При установке скина ") + skin
        + QStringLiteral(" произошла ошибка.\nВозможно скин не установленн.\n\nПроверте правильность имя папки скина.\n"
                         "Подробнее об установке скинов, вы можете прочитать в справке программы.");
}

QStringList allDone(const QString &skin)
{
    // The four boxes in the order they open: base images, animated smilies, static smilies, then
    // the package.
    return {BaseImagesDone, AnimatedDone, StaticDone, packageDone(skin)};
}

QByteArray ansi(const QString &text)
{
    // current.cfg is expected as Windows-1251 bytes, so a Cyrillic name gives bytes other than
    // UTF-8.
    return QStringEncoder("windows-1251").encode(text);
}

// The progress display as one box of the installation found it.
struct Progress
{
    // The progress group's title.
    QString status;
    // The progress bar's value.
    int value;
    // The hint label's text.
    QString hint;
    // Whether the hint panel's picture is visible within the main window.
    bool panelShown;
    // Whether the hint's countdown timer is running.
    bool countdown;
};

} // namespace

// Each test starts from a fresh demo root copy, installs through the "Установить" button, and
// checks the boxes, files and display.
class InstallTest : public WindowSuite
{
    Q_OBJECT

private slots:
    // Runs once before all tests.
    void initTestCase() { loadBuiltInPictures(); }
    void init();

    void installChosenSkin_data();
    void installChosenSkin();
    void missingSources_data();
    void missingSources();
    void currentCfgFromRecordOrName_data();
    void currentCfgFromRecordOrName();
    void currentCfgCannotBeWritten_data();
    void currentCfgCannotBeWritten();
    void refusedNames_data();
    void refusedNames();
    void installTwiceOverwrites();
    void typedNameInstalls_data();
    void typedNameInstalls();
    void hintTimerMayFireBehindTheBoxes();
    void tenThousandFilePackage();

private:
    // The demo root set and `skin` chosen through the window; what that showed and played is forgotten.
    void startAndChoose(const QString &skin);
    // A later start with the demo root and `skin` stored: the name is restored, nothing is chosen.
    void startAfterRestart(const QString &skin);
    // Records one Progress for each box the installation opens, taken while that box is open.
    void watchProgress();
    void clickInstall() { QTest::mouseClick(Form2->Button2, Qt::LeftButton); }
    // The path of the installed skin's folder, under the root's Skins folder.
    QString installed(const QString &skin) const { return skinsOf(m_root) + QLatin1Char('/') + skin; }
    // What a complete installation of the package puts into the skin folder.
    QStringList expectedSkinFiles(const QString &skin, bool withBaseImages) const;

    QString m_root;
    QList<Progress> m_progress;
};

void InstallTest::init()
{
    WindowSuite::init();
    m_env->writeLabelledTextTable();
    m_root = m_env->copyDemoQip();
    // The snapshots are cleared, because each data row runs as a new test and would otherwise add
    // to the last row's list.
    m_progress.clear();
}

void InstallTest::startAndChoose(const QString &skin)
{
    startProgram(*m_env);
    setRoot(*m_env, m_root);
    // An empty name picks nothing, so the program starts with no choice made in this run.
    if (!skin.isEmpty())
        pick(skin);
    // Picking must raise no exception box. Whatever it did show or play is then forgotten.
    QCOMPARE(m_env->dialogs().texts(Box::Exception), QStringList());
    m_env->dialogs().clear();
    m_env->clearSounds();
}

void InstallTest::startAfterRestart(const QString &skin)
{
    // The root and the name are stored before the start, as an earlier run would leave them.
    m_env->setSetting(SettingsValue::Dir, m_root);
    m_env->setSetting(SettingsValue::SkinName, skin);
    startProgram(*m_env);
    QCOMPARE(Form2->ComboBox1->currentText(), skin);
    // The empty memo shows nothing was chosen in this run, only the name restored.
    QCOMPARE(memoLines(Form2->Memo2), QStringList());
}

void InstallTest::watchProgress()
{
    // The callback runs as each box opens, so it sees the display in the middle of the
    // installation.
    m_env->dialogs().setOnBox([this](const Box &) {
        m_progress.append({Form2->GroupBox9->title(), Form2->ProgressBar1->value(), Form2->Label8->text(),
                           Form2->Image7->isVisibleTo(Form2), Form2->Timer2->isActive()});
    });
}

QStringList InstallTest::expectedSkinFiles(const QString &skin, bool withBaseImages) const
{
    // Only the package's top-level files count. Its sub-folders are not installed.
    QStringList files = namesIn(packageOf(m_root, skin), QDir::Files);
    if (withBaseImages)
        files += namesIn(m_env->dataFolder() + QStringLiteral("/res"), QDir::Files);
    files << QStringLiteral("Smilies");
    // A package file named like a base image, such as clbg.bmp, counts once.
    files.removeDuplicates();
    return sorted(files);
}

void InstallTest::installChosenSkin_data()
{
    QTest::addColumn<QString>("skin");
    QTest::addColumn<bool>("activation");
    QTest::addColumn<bool>("sound");

    QTest::newRow("Aurora, activation off") << "Aurora.VX" << false << true;
    QTest::newRow("Lagoon, activation on") << "Lagoon.VX" << true << true;
    QTest::newRow("Ember, activation on, sounds off") << "Ember.VX" << true << false;
}

void InstallTest::installChosenSkin()
{
    QFETCH(QString, skin);
    QFETCH(bool, activation);
    QFETCH(bool, sound);
    if (activation)
        m_env->setSetting(SettingsValue::LoadSkinQIP);
    if (sound)
        m_env->setSetting(SettingsValue::Sound);
    // An earlier current.cfg with CRLF line ends. With activation off it must stay byte for byte.
    const QByteArray earlierCfg = "Earlier.VX\r\n1\r\n";
    writeFile(skinsOf(m_root) + QStringLiteral("/current.cfg"), earlierCfg);
    startAndChoose(skin);
    // Calling the timer's handler ends the start-up hint now, so the panel is clear before the
    // click.
    Form2->Timer2Timer(); // the start-up hint has run out: the panel is clear
    watchProgress();
    // The heading is kept, to show afterwards that installing leaves it as it was.
    const QString heading = Form2->Label2->text();

    clickInstall();

    QCOMPARE(m_env->dialogs().texts(), allDone(skin));
    // All four are message boxes, none is an exception.
    QCOMPARE(m_env->dialogs().texts(Box::Message).size(), 4);
    // Only the click sound plays, and only when sounds are on.
    QCOMPARE(m_env->sounds(), sound ? QStringList{DataPath::Click} : QStringList());
    // With activation on, the file becomes the skin name, CRLF, "1", CRLF, in Windows-1251.
    // Otherwise the earlier file is left untouched.
    QCOMPARE(contentsOf(skinsOf(m_root) + QStringLiteral("/current.cfg")),
             activation ? ansi(skin + QStringLiteral("\r\n1\r\n")) : earlierCfg);

    // The tree: base images and the package's top-level files, the stock smilies, no sub-folder of the package.
    QCOMPARE(sorted(namesIn(installed(skin))), expectedSkinFiles(skin, true));
    QCOMPARE(namesIn(installed(skin) + QStringLiteral("/Smilies")),
             (QStringList{QStringLiteral("Animated"), QStringLiteral("Static")}));
    // The stock smilies come from the ICQ5 skin under the root.
    QCOMPARE(namesIn(installed(skin) + QStringLiteral("/Smilies/Animated")),
             namesIn(skinsOf(m_root) + QStringLiteral("/ICQ5/Smilies/Animated")));
    QCOMPARE(namesIn(installed(skin) + QStringLiteral("/Smilies/Static")),
             namesIn(skinsOf(m_root) + QStringLiteral("/ICQ5/Smilies/Static")));
    // A package file named like a base image replaces it.
    const QByteArray packageClbg = contentsOf(packageOf(m_root, skin) + QStringLiteral("/clbg.bmp"));
    // The two files differ, so the next check shows the package's file wins.
    QVERIFY(packageClbg != contentsOf(m_env->dataFolder() + QStringLiteral("/res/clbg.bmp")));
    QCOMPARE(contentsOf(installed(skin) + QStringLiteral("/clbg.bmp")), packageClbg);
    // menubg.bmp comes from the base images.
    QCOMPARE(contentsOf(installed(skin) + QStringLiteral("/menubg.bmp")),
             contentsOf(m_env->dataFolder() + QStringLiteral("/res/menubg.bmp")));
    QCOMPARE(contentsOf(installed(skin) + QStringLiteral("/Smilies/Animated/wink.gif")),
             contentsOf(skinsOf(m_root) + QStringLiteral("/ICQ5/Smilies/Animated/wink.gif")));
    QVERIFY(QFileInfo::exists(packageOf(m_root, skin) + QStringLiteral("/clbg.bmp"))); // copied, not moved

    // Progress while the boxes are open, and the display once it is over.
    QCOMPARE(m_progress.size(), 4);
    // The first three snapshots are taken while the copies run: title Started, value 10 and hint
    // Help/3.
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(m_progress.at(i).status, Started);
        QCOMPARE(m_progress.at(i).value, 10);
        QCOMPARE(m_progress.at(i).hint, QStringLiteral("Help/3"));
        // Only the text changes at the start: the panel stays clear and no countdown runs.
        QVERIFY(!m_progress.at(i).panelShown);
        QVERIFY(!m_progress.at(i).countdown);
    }
    QCOMPARE(m_progress.at(3).status, Finishing);
    QCOMPARE(m_progress.at(3).value, 100);
    // Afterwards the title and bar are reset, the closing hint shows, and its countdown runs
    // again.
    QCOMPARE(Form2->GroupBox9->title(), QString());
    QCOMPARE(Form2->ProgressBar1->value(), 0);
    QCOMPARE(Form2->Label8->text(), QStringLiteral("Help/4"));
    QCOMPARE(Form2->Label2->text(), heading);
    QVERIFY(Form2->Label2->isVisibleTo(Form2));
    QVERIFY(Form2->Image7->isVisibleTo(Form2));
    QVERIFY(Form2->Timer2->isActive());
    // Nothing of the choice changes: the same skin can be installed again at once.
    QCOMPARE(Form2->ComboBox1->currentText(), skin);
    QCOMPARE(m_env->setting(SettingsValue::SkinName), skin);
    // The button stays enabled, so the same skin can be installed again.
    QVERIFY(Form2->Button2->isEnabled());
}

void InstallTest::missingSources_data()
{
    // An empty value removes nothing.
    QTest::addColumn<QString>("removed"); // a folder removed, relative to the QIP root or "res"
    QTest::addColumn<QString>("skin");
    QTest::addColumn<QStringList>("messages");

    // Without the ICQ5 skin only the smilies fail. The base images and the package still install.
    QTest::newRow("no ICQ5 skin") << "Skins/ICQ5"
                                  << "Aurora.VX"
                                  << QStringList{BaseImagesDone, AnimatedFailed, StaticFailed,
                                                 packageDone("Aurora.VX")};
    // Without res only the base images fail.
    QTest::newRow("res missing") << "res"
                                 << "Lagoon.VX"
                                 << QStringList{BaseImagesFailed, AnimatedDone, StaticDone, packageDone("Lagoon.VX")};
}

void InstallTest::missingSources()
{
    QFETCH(QString, removed);
    QFETCH(QString, skin);
    QFETCH(QStringList, messages);
    if (removed == QLatin1String("res"))
        QVERIFY(QDir(m_env->dataFolder() + QStringLiteral("/res")).removeRecursively());
    else if (!removed.isEmpty())
        QVERIFY(QDir(m_root + QLatin1Char('/') + removed).removeRecursively());
    // The restart path means the installation goes by the restored name alone.
    startAfterRestart(skin);

    clickInstall();

    QCOMPARE(m_env->dialogs().texts(), messages);
    const QString animated = installed(skin) + QStringLiteral("/Smilies/Animated");
    // The smiley folders are empty exactly when the ICQ5 skin was removed.
    QCOMPARE(namesIn(animated).isEmpty(), removed == QLatin1String("Skins/ICQ5"));
    QCOMPARE(namesIn(installed(skin) + QStringLiteral("/Smilies/Static")).isEmpty(),
             removed == QLatin1String("Skins/ICQ5"));
    // The Animated folder is made even when there is nothing to copy into it.
    QVERIFY(QFileInfo(animated).isDir());
    const bool packageExists = QFileInfo::exists(packageOf(m_root, skin));
    // The installed files are expected to be the package's files together with whatever res still
    // holds.
    QStringList files = packageExists ? namesIn(packageOf(m_root, skin), QDir::Files) : QStringList();
    files += namesIn(m_env->dataFolder() + QStringLiteral("/res"), QDir::Files);
    files.removeDuplicates();
    QCOMPARE(sorted(namesIn(installed(skin), QDir::Files)), sorted(files));
    // The display is reset even after a failed copy.
    QCOMPARE(Form2->GroupBox9->title(), QString());
    QCOMPARE(Form2->ProgressBar1->value(), 0);
}

void InstallTest::currentCfgFromRecordOrName_data()
{
    // An empty value takes the restart path instead of picking.
    QTest::addColumn<QString>("chosen"); // picked in the list; empty: nothing chosen in this run
    QTest::addColumn<QString>("shown"); // the text field when "Установить" is clicked
    QTest::addColumn<QByteArray>("cfg");

    // When a choice was made, current.cfg records the chosen skin, even if the field changed
    // afterwards.
    QTest::newRow("record of the choice") << "Aurora.VX"
                                          << "Aurora.VX" << QByteArray("Aurora.VX\r\n1\r\n");
    QTest::newRow("record, though the field changed since") << "Aurora.VX"
                                                            << "Lagoon.VX" << QByteArray("Aurora.VX\r\n1\r\n");
    // With no choice in this run, the name comes from the field.
    QTest::newRow("nothing chosen since start: from the name") << ""
                                                               << "Lagoon.VX" << QByteArray("Lagoon.VX\r\n1\r\n");
    QTest::newRow("Cyrillic name in Windows-1251") << "Зима.VX"
                                                   << "Зима.VX" << ansi(QStringLiteral("Зима.VX\r\n1\r\n"));
}

void InstallTest::currentCfgFromRecordOrName()
{
    QFETCH(QString, chosen);
    QFETCH(QString, shown);
    QFETCH(QByteArray, cfg);
    // Writing desc.txt makes the Cyrillic package folder that the last row installs.
    writeFile(packageOf(m_root, QStringLiteral("Зима.VX")) + QStringLiteral("/desc.txt"), "winter");
    // Activation is on so that every row writes current.cfg.
    m_env->setSetting(SettingsValue::LoadSkinQIP);
    if (chosen.isEmpty())
        startAfterRestart(shown);
    else
        startAndChoose(chosen);
    // Setting the field's text changes only the text, not the recorded choice.
    Form2->ComboBox1->setEditText(shown);

    clickInstall();

    // The boxes name the field's text, even in the row where current.cfg records the earlier
    // choice.
    QCOMPARE(m_env->dialogs().texts(), allDone(shown));
    QCOMPARE(contentsOf(skinsOf(m_root) + QStringLiteral("/current.cfg")), cfg);
}

void InstallTest::currentCfgCannotBeWritten_data()
{
    QTest::addColumn<QString>("obstacle");

    // Writing a file inside a current.cfg path turns that path into a folder, so the file cannot
    // be written.
    QTest::newRow("a folder named current.cfg") << "folder";
    // (Without a Skins folder there is no package either: the name is refused before the write.)
}

void InstallTest::currentCfgCannotBeWritten()
{
    QFETCH(QString, obstacle);
    m_env->setSetting(SettingsValue::LoadSkinQIP);
    startAndChoose(QStringLiteral("Aurora.VX"));
    if (obstacle == QLatin1String("folder"))
        writeFile(skinsOf(m_root) + QStringLiteral("/current.cfg/inside"), "x");
    // The Skins listing is taken after the obstacle is made, so only later changes count.
    const QStringList before = namesIn(skinsOf(m_root));
    // A marker hint, to show the failure leaves the hint label as it was.
    Form2->Label8->setText(QStringLiteral("earlier hint"));
    watchProgress();

    clickInstall();

    // The failure shows as exactly one box, an exception box.
    const QList<Box> &boxes = m_env->dialogs().boxes();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.at(0).kind, Box::Exception);
    QVERIFY2(boxes.at(0).text.contains(skinsOf(m_root) + QStringLiteral("/current.cfg")), qPrintable(boxes.at(0).text));
    // It names current.cfg and no other file beside it, such as a temporary one.
    QVERIFY2(
        !QString(boxes.at(0).text).remove(skinsOf(m_root) + QStringLiteral("/current.cfg")).contains(skinsOf(m_root)),
        qPrintable(boxes.at(0).text));
    // Nothing after the failed write: no folder, no copy, no temporary file; the display stays at its start.
    QCOMPARE(namesIn(skinsOf(m_root)), before);
    // The progress display stays where the installation started: Started and 10.
    QCOMPARE(Form2->GroupBox9->title(), Started);
    QCOMPARE(Form2->ProgressBar1->value(), 10);
    QCOMPARE(Form2->Label8->text(), QStringLiteral("earlier hint"));
}

void InstallTest::refusedNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("removed"); // a folder under the root removed after the choice

    const QString noSkin
        = QStringLiteral("Скин не выбран.\nВыберите скин из выпадающего списка и нажмите 'Установить' ещё раз.");
    const auto unusable = [](const QString &name) {
        // Refused for a backslash, a slash, or a name made only of dots.
        return QStringLiteral("Имя скина '") + name
            + QStringLiteral("' не подходит: в имени папки скина не может быть знаков \\ и /, "
                             "и оно не может состоять из одних точек.\nВыберите скин из выпадающего списка.");
    };
    QTest::newRow("empty") << "" << noSkin << "";
    QTest::newRow("blanks only") << "   " << noSkin << "";
    QTest::newRow("one dot") << "." << unusable(".") << "";
    QTest::newRow("dots only") << ".." << unusable("..") << "";
    QTest::newRow("backslash") << "..\\..\\Evil.VX" << unusable("..\\..\\Evil.VX") << "";
    QTest::newRow("slash") << "Aurora.VX/Extras" << unusable("Aurora.VX/Extras") << "";
    // A name the staging folder holds no folder of: nothing is made, nothing is overwritten.
    QTest::newRow("no package of that name") << "Nowhere.VX" << packageFailed("Nowhere.VX") << "";
    // An installed skin is not a package. This also holds in another letter case.
    QTest::newRow("an installed skin's name") << "ICQ5" << packageFailed("ICQ5") << "";
    QTest::newRow("installed skin, other letter case") << "icq5" << packageFailed("icq5") << "";
    QTest::newRow("a plain file named like a package") << "Plain.VX" << packageFailed("Plain.VX") << "";
    // The staging folder itself is not a package.
    QTest::newRow("the staging folder's own name") << StagingName << packageFailed(StagingName) << "";
    // Skins is removed only after the choice, so the refusal happens at the click.
    QTest::newRow("no Skins folder under the root") << "Aurora.VX" << packageFailed("Aurora.VX") << "Skins";
}

void InstallTest::refusedNames()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(QString, removed);
    m_env->setSetting(SettingsValue::LoadSkinQIP);
    m_env->setSetting(SettingsValue::Sound);
    // A plain file, not a folder, under the staging folder.
    writeFile(packageOf(m_root, QStringLiteral("Plain.VX")), "a file, not a package");
    startAndChoose(QStringLiteral("Aurora.VX"));
    if (!removed.isEmpty())
        QVERIFY(QDir(m_root + QLatin1Char('/') + removed).removeRecursively());
    // The whole Skins tree, names with contents, and the root's parent listing are kept, to show
    // nothing is made or overwritten.
    const QMap<QString, QByteArray> before = treeOf(skinsOf(m_root));
    const QStringList beforeAbove = namesIn(m_env->root());
    Form2->Label8->setText(QStringLiteral("earlier hint"));
    // Typed after a real choice, one keystroke after another (each reports its missing description);
    // QTest types ASCII only.
    if (QString::fromLatin1(name.toLatin1()) == name)
        type(QString(), name);
    else
        Form2->ComboBox1->setEditText(name);
    // Boxes and sounds caused by the typing are forgotten, so only the click's own output counts.
    m_env->dialogs().clear();
    m_env->clearSounds();
    QCOMPARE(Form2->ComboBox1->currentText(), name);
    // The button stays enabled: the name is refused at the click, not beforehand.
    QVERIFY(Form2->Button2->isEnabled());

    clickInstall();

    QCOMPARE(m_env->dialogs().texts(Box::Message), QStringList{message});
    QCOMPARE(m_env->dialogs().boxes().size(), 1);
    // No sound plays, even with sounds on.
    QCOMPARE(m_env->sounds(), QStringList());
    QCOMPARE(Form2->GroupBox9->title(), QString());
    QCOMPARE(Form2->ProgressBar1->value(), 0);
    QCOMPARE(Form2->Label8->text(), QStringLiteral("earlier hint"));
    QCOMPARE(treeOf(skinsOf(m_root)), before);
    QCOMPARE(namesIn(m_env->root()), beforeAbove);
    // No current.cfg appears, even with activation on.
    QVERIFY(!QFileInfo::exists(skinsOf(m_root) + QStringLiteral("/current.cfg")));
}

void InstallTest::installTwiceOverwrites()
{
    startAndChoose(QStringLiteral("Ember.VX"));
    // The first installation, before the installed folder is altered.
    clickInstall();
    // A stale copy of a package file, which the second installation must replace.
    writeFile(installed(QStringLiteral("Ember.VX")) + QStringLiteral("/clbg.bmp"), "stale");
    // A file the package does not have. It survives, so installing again overwrites files without
    // emptying the folder.
    writeFile(installed(QStringLiteral("Ember.VX")) + QStringLiteral("/earlier.txt"), "earlier");
    // Only the second installation's boxes are checked.
    m_env->dialogs().clear();

    clickInstall();

    QCOMPARE(m_env->dialogs().texts(), allDone(QStringLiteral("Ember.VX")));
    QCOMPARE(contentsOf(installed(QStringLiteral("Ember.VX")) + QStringLiteral("/clbg.bmp")),
             contentsOf(packageOf(m_root, QStringLiteral("Ember.VX")) + QStringLiteral("/clbg.bmp")));
    QCOMPARE(contentsOf(installed(QStringLiteral("Ember.VX")) + QStringLiteral("/earlier.txt")), QByteArray("earlier"));
}

void InstallTest::typedNameInstalls_data()
{
    QTest::addColumn<QString>("typed");

    QTest::newRow("as the package is named") << "Lagoon.VX";
    // Names are looked up without regard to letter case; the skin's folder takes the typed name.
    QTest::newRow("in other letter case") << "lagoon.vx";
}

void InstallTest::typedNameInstalls()
{
    QFETCH(QString, typed);
    startAndChoose(QString());
    // The name is split into all letters but the last, then the last. For example, "Lagoon.VX"
    // gives "Lagoon.V" and "X".
    type(typed.chopped(1), typed.right(1));
    // Typing a name that has a package raises no box.
    QCOMPARE(m_env->dialogs().texts(), QStringList());

    clickInstall();

    QCOMPARE(m_env->dialogs().texts(), allDone(typed));
    // The installed folder takes the typed name and holds Lagoon's files.
    QCOMPARE(sorted(namesIn(installed(typed))), expectedSkinFiles(QStringLiteral("Lagoon.VX"), true));
}

void InstallTest::hintTimerMayFireBehindTheBoxes()
{
    // Timer2Timer is not called here, so the start-up hint's countdown is still running.
    startAndChoose(QStringLiteral("Aurora.VX"));
    // The start-up hint's countdown is still running; it ends while the first box is open.
    QVERIFY(Form2->Timer2->isActive());
    // The countdown is made short, so the wait in the first box ends soon.
    Form2->Timer2->setInterval(1500);
    // Real boxes run the event loop: the first one stays open until the countdown has ended.
    bool waited = false;
    m_env->dialogs().setOnBox([this, &waited](const Box &) {
        m_progress.append({Form2->GroupBox9->title(), Form2->ProgressBar1->value(), Form2->Label8->text(),
                           Form2->Image7->isVisibleTo(Form2), Form2->Timer2->isActive()});
        // std::exchange returns false only on the first call, so only the first box waits, for at
        // most 10 seconds.
        if (!std::exchange(waited, true))
            (void)QTest::qWaitFor([] { return !Form2->Timer2->isActive(); }, 10000);
    });

    clickInstall();

    QCOMPARE(m_env->dialogs().texts(), allDone(QStringLiteral("Aurora.VX")));
    // As the first box opened, the panel still showed, its text replaced by the installation's;
    // from the second box on it was clear: hidden, a single space, no countdown.
    QCOMPARE(m_progress.size(), 4);
    // As the first box opens, the panel and countdown still show, and the installation's hint has
    // replaced the start-up one.
    QCOMPARE(m_progress.at(0).hint, QStringLiteral("Help/3"));
    QVERIFY(m_progress.at(0).panelShown);
    QVERIFY(m_progress.at(0).countdown);
    for (int i = 1; i < 4; ++i) {
        // From the second box on, the hint is a single space, with the panel hidden and no
        // countdown.
        QCOMPARE(m_progress.at(i).hint, QStringLiteral(" "));
        QVERIFY(!m_progress.at(i).panelShown);
        QVERIFY(!m_progress.at(i).countdown);
    }
    // Afterwards the display ends as after any successful installation.
    QCOMPARE(Form2->Label8->text(), QStringLiteral("Help/4"));
    QVERIFY(Form2->Image7->isVisibleTo(Form2));
    QVERIFY(Form2->Timer2->isActive());
}

void InstallTest::tenThousandFilePackage()
{
    const QString package = packageOf(m_root, QStringLiteral("Many.VX"));
    QVERIFY(QDir().mkpath(package));
    // The width of 5 with zero padding names files file00000.bmp to file09999.bmp. For example, i
    // = 42 gives "file00042.bmp" holding "42".
    for (int i = 0; i < 10000; ++i)
        writeFile(package + QStringLiteral("/file%1.bmp").arg(i, 5, 10, QLatin1Char('0')), QByteArray::number(i));
    // The restart path installs by the restored name.
    startAfterRestart(QStringLiteral("Many.VX"));

    clickInstall();

    QCOMPARE(m_env->dialogs().texts(), allDone(QStringLiteral("Many.VX")));
    // All 10000 files are copied, on top of the base images.
    QCOMPARE(namesIn(installed(QStringLiteral("Many.VX")), QDir::Files).size(),
             10000 + namesIn(m_env->dataFolder() + QStringLiteral("/res"), QDir::Files).size());
    // The last file's contents show the copy reached the end of the list.
    QCOMPARE(contentsOf(installed(QStringLiteral("Many.VX")) + QStringLiteral("/file09999.bmp")), QByteArray("9999"));
}

QTEST_MAIN(InstallTest)
#include "tst_install.moc"
