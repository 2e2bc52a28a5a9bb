// Start-up, the splash's hand-over to the main window, and shutdown.

#include "app/Forms.h"
#include "app/Unit1.h"
#include "app/Unit2.h"
#include "guidance/Unit4.h"
#include "platform/ImageBox.h"
#include "preview/Unit3.h"
#include "resources/BuiltInPicture.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WindowSuite.h"
#include "tests/support/X11Windows.h"

#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

// The program's own run, as main has it; the exit code 1 when it has not ended within `limit` ms.
int runFormsWithin(int limit)
{
    QTimer giveUp;
    giveUp.setSingleShot(true);
    giveUp.callOnTimeout([] { QCoreApplication::exit(1); });
    giveUp.start(limit);
    return runForms();
}

} // namespace

class StartupTest : public WindowSuite
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void picturesAreReadWithoutImagePlugins();
    void windowsAreCreatedHiddenInOrder();
    void splashIsABorderlessBanner();
    void handOverShowsMainWindowThenHidesSplash();
    void splashTimerHandsOverByItself();
    void previewPagesBuiltOnceTheSplashIsDrawn();
    void closingMainWindowEndsTheProgram_data();
    void closingMainWindowEndsTheProgram();
    void startUpErrorReadPastTheSplash_data();
    void startUpErrorReadPastTheSplash();
};

void StartupTest::init()
{
    WindowSuite::init();
    createForms();
}

void StartupTest::cleanup()
{
    WindowSuite::cleanup();
    setSplashIntervalForTesting(3000);
}

// The built-in pictures are PNG, which Qt reads itself: asking the installed image plugins
// first would load every one of them and their libraries. First here, before any other test
// of this process has read a picture of its own.
void StartupTest::picturesAreReadWithoutImagePlugins()
{
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    QFile maps(QStringLiteral("/proc/self/maps"));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    QVERIFY2(!maps.readAll().contains("/imageformats/"), "an image plugin was loaded");

    for (const QString &folder : {QStringLiteral(":/pictures"), QStringLiteral(":/glyphs")}) {
        for (QDirIterator it(folder); it.hasNext();) {
            const QString path = it.next();
            const QPixmap picture = builtInPicture(path.toLatin1().constData());
            QVERIFY2(!picture.isNull(), qPrintable(path));
            QCOMPARE(picture.size(), QImageReader(path).size());
        }
    }
}

void StartupTest::windowsAreCreatedHiddenInOrder()
{
    QVERIFY(Form1 && Form2 && Form3 && Form4);
    for (QWidget *window : {static_cast<QWidget *>(Form1), static_cast<QWidget *>(Form2), static_cast<QWidget *>(Form3),
                            static_cast<QWidget *>(Form4)})
        QVERIFY(!window->isVisible());
    QCOMPARE(Form2->windowTitle(), QStringLiteral("Lumeno"));
    QCOMPARE(Form3->windowTitle(), QStringLiteral("Предпросмотр..."));
    // The splash's timer counts from creation, the main window's waits for the hand-over.
    QVERIFY(Form1->Timer1->isActive());
    QCOMPARE(Form1->Timer1->interval(), 3000);
    QVERIFY(!Form2->Timer1->isActive());
    QCOMPARE(Form2->Timer1->interval(), 100);
}

