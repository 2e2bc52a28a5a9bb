// The preview chooser: opening it from the main window, its three buttons filling and opening
// the preview pages from the chosen skin package, and what a picture that cannot be read leaves.

#include "tests/preview/PreviewFixture.h"
#include "tests/support/Pointer.h"
#include "tests/support/SkinsFixture.h"
#include "tests/support/WindowSuite.h"

#include <QWindow>

using namespace previewFixture;
using skinsFixture::pick;

namespace {

// The chooser's three buttons; buttonFor and pageFor map each choice to its button and to the
// preview page it opens.
enum class Choice { MainWindow, ChatWindow, OtherWindows };

QPushButton *buttonFor(Choice choice)
{
    // OtherWindows breaks out to the return after the switch, so every path through the function
    // ends in a return.
    switch (choice) {
    case Choice::MainWindow:
        return Form3->Button1;
    case Choice::ChatWindow:
        return Form3->Button2;
    case Choice::OtherWindows:
        break;
    }
    return Form3->Button3;
}

QWidget *pageFor(Choice choice)
{
    switch (choice) {
    case Choice::MainWindow:
        return Form2->TabSheet3;
    case Choice::ChatWindow:
        return Form2->TabSheet4;
    case Choice::OtherWindows:
        break;
    }
    // OtherWindows reaches here and gets the last preview page.
    return Form2->TabSheet5;
}

// Every skin picture of the three pages with what it shows now.
QMap<QString, QImage> allPictures()
{
    QMap<QString, QImage> pictures;
    // Only ImageBox children whose object names are listed are collected, and the map is keyed by
    // those names, so two maps compare picture by picture.
    for (platform::ImageBox *box : Form2->findChildren<platform::ImageBox *>()) {
        static const QStringList Skinned{"Image10", "Image15", "Image18", "Image20", "Image21",
                                         "Image22", "Image23", "Image24", "Image25", "Image26"};
        if (Skinned.contains(box->objectName()))
            pictures.insert(box->objectName(), pictureOf(box));
    }
    return pictures;
}

} // namespace

// Registers Choice with the meta-type system so it can be a QTest data column and be read with
// QFETCH.
Q_DECLARE_METATYPE(Choice)

class ChooserTest : public WindowSuite
{
    Q_OBJECT

private slots:
    // Runs once before all the cases of the suite.
    void initTestCase() { loadBuiltInPictures(); }

    void theChooserWindow();
    void openingTheChooser_data();
    void openingTheChooser();
    void openingItAgainBringsTheSameWindowForward();
    void pointerCues();

    void choiceFillsAndOpensItsPage_data();
    void choiceFillsAndOpensItsPage();
    void choiceBuildsPagesNotYetBuilt_data();
    void choiceBuildsPagesNotYetBuilt();
    void cueSoundsBeforeAFailingLoad_data();
    void cueSoundsBeforeAFailingLoad();
    void failedLoadLeavesAnOpenPageAsItWas_data();
    void failedLoadLeavesAnOpenPageAsItWas();
    void failedFirstChatLoadSkipsTheSecond();
    void anotherSkinChosenWhileTheChooserStaysOpen();
    void emptySkinNameReadsTheStagingFolderItself();
    void unusableSkinNameIsRefused_data();
    void unusableSkinNameIsRefused();
};

void ChooserTest::theChooserWindow()
{
    startWithDemoQip(*m_env);
    QVERIFY(!Form3->isVisible());
    // The window title, label and captions are compared character for character, so any change to
    // the form's texts has to be made here too.
    QCOMPARE(Form3->windowTitle(), QStringLiteral("Предпросмотр..."));
    QCOMPARE(Form3->size(), QSize(314, 104));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    QCOMPARE(Form3->minimumSize(), Form3->maximumSize());
    QCOMPARE(Form3->Label1->text(),
             QStringLiteral("Выбирите внешний вид какого окны выбранного скина, вы бы хотеле просмотреть..."));
    const QList<QPair<QPushButton *, QString>> buttons{{Form3->Button1, QStringLiteral("Главное окно")},
                                                       {Form3->Button2, QStringLiteral("Окно переговоров")},
                                                       {Form3->Button3, QStringLiteral("Остальные окна")}};
    for (const auto &[button, caption] : buttons)
        QCOMPARE(button->text(), caption);
}

