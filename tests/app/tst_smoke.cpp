// Starts the real program in the test's X server: the splash shows first, the main window
// takes over about three seconds later, and closing the main window ends the program with 0.

#include "tests/support/X11Windows.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class SmokeTest : public QObject
{
    Q_OBJECT

private slots:
    void splashHandsOverAndClosingEndsTheProgram();

private:
    static bool waitFor(const std::function<bool()> &condition, int milliseconds);
};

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
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
    environment.insert(QStringLiteral("WINEPREFIX"), home.path() + QStringLiteral("/wine"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));

    const QString programFolder = QString::fromLocal8Bit(qgetenv("LUMENO_PROGRAM_DIR"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(programFolder);
    program.setProgram(programFolder + QStringLiteral("/Lumeno"));
    QElapsedTimer clock;
    clock.start();
    program.start();
    QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));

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

QTEST_GUILESS_MAIN(SmokeTest)
#include "tst_smoke.moc"