void StartupTest::splashIsABorderlessBanner()
{
    QVERIFY(Form1->windowFlags() & Qt::FramelessWindowHint);
    // A splash window: task bars and window switchers list the main window only.
    Form1->show();
    Form2->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    QVERIFY(QTest::qWaitForWindowExposed(Form2));
    const X11Windows x11;
    QVERIFY2(x11.isConnected(), "no X server: run the tests under Xvfb (scripts/test.sh)");
    const QStringList splashTypes = x11.windowTypes(Form1->winId());
    // A window manager takes the first type it knows; later ones are fallbacks.
    QCOMPARE(splashTypes.value(0), QStringLiteral("_NET_WM_WINDOW_TYPE_SPLASH"));
    const QStringList mainTypes = x11.windowTypes(Form2->winId());
    QVERIFY2(!mainTypes.contains(QStringLiteral("_NET_WM_WINDOW_TYPE_SPLASH")), qPrintable(mainTypes.join(' ')));
    QVERIFY2(mainTypes.contains(QStringLiteral("_NET_WM_WINDOW_TYPE_NORMAL")), qPrintable(mainTypes.join(' ')));

    QCOMPARE(Form1->size(), QSize(418, 132));
    QCOMPARE(Form1->Image1->geometry(), QRect(0, 0, 418, 132));
    QVERIFY(!Form1->Image1->picture().isNull());
    QCOMPARE(Form1->Label1->text(), QStringLiteral("Версия 1.5"));
    QCOMPARE(Form1->Label1->pos(), QPoint(8, 99));
}

void StartupTest::handOverShowsMainWindowThenHidesSplash()
{
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));

    Form1->Timer1Timer();
    QVERIFY(Form2->isVisible());
    QVERIFY(Form1->isVisible()); // both show for a tenth of a second
    QVERIFY(Form2->Timer1->isActive());
    QVERIFY(Form1->Timer1->isActive()); // the splash leaves its own timer to the main window

    QTRY_VERIFY(!Form1->isVisible());
    QVERIFY(!Form1->Timer1->isActive());
    QVERIFY(Form2->Timer1->isActive()); // keeps firing, to no visible effect
    QTest::qWait(250);
    QVERIFY(Form2->isVisible());
    QVERIFY(!Form1->isVisible());
}

void StartupTest::splashTimerHandsOverByItself()
{
    Form1->show();
    Form1->Timer1->setInterval(300); // instead of three seconds; restarts the count
    QTRY_VERIFY(Form2->isVisible());
    QTRY_VERIFY(!Form1->isVisible());
}

// The splash does not wait for the preview pages' controls: they are built right after it is
// first drawn, before the main window shows.
void StartupTest::previewPagesBuiltOnceTheSplashIsDrawn()
{
    const auto built = [] { return !Form2->TabSheet3->findChildren<QWidget *>().isEmpty() && Form2->Image26; };
    QVERIFY(!built());
    Form1->Timer1->setInterval(300); // instead of three seconds
    bool builtWhenSplashShown = false;
    bool builtWhenMainWindowShown = false;
    bool mainWindowShown = false;
    QTimer user;
    user.callOnTimeout([&] {
        if (Form1->isVisible() && !Form2->isVisible())
            builtWhenSplashShown = built();
        if (Form2->isVisible() && !mainWindowShown) {
            mainWindowShown = true;
            builtWhenMainWindowShown = built();
            Form2->close();
        }
    });
    user.start(20);
    QCOMPARE(runFormsWithin(5000), 0);
    QVERIFY(mainWindowShown);
    QVERIFY(builtWhenSplashShown);
    QVERIFY(builtWhenMainWindowShown);
}

void StartupTest::closingMainWindowEndsTheProgram_data()
{
    QTest::addColumn<QString>("open"); // the other windows open as the main window closes

    QTest::newRow("main window alone") << "";
    QTest::newRow("About box open") << "About";
    QTest::newRow("preview chooser open") << "chooser";
    QTest::newRow("both open") << "About chooser";
}

void StartupTest::closingMainWindowEndsTheProgram()
{
    QFETCH(QString, open);
    Form1->show();
    Form2->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form2));
    // Open windows do not keep the program running.
    if (open.contains(QLatin1String("About")))
        Form2->Button6Click();
    if (open.contains(QLatin1String("chooser")))
        Form2->Button3Click();
    QCOMPARE(Form4->isVisible(), open.contains(QLatin1String("About")));
    QCOMPARE(Form3->isVisible(), open.contains(QLatin1String("chooser")));

    // The program's own run, as main has it: the loop ends with 0 when the main window closes.
    QTimer::singleShot(0, Form2, [] { Form2->close(); });
    QCOMPARE(runFormsWithin(5000), 0);
    QVERIFY(!Form2->isVisible());
    QVERIFY(!Form1->isVisible());
}