void ChooserTest::openingTheChooser_data()
{
    QTest::addColumn<bool>("sound");
    QTest::addColumn<QStringList>("sounds");
    // The click sound plays only when the sound setting is on, and nothing plays otherwise.
    QTest::newRow("sounds on") << true << QStringList{DataPath::Click};
    QTest::newRow("sounds off") << false << QStringList{};
}

void ChooserTest::openingTheChooser()
{
    QFETCH(bool, sound);
    QFETCH(QStringList, sounds);
    startWithDemoQip(*m_env, sound);

    QTest::mouseClick(Form2->Button3, Qt::LeftButton);
    QCOMPARE(m_env->sounds(), sounds);
    QVERIFY(Form3->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(Form3));
    // Modeless: the main window stays usable and nothing else happened.
    QVERIFY(!Form3->isModal());
    // No modal widget is active and the main window's first page is still the current one.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(activePage(), Form2->TabSheet1);
    QVERIFY(m_env->dialogs().boxes().isEmpty());
}

void ChooserTest::openingItAgainBringsTheSameWindowForward()
{
    startWithDemoQip(*m_env, true);
    QTest::mouseClick(Form2->Button3, Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowExposed(Form3));
    // Moving the window by a known offset, then opening it again, checks that the same window is
    // raised where it stands and not recreated or moved.
    const QPoint placed = Form3->pos() + QPoint(40, 30);
    Form3->move(placed);
    Form2->activateWindow();
    QTRY_VERIFY(Form2->isActiveWindow());

    QTest::mouseClick(Form2->Button3, Qt::LeftButton);
    QTRY_VERIFY(Form3->isActiveWindow());
    // One click sound per opening, two in all.
    QCOMPARE(m_env->sounds(), (QStringList{DataPath::Click, DataPath::Click}));
    QCOMPARE(Form3->pos(), placed);
    // Counts the top-level windows of the chooser's type; there must be exactly one.
    int choosers = 0;
    for (QWidget *window : QApplication::topLevelWidgets())
        choosers += qobject_cast<TForm3 *>(window) != nullptr;
    QCOMPARE(choosers, 1);
}

void ChooserTest::pointerCues()
{
    startWithDemoQip(*m_env, true);
    QTest::mouseClick(Form2->Button3, Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowExposed(Form3));
    // The pointer starts over the group box and the sounds are cleared, so only the button entries
    // made after this are counted.
    pointAt(Form3->GroupBox1);
    m_env->clearSounds();

    // Each entry cues once; moving within a button and over the group plays nothing.
    for (QPushButton *button : {Form3->Button1, Form3->Button2, Form3->Button3, Form3->Button1})
        pointAt(button);
    // A move inside Button1, which the pointer already entered, and a move back onto the group add
    // nothing, so four entries give exactly four sounds.
    QTest::mouseMove(Form3->windowHandle(), Form3->Button1->geometry().center() + QPoint(3, 2));
    pointAt(Form3->GroupBox1);
    QCOMPARE(m_env->sounds(), QStringList(4, DataPath::Deployment));
    QVERIFY(m_env->dialogs().boxes().isEmpty());
}

void ChooserTest::choiceFillsAndOpensItsPage_data()
{
    QTest::addColumn<Choice>("choice");
    QTest::addColumn<QStringList>("images");
    QTest::addColumn<QString>("file");
    // The main window choice fills Image10 from clbg.bmp, the chat window choice fills Image15 and
    // Image18 from msgbg.bmp, and the other windows choice fills none.
    QTest::newRow("main window") << Choice::MainWindow << QStringList{"Image10"} << "clbg.bmp";
    QTest::newRow("chat window") << Choice::ChatWindow << QStringList{"Image15", "Image18"} << "msgbg.bmp";
    QTest::newRow("other windows") << Choice::OtherWindows << QStringList{} << QString();
}

