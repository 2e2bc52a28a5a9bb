// The main window's start-up state, by the settings a previous run left behind.

#include "app/Forms.h"
#include "app/Unit2.h"
#include "platform/ImageBox.h"
#include "platform/Registry.h"
#include "platform/SystemReason.h"
#include "platform/TextCodec.h"
#include "tests/support/FileChecks.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFocusEvent>
#include <QTest>
#include <QTimer>

#include <cerrno>

namespace {

// The system's own text for a missing file, so the expected open errors follow the platform's
// wording.
const QString NoSuchFile = platform::systemReason(ENOENT);

// What the window shows right after its creation. "<root>" stands for the demo QIP folder.
struct StartState
{
    QString edit1;
    bool rootKnown = false; // ComboBox1, Button2 and Button3 enabled
    // ComboBox1's current text, whether or not that text is in the list.
    QString comboText;
    bool listed = false; // the list holds the demo packages, else it is empty
    // Memo1's text: the package's desc.txt with CRLF turned to \n and the trailing line break
    // gone.
    QString memo1;
    QString tips;
    QString hint; // empty: the hint panel is clear
    QStringList switches; // the settings page's visible buttons
    // Whether CheckBox1 starts ticked; every row also expects it to be disabled.
    bool checked = false;
    // Image10 stretches, and which of Button16 and Button17 is enabled swaps; both are read after
    // buildPreviewPages.
    bool mainFitted = false;
    bool chatFitted = false;
    // Sound files played during createForms, in order.
    QStringList sounds;
    // Exception box texts shown during createForms, "<root>" still to be replaced.
    QStringList errors;
};

// The settings-page buttons shown when no flag is on. Each flag swaps one: Help shows Button8 for
// Button7, Sound shows Button10 for Button9, and LoadSkinQIP shows Button12 for Button11. The
// key's presence counts, so "Sound=" with an empty value still shows Button10.
const QStringList DesignedSwitches{QStringLiteral("Button7"), QStringLiteral("Button9"), QStringLiteral("Button11")};

// How the previous run left the store: "Name=value" pairs, "<root>" standing for the demo folder.
// "Name=@bytes" stores a value that is no string.
using Settings = QStringList;

// Unopenable points the store at a path inside a regular file, so the store cannot be opened.
enum class Store { Usable, Unopenable };
// Removed deletes Aurora.VX's folder after its description is written and before the forms are
// created.
enum class Package { InPlace, Removed };

} // namespace

// QTest::addColumn needs these types registered with the meta-type system.
Q_DECLARE_METATYPE(StartState)
Q_DECLARE_METATYPE(Store)
Q_DECLARE_METATYPE(Package)

class FormCreateTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { loadBuiltInPictures(); }
    void startState_data();
    void startState();
    // Each row creates the forms anew, so they are destroyed after every row.
    void cleanup() { destroyForms(); }
};