void StartupTest::startUpErrorReadPastTheSplash_data()
{
    QTest::addColumn<QStringList>("settings"); // "Name=value", "<root>" for the demo folder, "Name=@bytes" no string
    QTest::addColumn<QString>("error"); // what the start-up box says, in part

    const QString dir = QStringLiteral("Dir=<root>");
    QTest::newRow("stored skin's package removed")
        << QStringList{dir, QStringLiteral("SkinName=Gone.VX")} << QStringLiteral("Gone.VX/desc.txt");
    QTest::newRow("stored skin without desc.txt")
        << QStringList{dir, QStringLiteral("SkinName=Broken.VX")} << QStringLiteral("Broken.VX/desc.txt");
    QTest::newRow("stored skin leaves the staging folder")
        << QStringList{dir, QStringLiteral("SkinName=..\\x.VX")} << QStringLiteral("не подходит");
    QTest::newRow("Dir not a string") << QStringList{QStringLiteral("Dir=@bytes")} << QStringLiteral("'Dir'");
    QTest::newRow("SkinName not a string")
        << QStringList{dir, QStringLiteral("SkinName=@bytes")} << QStringLiteral("'SkinName'");
}

// The box of an error raised while the main window is created runs the event loop, so the
// splash's hand-over comes while the user reads it. The main window is reachable then, the box
// stays as long as the user likes, and the run goes on and ends as usual.
void StartupTest::startUpErrorReadPastTheSplash()
{
    QFETCH(QStringList, settings);
    QFETCH(QString, error);
    destroyForms();
    const QString root = m_env->copyDemoQip();
    for (const QString &entry : settings) {
        const QString name = entry.section(QLatin1Char('='), 0, 0);
        const QString value = entry.section(QLatin1Char('='), 1).replace(QStringLiteral("<root>"), root);
        if (value == QLatin1String("@bytes"))
            m_env->setNonStringSetting(name);
        else
            m_env->setSetting(name, value);
    }
    setSplashIntervalForTesting(200);
    bool handedOverDuringTheBox = false;
    m_env->dialogs().setOnBox([&handedOverDuringTheBox](const ScriptedDialogs::Box &) {
        QTest::qWait(800); // four times the splash's time
        handedOverDuringTheBox = Form2 && Form2->isVisible();
    });

    createForms();

    const QStringList boxes = m_env->dialogs().texts(ScriptedDialogs::Box::Exception);
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.at(0).contains(error), qPrintable(boxes.at(0)));
    QVERIFY(handedOverDuringTheBox);
    QVERIFY(Form1 && Form2 && Form3 && Form4);

    // The run: the main window shows alone, the splash does not come back, and the user closes it.
    bool mainWindowAlone = false;
    bool splashAgain = false;
    bool pagesBuilt = false;
    QTimer user;
    user.callOnTimeout([&mainWindowAlone, &splashAgain, &pagesBuilt] {
        splashAgain = splashAgain || Form1->isVisible();
        if (Form2->isVisible() && !Form1->isVisible() && !mainWindowAlone) {
            mainWindowAlone = true;
            QTimer::singleShot(300, Form2, [&pagesBuilt] {
                pagesBuilt = Form2->Image26; // without a splash to draw, once the run starts
                Form2->close();
            });
        }
    });
    user.start(20);
    QCOMPARE(runFormsWithin(10000), 0);
    QVERIFY(mainWindowAlone);
    QVERIFY(!splashAgain);
    QVERIFY(pagesBuilt);
    QVERIFY(!Form1->isVisible());
    QVERIFY(!Form2->isVisible());
}

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