void ChooserTest::choiceFillsAndOpensItsPage()
{
    QFETCH(Choice, choice);
    QFETCH(QStringList, images);
    QFETCH(QString, file);
    const QString root = startWithDemoQip(*m_env, true);
    chooseSkin(QStringLiteral("Aurora.VX"));
    // The expected map starts as all current pictures with only the row's images replaced by the
    // package bitmap; checking first that they differ makes sure the comparison can see the
    // change.
    QMap<QString, QImage> expected = allPictures();
    const QImage skinPicture = bitmapFile(packageOf(root, QStringLiteral("Aurora.VX/")) + file);
    for (const QString &image : images) {
        QVERIFY(expected[image] != skinPicture);
        expected[image] = skinPicture;
    }
    // Opens the chooser, then clears the sounds so only the choice's cue is counted.
    QTest::mouseClick(Form2->Button3, Qt::LeftButton);
    m_env->clearSounds();

    QTest::mouseClick(buttonFor(choice), Qt::LeftButton);
    QCOMPARE(m_env->sounds(), QStringList{DataPath::Transition});
    QVERIFY(m_env->dialogs().boxes().isEmpty());
    QCOMPARE(allPictures(), expected);
    QVERIFY(isTabShown(pageFor(choice)));
    QCOMPARE(activePage(), pageFor(choice));
    QVERIFY(Form3->isVisible());

    // Choosing it again reloads and activates the same page; no second tab appears.
    Form2->PageControl1->setCurrentWidget(Form2->TabSheet1);
    QTest::mouseClick(buttonFor(choice), Qt::LeftButton);
    QCOMPARE(activePage(), pageFor(choice));
    // Still five tabs in all: choosing again reuses the page.
    QCOMPARE(Form2->PageControl1->count(), 5);
    QCOMPARE(allPictures(), expected);
}

void ChooserTest::choiceBuildsPagesNotYetBuilt_data()
{
    QTest::addColumn<Choice>("choice");
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("closeButton");
    QTest::newRow("main window") << Choice::MainWindow << "Image10"
                                 << "clbg.bmp"
                                 << "Button14";
    QTest::newRow("chat window") << Choice::ChatWindow << "Image18"
                                 << "msgbg.bmp"
                                 << "BitBtn8";
    QTest::newRow("other windows") << Choice::OtherWindows << QString() << QString() << "Button13";
}

// The main window can show before the preview pages are built (a box of its creation read past
// the splash's time): the choice builds them, fills its page and binds the page's handlers.
void ChooserTest::choiceBuildsPagesNotYetBuilt()
{
    QFETCH(Choice, choice);
    QFETCH(QString, image);
    QFETCH(QString, file);
    QFETCH(QString, closeButton);
    // Started without the preview pages, so the chosen page has no child widgets before the click.
    const QString root = m_env->copyDemoQip();
    m_env->setSetting(SettingsValue::Dir, root);
    startProgram(*m_env, PreviewPages::NotYetBuilt);
    QVERIFY(pageFor(choice)->findChildren<QWidget *>().isEmpty());
    chooseSkin(QStringLiteral("Aurora.VX"));
    QTest::mouseClick(Form2->Button3, Qt::LeftButton);

    QTest::mouseClick(buttonFor(choice), Qt::LeftButton);
    QVERIFY(m_env->dialogs().boxes().isEmpty());
    QCOMPARE(activePage(), pageFor(choice));
    // The other windows row has no skin picture, so only its close button is checked.
    if (!image.isEmpty()) {
        auto *box = Form2->findChild<platform::ImageBox *>(image);
        QVERIFY(box);
        // QTRY_VERIFY keeps processing events until the newly built box becomes visible or the
        // wait times out.
        QTRY_VERIFY(box->isVisible());
        QCOMPARE(pictureOf(box), bitmapFile(packageOf(root, QStringLiteral("Aurora.VX/")) + file));
    }
    auto *close = Form2->findChild<QAbstractButton *>(closeButton);
    QVERIFY(close);
    QTRY_VERIFY(close->isVisible());
    // Closing hides the tab, which works only if the new page's handlers were bound when it was
    // built.
    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY(!isTabShown(pageFor(choice)));
}

void ChooserTest::cueSoundsBeforeAFailingLoad_data()
{
    QTest::addColumn<Choice>("choice");
    QTest::addColumn<QString>("file");
    QTest::newRow("main window") << Choice::MainWindow << "clbg.bmp";
    QTest::newRow("chat window") << Choice::ChatWindow << "msgbg.bmp";
}