void FormCreateTest::startState_data()
{
    QTest::addColumn<Settings>("settings");
    QTest::addColumn<Store>("store");
    QTest::addColumn<Package>("package");
    QTest::addColumn<StartState>("expected");

    const QString aurora = QStringLiteral("SkinName=Aurora.VX");
    const QString dir = QStringLiteral("Dir=<root>");
    const QString description = QStringLiteral("Северное сияние\nвторая строка описания");
    // The error a failed open of Aurora.VX's desc.txt shows, with the root still to be
    // substituted.
    const QString auroraError = QStringLiteral("Cannot open file \"<root>") + Staging
        + QStringLiteral("/Aurora.VX/desc.txt\". ") + NoSuchFile;

    // With no Dir the root is unknown: the list stays empty, ComboBox1, Button2 and Button3 are
    // disabled, and NO.wav plays once.
    StartState first;
    first.edit1 = QStringLiteral("Error/0");
    first.tips = QStringLiteral("Help/0");
    first.hint = QStringLiteral("Help/1(choice)");
    first.switches = DesignedSwitches;
    first.sounds = {QStringLiteral("Data\\Sound\\NO.wav")};
    QTest::newRow("first start") << Settings{} << Store::Usable << Package::InPlace << first;

    StartState firstWithSound = first;
    firstWithSound.switches
        = QStringList{QStringLiteral("Button7"), QStringLiteral("Button10"), QStringLiteral("Button11")};
    QTest::newRow("first start, sounds on")
        << Settings{QStringLiteral("Sound=yes")} << Store::Usable << Package::InPlace << firstWithSound;

    // A store that cannot be opened starts exactly like an empty one.
    QTest::newRow("store cannot be opened") << Settings{} << Store::Unopenable << Package::InPlace << first;

    StartState dirOnly;
    dirOnly.edit1 = QStringLiteral("<root>");
    dirOnly.rootKnown = true;
    // With a root, the staging folder's four demo packages are listed, but none is chosen.
    dirOnly.listed = true;
    dirOnly.hint = QStringLiteral("Help/1(choice)");
    dirOnly.switches = DesignedSwitches;
    QTest::newRow("Dir only") << Settings{dir} << Store::Usable << Package::InPlace << dirOnly;

    // Presence decides: an empty root is a known root, not a first start (the search under it
    // finds nothing).
    StartState emptyDir = dirOnly;
    emptyDir.edit1.clear();
    // Edit1 shows the empty root and the list stays empty, yet the root controls are enabled.
    emptyDir.listed = false;
    QTest::newRow("Dir present, empty") << Settings{QStringLiteral("Dir=")} << Store::Usable << Package::InPlace
                                        << emptyDir;

    // With sounds on, a run of the selection handler would sound its cue: restoring the name is no choice.
    StartState chosen = dirOnly;
    chosen.comboText = QStringLiteral("Aurora.VX");
    chosen.memo1 = description;
    // The restored name fills ComboBox1 and its description fills Memo1 with no sound played,
    // while Sound=yes still shows Button10 for Button9.
    chosen.switches = QStringList{QStringLiteral("Button7"), QStringLiteral("Button10"), QStringLiteral("Button11")};
    QTest::newRow("Dir and SkinName") << Settings{dir, aurora, QStringLiteral("Sound=yes")} << Store::Usable
                                      << Package::InPlace << chosen;

    // Steps after the description stop: no hint, no catalogue, designed switches whatever the flags.
    StartState removed;
    removed.edit1 = QStringLiteral("<root>");
    removed.rootKnown = true;
    removed.comboText = QStringLiteral("Aurora.VX");
    removed.switches = DesignedSwitches;
    // The only error is the failed open of the removed folder's desc.txt, and nothing is listed.
    removed.errors = {auroraError};
    QTest::newRow("package removed") << Settings{dir, aurora, QStringLiteral("Help=yes"), QStringLiteral("Sound=yes"),
                                                 QStringLiteral("LoadSkinQIP=yes")}
                                     << Store::Usable << Package::Removed << removed;

    StartState unusable = removed;
    // The stored name holds backslashes, so the box shows the unusable-name message instead of an
    // open error, even with the package in place.
    unusable.comboText = QStringLiteral("..\\..\\x.VX");
    unusable.errors
        = {QStringLiteral("Имя скина '..\\..\\x.VX' не подходит: в имени папки скина не может быть знаков \\ и /, "
                          "и оно не может состоять из одних точек.\nВыберите скин из выпадающего списка.")};
    QTest::newRow("stored name leaves the staging folder")
        << Settings{dir, QStringLiteral("SkinName=..\\..\\x.VX")} << Store::Usable << Package::InPlace << unusable;

    // Without a root the description is looked for under the root of the drive.
    StartState noRoot = first;
    noRoot.comboText = QStringLiteral("Aurora.VX");
    // The hint is cleared and the first-start sound still plays; the path in the error starts at
    // Staging with no root before it.
    noRoot.hint.clear();
    noRoot.sounds = first.sounds;
    noRoot.errors
        = {QStringLiteral("Cannot open file \"") + Staging + QStringLiteral("/Aurora.VX/desc.txt\". ") + NoSuchFile};
    QTest::newRow("SkinName without Dir") << Settings{aurora} << Store::Usable << Package::InPlace << noRoot;

    StartState badDir;
    // A Dir of the wrong type still counts as present and enables the root controls, but Edit1
    // stays empty, nothing is listed and no hint shows.
    badDir.rootKnown = true;
    badDir.switches = DesignedSwitches;
    badDir.errors = {QStringLiteral("Invalid data type for 'Dir'")};
    QTest::newRow("Dir not a string") << Settings{QStringLiteral("Dir=@bytes")} << Store::Usable << Package::InPlace
                                      << badDir;

    StartState badSkin = dirOnly;
    // A SkinName of the wrong type leaves the list empty and the hint clear, although Dir was
    // read.
    badSkin.listed = false;
    badSkin.hint.clear();
    badSkin.errors = {QStringLiteral("Invalid data type for 'SkinName'")};
    QTest::newRow("SkinName not a string")
        << Settings{dir, QStringLiteral("SkinName=@bytes")} << Store::Usable << Package::InPlace << badSkin;

    StartState tipsAndSounds = dirOnly;
    // Help adds "(2)" to the hint and shows Button8; the empty Sound value still shows Button10.
    tipsAndSounds.hint = QStringLiteral("Help/1(2)(choice)");
    tipsAndSounds.switches
        = QStringList{QStringLiteral("Button8"), QStringLiteral("Button10"), QStringLiteral("Button11")};
    QTest::newRow("Help and Sound") << Settings{dir, QStringLiteral("Help=yes"), QStringLiteral("Sound=")}
                                    << Store::Usable << Package::InPlace << tipsAndSounds;

    StartState activation = dirOnly;
    activation.switches = QStringList{QStringLiteral("Button7"), QStringLiteral("Button9"), QStringLiteral("Button12")};
    // LoadSkinQIP ticks CheckBox1 and shows Button12 for Button11.
    activation.checked = true;
    QTest::newRow("LoadSkinQIP") << Settings{dir, QStringLiteral("LoadSkinQIP=yes")} << Store::Usable
                                 << Package::InPlace << activation;

    StartState mainFitted = dirOnly;
    mainFitted.mainFitted = true;
    QTest::newRow("PodgonGlav") << Settings{dir, QStringLiteral("PodgonGlav=yes")} << Store::Usable << Package::InPlace
                                << mainFitted;

    StartState chatFitted = dirOnly;
    chatFitted.chatFitted = true;
    QTest::newRow("PodgonMsg") << Settings{dir, QStringLiteral("PodgonMsg=")} << Store::Usable << Package::InPlace
                               << chatFitted;
}

