// Starts the real program in the test's X server: the splash shows first, the main window
// takes over about three seconds later, and closing the main window ends the program with 0.

#include "platform/Registry.h"
#include "settings/SettingsKey.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/X11Windows.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class SmokeTest : public QObject
{
    Q_OBJECT

private slots:
    void splashHandsOverAndClosingEndsTheProgram();
    void startUpErrorBoxReadPastTheSplash();

private:
    static bool waitFor(const std::function<bool()> &condition, int milliseconds);
    // Starts the built program with its own home, settings and Wine prefix under `home`.
    static void start(QProcess &program, const QTemporaryDir &home);
};

void SmokeTest::start(QProcess &program, const QTemporaryDir &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
    environment.insert(QStringLiteral("WINEPREFIX"), home.path() + QStringLiteral("/wine"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));

    const QString programFolder = QString::fromLocal8Bit(qgetenv("LUMENO_PROGRAM_DIR"));
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(programFolder);
    program.setProgram(programFolder + QStringLiteral("/Lumeno"));
    program.start();
    QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
}

bool SmokeTest::waitFor(const std::function<bool()> &condition, int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
        if (condition())
            return true;
        QTest::qSleep(20);
    }
    return condition();
}

void SmokeTest::splashHandsOverAndClosingEndsTheProgram()
{
    X11Windows x11;
    QVERIFY2(x11.isConnected(), "no X server: run the tests under Xvfb (scripts/test.sh)");

    QTemporaryDir home;
    QProcess program;
    QElapsedTimer clock;
    clock.start();
    start(program, home);

    // The splash's caption is never seen; it is found by it, and is a splash window that task
    // bars and switchers leave out.
    QVERIFY2(waitFor([&] { return x11.viewableWindow(QStringLiteral("Form1")) != 0; }, 10000), "no splash window");
    QCOMPARE(x11.windowTypes(x11.viewableWindow(QStringLiteral("Form1"))).value(0),
             QStringLiteral("_NET_WM_WINDOW_TYPE_SPLASH"));
    QCOMPARE(x11.viewableWindow(QStringLiteral("Lumeno")), 0u);

    QVERIFY2(waitFor([&] { return x11.viewableWindow(QStringLiteral("Lumeno")) != 0; }, 15000), "no main window");
    const qint64 handOver = clock.elapsed();
    QCOMPARE(x11.windowTypes(x11.viewableWindow(QStringLiteral("Lumeno"))).value(0),
             QStringLiteral("_NET_WM_WINDOW_TYPE_NORMAL"));
    qInfo("main window shown %lld ms after start", handOver);
    QVERIFY2(handOver >= 2500, "the splash must show for about three seconds");

    QVERIFY2(waitFor([&] { return x11.viewableWindow(QStringLiteral("Form1")) == 0; }, 5000),
             "the splash stays after the hand-over");

    QVERIFY(x11.requestClose(x11.viewableWindow(QStringLiteral("Lumeno"))));
    QVERIFY2(program.waitForFinished(10000), "the program did not end when its main window closed");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

// The stored skin's package is gone: the error box opens while the main window is created, and
// the user reads it for longer than the splash's three seconds. The program lives on; once the
// box is closed the main window is there alone, and closing it ends the program with 0.
void SmokeTest::startUpErrorBoxReadPastTheSplash()
{
    X11Windows x11;
    QVERIFY2(x11.isConnected(), "no X server: run the tests under Xvfb (scripts/test.sh)");

    QTemporaryDir home;
    const QString root = home.path() + QStringLiteral("/QIP");
    QVERIFY(QDir().mkpath(root + Staging));
    platform::Registry::setStoreFile(home.path() + QStringLiteral("/config/Veldrake/Lumeno.ini"));
    {
        SettingsKey key;
        key.write(SettingsValue::Dir, root);
        key.write(SettingsValue::SkinName, QStringLiteral("Gone.VX"));
    }
    QProcess program;
    start(program, home);

    const QString title = QStringLiteral("Lumeno"); // the box's and the main window's
    const auto viewableOfType = [&](const char *type) -> uint32_t {
        for (const uint32_t window : x11.windows(title))
            if (x11.isViewable(window) && x11.windowTypes(window).value(0) == QLatin1String(type))
                return window;
        return 0;
    };
    QVERIFY2(waitFor([&] { return viewableOfType("_NET_WM_WINDOW_TYPE_DIALOG") != 0; }, 10000), "no error box");
    QTest::qSleep(4500);
    QVERIFY2(!program.waitForFinished(200), "the program ended while its start-up box was open");
    const uint32_t box = viewableOfType("_NET_WM_WINDOW_TYPE_DIALOG");
    QVERIFY2(box != 0, "the error box went away by itself");

    QVERIFY(x11.requestClose(box));
    QVERIFY2(waitFor([&] { return viewableOfType("_NET_WM_WINDOW_TYPE_DIALOG") == 0; }, 5000), "the box stays");
    QVERIFY2(waitFor([&] { return viewableOfType("_NET_WM_WINDOW_TYPE_NORMAL") != 0; }, 10000), "no main window");
    QVERIFY2(waitFor([&] { return x11.viewableWindow(QStringLiteral("Form1")) == 0; }, 5000), "the splash stays");
    QTest::qSleep(500);
    QCOMPARE(x11.viewableWindow(QStringLiteral("Form1")), 0u); // and does not come back

    QVERIFY(x11.requestClose(viewableOfType("_NET_WM_WINDOW_TYPE_NORMAL")));
    QVERIFY2(program.waitForFinished(10000), "the program did not end when its main window closed");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

QTEST_GUILESS_MAIN(SmokeTest)
#include "tst_smoke.moc"