void ChooserTest::cueSoundsBeforeAFailingLoad()
{
    QFETCH(Choice, choice);
    QFETCH(QString, file);
    const QString root = startWithDemoQip(*m_env, true);
    // An empty package folder: the skin exists by name, but its picture file is missing, so the
    // load fails.
    QVERIFY(QDir().mkpath(packageOf(root, QStringLiteral("Bare.VX"))));
    chooseSkin(QStringLiteral("Bare.VX"));
    const QMap<QString, QImage> before = allPictures();
    QStringList soundsAtTheBox;
    // The hook records the sounds at the moment the error box appears, showing the transition cue
    // played before the failing load, not after it.
    m_env->dialogs().setOnBox([&](const ScriptedDialogs::Box &) { soundsAtTheBox = m_env->sounds(); });

    QTest::mouseClick(buttonFor(choice), Qt::LeftButton);
    QCOMPARE(soundsAtTheBox, QStringList{DataPath::Transition});
    const QStringList errors = errorsShown(*m_env);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].contains(packageOf(root, QStringLiteral("Bare.VX/")) + file), qPrintable(errors[0]));
    // A failed load shows no tab, leaves the first page current and changes no picture.
    QVERIFY(!isTabShown(pageFor(choice)));
    QCOMPARE(activePage(), Form2->TabSheet1);
    QCOMPARE(allPictures(), before);
}

void ChooserTest::failedLoadLeavesAnOpenPageAsItWas_data()
{
    QTest::addColumn<Choice>("choice");
    QTest::newRow("main window") << Choice::MainWindow;
    QTest::newRow("chat window") << Choice::ChatWindow;
}

void ChooserTest::failedLoadLeavesAnOpenPageAsItWas()
{
    QFETCH(Choice, choice);
    const QString root = startWithDemoQip(*m_env);
    QVERIFY(QDir().mkpath(packageOf(root, QStringLiteral("Bare.VX"))));
    chooseSkin(QStringLiteral("Aurora.VX"));
    // click() fires the button directly, so the chooser window does not need to be shown.
    buttonFor(choice)->click();
    QTest::mouseClick(Form2->Button4, Qt::LeftButton); // the settings page comes to the front
    const QMap<QString, QImage> aurora = allPictures();

    chooseSkin(QStringLiteral("Bare.VX"));
    buttonFor(choice)->click();
    // After the failure the tab stays shown, yet the settings page remains current: a failed load
    // neither brings the page forward nor hides it.
    QCOMPARE(errorsShown(*m_env).size(), 1);
    QVERIFY(isTabShown(pageFor(choice)));
    QCOMPARE(activePage(), Form2->TabSheet2);
    // The pictures are still those loaded from Aurora.VX.
    QCOMPARE(allPictures(), aurora);
}

void ChooserTest::failedFirstChatLoadSkipsTheSecond()
{
    // The demo's broken package holds a message background cut short.
    startWithDemoQip(*m_env);
    chooseSkin(QStringLiteral("Lagoon.VX"));
    Form3->Button2->click();
    const QMap<QString, QImage> lagoon = allPictures();

    chooseSkin(QStringLiteral("Broken.VX"));
    Form3->Button2->click();
    const QStringList errors = errorsShown(*m_env);
    QCOMPARE(errors.size(), 1);
    // Only one error, naming msgbg.bmp: once the first chat picture fails, the second is not
    // tried, and both keep the pictures from Lagoon.VX.
    QVERIFY2(errors[0].contains(QStringLiteral("Broken.VX/msgbg.bmp")), qPrintable(errors[0]));
    QCOMPARE(allPictures(), lagoon);
}