void FormCreateTest::startState()
{
    QFETCH(Settings, settings);
    QFETCH(Store, store);
    QFETCH(Package, package);
    QFETCH(StartState, expected);

    // A fresh environment for each row, recording the sounds played and the boxes shown.
    TestEnvironment env;
    env.writeLabelledTextTable();
    const QString root = env.copyDemoQip();
    const QString aurora = root + Staging + QStringLiteral("/Aurora.VX");
    // Written ANSI-encoded with CRLF line ends; the expected Memo1 text holds the same lines in
    // Qt's \n form.
    writeFile(aurora + QStringLiteral("/desc.txt"),
              platform::encodeAnsi(QStringLiteral("Северное сияние\r\nвторая строка описания\r\n")));
    if (package == Package::Removed)
        QVERIFY(QDir(aurora).removeRecursively());
    for (const QString &entry : settings) {
        // The name is the part before the first '='; the value is everything after it, so a value
        // may itself hold '='.
        const QString name = entry.section(QLatin1Char('='), 0, 0);
        QString value = entry.section(QLatin1Char('='), 1);
        value.replace(QStringLiteral("<root>"), root);
        if (value == QStringLiteral("@bytes"))
            env.setNonStringSetting(name);
        else
            env.setSetting(name, value);
    }
    // afile is a plain file, so a store path that treats it as a folder cannot be opened.
    if (store == Store::Unopenable) {
        writeFile(env.root() + QStringLiteral("/afile"), "not a folder");
        platform::Registry::setStoreFile(env.root() + QStringLiteral("/afile/settings.ini"));
    }
    const auto withRoot = [&root](QString text) { return text.replace(QStringLiteral("<root>"), root); };

    // createForms runs the start-up; sounds and boxes are checked before the window shows, since
    // they come from creation.
    createForms();
    QCOMPARE(env.sounds(), expected.sounds);
    QStringList errors;
    for (const QString &error : expected.errors)
        errors << withRoot(error);
    QCOMPARE(env.dialogs().texts(ScriptedDialogs::Box::Exception), errors);
    // No row shows a plain message box at start.
    QCOMPARE(env.dialogs().texts(ScriptedDialogs::Box::Message), QStringList());

    Form2->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form2));

    QCOMPARE(Form2->Edit1->text(), withRoot(expected.edit1));
    // A Tab focus-in makes a line edit select its text by default; Edit1 must not.
    QFocusEvent tabbedIn(QEvent::FocusIn, Qt::TabFocusReason); // the folder is shown, never selected
    QCoreApplication::sendEvent(Form2->Edit1, &tabbedIn);
    QVERIFY(!Form2->Edit1->hasSelectedText());
    for (QWidget *control : {static_cast<QWidget *>(Form2->ComboBox1), static_cast<QWidget *>(Form2->Button2),
                             static_cast<QWidget *>(Form2->Button3)})
        QCOMPARE(control->isEnabled(), expected.rootKnown);
    QCOMPARE(Form2->ComboBox1->currentText(), expected.comboText);
    QStringList entries;
    for (int i = 0; i < Form2->ComboBox1->count(); ++i)
        entries << Form2->ComboBox1->itemText(i);
    // Sorted, because the order the packages are listed in is not checked.
    entries.sort();
    const QStringList demo{QStringLiteral("Aurora.VX"), QStringLiteral("Broken.VX"), QStringLiteral("Ember.VX"),
                           QStringLiteral("Lagoon.VX")};
    QCOMPARE(entries, expected.listed ? demo : QStringList());
    QCOMPARE(Form2->Memo1->toPlainText(), expected.memo1);
    QCOMPARE(Form2->Label21->text(), expected.tips);

    // The hint panel is Label8's text, Image7, Label2 and Timer2, all shown or running together;
    // the timer's 30000 ms interval is expected in every row.
    const bool hintShown = !expected.hint.isEmpty();
    QCOMPARE(Form2->Label8->text(), expected.hint);
    QCOMPARE(Form2->Image7->isVisible(), hintShown);
    QCOMPARE(Form2->Label2->isVisible(), hintShown);
    QCOMPARE(Form2->Label2->text(), QStringLiteral("Подробнее:"));
    QCOMPARE(Form2->Timer2->isActive(), hintShown);
    QCOMPARE(Form2->Timer2->interval(), 30000);

    // Only buttons that are not hidden count, taken in this fixed order, so the list can be
    // compared with expected.switches directly.
    QStringList switches;
    for (QPushButton *button :
         {Form2->Button7, Form2->Button8, Form2->Button9, Form2->Button10, Form2->Button11, Form2->Button12})
        if (!button->isHidden())
            switches << button->objectName();
    QCOMPARE(switches, expected.switches);
    QCOMPARE(Form2->CheckBox1->isChecked(), expected.checked);
    QVERIFY(!Form2->CheckBox1->isEnabled());

    // The preview pages, built now as right after the splash, show the fitting FormCreate read.
    Form2->buildPreviewPages();
    // A fitted main window stretches Image10 and leaves only Button17 enabled; unfitted, only
    // Button16 is enabled.
    QCOMPARE(Form2->Image10->stretch(), expected.mainFitted);
    QCOMPARE(Form2->Button16->isEnabled(), !expected.mainFitted);
    QCOMPARE(Form2->Button17->isEnabled(), expected.mainFitted);
    QCOMPARE(Form2->Image15->stretch(), expected.chatFitted);
    QCOMPARE(Form2->Image18->stretch(), expected.chatFitted);
    QCOMPARE(Form2->Button18->isEnabled(), !expected.chatFitted);
    QCOMPARE(Form2->Button19->isEnabled(), expected.chatFitted);

    // Only the main page is open, and it is the active one.
    QCOMPARE(Form2->PageControl1->currentWidget(), Form2->TabSheet1);
    // Every tab but TabSheet1's is hidden at start.
    for (int i = 0; i < Form2->PageControl1->count(); ++i)
        QCOMPARE(Form2->PageControl1->isTabVisible(i), Form2->PageControl1->widget(i) == Form2->TabSheet1);
}

QTEST_MAIN(FormCreateTest)
#include "tst_formcreate.moc"