void ChooserTest::anotherSkinChosenWhileTheChooserStaysOpen()
{
    const QString root = startWithDemoQip(*m_env);
    QTest::mouseClick(Form2->Button3, Qt::LeftButton);
    // pick changes the chosen skin while the chooser stays open; each click reads the skin named
    // at that moment.
    pick(QStringLiteral("Aurora.VX"));
    QTest::mouseClick(Form3->Button1, Qt::LeftButton);
    QCOMPARE(pictureOf(Form2->Image10), bitmapFile(packageOf(root, QStringLiteral("Aurora.VX/clbg.bmp"))));

    pick(QStringLiteral("Lagoon.VX"));
    QVERIFY(Form3->isVisible());
    QTest::mouseClick(Form3->Button1, Qt::LeftButton);
    QCOMPARE(pictureOf(Form2->Image10), bitmapFile(packageOf(root, QStringLiteral("Lagoon.VX/clbg.bmp"))));
    QVERIFY(Form3->isVisible());
    QVERIFY(errorsShown(*m_env).isEmpty());
}

void ChooserTest::emptySkinNameReadsTheStagingFolderItself()
{
    // "<root>\Skins\Для установки через Lumeno\" + "" + "\clbg.bmp": the file straight in the
    // staging folder, not in any package.
    const QString root = startWithDemoQip(*m_env);
    // An empty name makes the path the staging folder itself followed by clbg.bmp.
    chooseSkin(QString());
    const QImage before = pictureOf(Form2->Image10);

    Form3->Button1->click();
    const QStringList errors = errorsShown(*m_env);
    QCOMPARE(errors.size(), 1);
    // The quoted path runs straight from the staging folder to "/clbg.bmp", with no extra
    // separator for the empty name.
    QVERIFY2(errors[0].contains(QStringLiteral("\"") + root + Staging + QStringLiteral("/clbg.bmp\"")),
             qPrintable(errors[0]));
    QVERIFY(!isTabShown(Form2->TabSheet3));
    QCOMPARE(pictureOf(Form2->Image10), before);

    // Once a picture is placed in the staging folder, the same click succeeds: the error count
    // stays at one and the page comes forward.
    const QImage loose = filled(QSize(40, 30), Qt::magenta);
    writeFile(root + Staging + QStringLiteral("/clbg.bmp"), encoded(loose));
    Form3->Button1->click();
    QCOMPARE(errorsShown(*m_env).size(), 1);
    QCOMPARE(pictureOf(Form2->Image10), comparable(loose));
    QCOMPARE(activePage(), Form2->TabSheet3);
}

void ChooserTest::unusableSkinNameIsRefused_data()
{
    // Each name would lead to a picture planted outside any package.
    QTest::addColumn<QString>("skin");
    QTest::addColumn<QString>("planted");
    // The C++ literal holds a single backslash, so the name is "..\Outside.VX".
    QTest::newRow("backslash") << "..\\Outside.VX"
                               << "/Skins/Outside.VX/clbg.bmp";
    QTest::newRow("slash") << "../Outside.VX"
                           << "/Skins/Outside.VX/clbg.bmp";
    QTest::newRow("two dots") << ".."
                              << "/Skins/clbg.bmp";
    // A single dot would lead into the staging folder itself.
    QTest::newRow("one dot") << "." << (Staging + "/clbg.bmp");
}

void ChooserTest::unusableSkinNameIsRefused()
{
    QFETCH(QString, skin);
    QFETCH(QString, planted);
    const QString root = startWithDemoQip(*m_env);
    // The planted picture would be loaded if the name were accepted, so an unchanged map shows
    // that nothing was read.
    writeFile(root + planted, encoded(filled(QSize(8, 8), Qt::cyan)));
    chooseSkin(skin);
    const QMap<QString, QImage> before = allPictures();

    // Both the main window and the chat window buttons are tried, and each refuses on its own.
    for (QPushButton *button : {Form3->Button1, Form3->Button2})
        button->click();
    const QString refusal = QStringLiteral("Имя скина '") + skin
        + QStringLiteral("' не подходит: в имени папки скина не может быть знаков \\ и /, "
                         "и оно не может состоять из одних точек.\nВыберите скин из выпадающего списка.");
    // Exactly two identical refusals, one per click, with no picture changed and neither tab
    // shown.
    QCOMPARE(errorsShown(*m_env), QStringList(2, refusal));
    QCOMPARE(allPictures(), before);
    QVERIFY(!isTabShown(Form2->TabSheet3));
    QVERIFY(!isTabShown(Form2->TabSheet4));
}

QTEST_MAIN(ChooserTest)
#include "tst_chooser.moc"
