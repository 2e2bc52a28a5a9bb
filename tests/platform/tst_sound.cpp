#include "platform/CuePlayer.h"
#include "platform/Sound.h"
#include "tests/support/FileChecks.h"
#include "tests/support/SoundServer.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

// What the tests play is what a PulseAudio null sink of their own receives, recorded from its
// monitor: a cue counts as heard whole when the recording holds as much sound as the file.

namespace {

const QString Sounds = QStringLiteral(LUMENO_SOURCE_DIR "/data/Sound");
// Longer than the longest cue, with room for the sound server to start it.
constexpr auto Listen = std::chrono::milliseconds(1500);
constexpr auto Lead = std::chrono::milliseconds(50);
// What may still be heard of a cue cut off by the next: the lead, and the moment the player
// thread takes to act on a busy machine. Far less than the rest of the cue.
constexpr double CutOffTail = 0.1;

// Heard whole: all the file's sound but for the first few milliseconds, which the monitor may
// not see of a cue that starts while the sink has already handed on what it mixed.
bool heardWhole(double heard, double own)
{
    return heard >= own - 0.01;
}

double ownLoudSeconds(const QString &file)
{
    const std::vector<int16_t> samples = Loudness::wavSamples(file);
    return Loudness::loudSeconds(samples, 0, samples.size());
}

// The child mode: cues asked for where no sound server answers.
int playWithoutServer(int argc, char **argv)
{
    QApplication application(argc, argv);
    QElapsedTimer longest;
    qint64 slowest = 0;
    for (const char *name : {"/NO.wav", "/click.wav", "/missing.wav", "/yes.wav"}) {
        longest.start();
        platform::playSound(Sounds + QLatin1String(name));
        slowest = std::max(slowest, longest.elapsed());
        QTest::qWait(200);
    }
    return slowest < 500 ? 0 : 1; // the GUI thread did not wait on a server that is not there
}

std::atomic_int g_reports = 0;
std::atomic<Qt::HANDLE> g_reportThread = nullptr;

void noteReport()
{
    g_reportThread = QThread::currentThreadId();
    ++g_reports;
}

// The child mode: the application ends `delay` ms after a cue that cannot be played was asked
// for and the cues were asked to load, while the player's thread still works on them. The thread
// is not waited for at the end; it must not touch the application once that is gone (under the
// sanitizers a use of its freed memory ends the child with a failure).
int endWhileCuesLoad(int argc, char **argv, int delay)
{
    QTemporaryDir folder;
    const QString unplayable = folder.filePath(QStringLiteral("noise.wav"));
    writeFile(unplayable, "RIFF" + QByteArray(4000, '\x55'));
    auto *application = new QApplication(argc, argv);
    QStringList cues;
    for (const char *name : {"/NO.wav", "/click.wav", "/yes.wav", "/Deployment.wav", "/transition.wav"})
        cues << Sounds + QLatin1String(name);
    platform::playSound(unplayable);
    platform::prepareSounds(cues);
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    delete application;
    // The thread finishes what it had taken: a load, the report of the file it could not play.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    return 0;
}

} // namespace

#define REQUIRE_OUTPUT()                                                                                               \
    if (!m_hasOutput)                                                                                                  \
    QSKIP("no sound server to play to: install pulseaudio and pulseaudio-utils (scripts/deps.sh test)")

class SoundTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void observerGetsPathsAsAskedAndNothingPlays_data();
    void observerGetsPathsAsAskedAndNothingPlays();
    void cuesAreHeardWholeFirstTimeAndAfter_data();
    void cuesAreHeardWholeFirstTimeAndAfter();
    void preparedCuesAreHeardAsTheFileIsNow_data();
    void preparedCuesAreHeardAsTheFileIsNow();
    void newCueCutsOffTheOneSounding();
    void relativePathsFollowTheCurrentFolder();
    void unplayableFilesDoNotStopTheProgram_data();
    void unplayableFilesDoNotStopTheProgram();
    void withoutSoundServerCuesAreSilentAndNothingWaits();
    void unplayableFileIsReportedOnTheGuiThread();
    void applicationEndsWhileCuesLoad_data();
    void applicationEndsWhileCuesLoad();

private:
    // Asks for `path` and returns the seconds of sound the sink received while listening.
    double heard(const QString &path, std::chrono::milliseconds listen = Listen);
    SoundServer m_server;
    SinkRecorder m_recorder;
    bool m_hasOutput = false;
};

void SoundTest::initTestCase()
{
    if (!m_server.start())
        qWarning("pulseaudio did not start");
    else if (!m_recorder.start())
        qWarning("parec did not record the null sink");
    else
        m_hasOutput = true;
}

void SoundTest::cleanup()
{
    platform::setSoundObserver({});
    QDir::setCurrent(QCoreApplication::applicationDirPath());
}

double SoundTest::heard(const QString &path, std::chrono::milliseconds listen)
{
    const SteadyTime asked = std::chrono::steady_clock::now();
    platform::playSound(path);
    QTest::qWait(int(listen.count()));
    const std::vector<int16_t> samples = m_recorder.samples();
    // From a little before: a moment is placed in the recording only to some milliseconds, more
    // on a busy machine.
    const size_t from = m_recorder.indexAt(asked - Lead);
    return Loudness::loudSeconds(samples, from, m_recorder.indexAt(asked + listen));
}

void SoundTest::observerGetsPathsAsAskedAndNothingPlays_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("data directory") << QStringLiteral("C:\\Program Files\\veldrake\\Lumeno\\Data\\Sound\\click.wav");
    QTest::newRow("relative") << QStringLiteral("Data\\Sound\\NO.wav");
    QTest::newRow("native") << Sounds + QStringLiteral("/yes.wav");
    QTest::newRow("missing") << QStringLiteral("C:\\nowhere\\Звук.wav");
}

void SoundTest::observerGetsPathsAsAskedAndNothingPlays()
{
    QFETCH(QString, path);
    TestEnvironment env;
    const SteadyTime asked = std::chrono::steady_clock::now();
    platform::playSound(path);
    platform::playSound(path);
    QCOMPARE(env.sounds(), (QStringList{path, path}));
    if (m_hasOutput) {
        QTest::qWait(300);
        QCOMPARE(Loudness::loudSeconds(m_recorder.samples(), m_recorder.indexAt(asked),
                                       m_recorder.indexAt(asked + std::chrono::milliseconds(300))),
                 0.0);
    }
}

void SoundTest::cuesAreHeardWholeFirstTimeAndAfter_data()
{
    QTest::addColumn<QString>("file");
    // The first row is also the first cue of the process, before any connection to the server.
    for (const char *name : {"NO.wav", "click.wav", "yes.wav", "Deployment.wav", "transition.wav"})
        QTest::newRow(name) << Sounds + QLatin1Char('/') + QLatin1String(name);
}

// Each file is heard whole the first time it is asked for (not yet known to the server) and
// every time after.
void SoundTest::cuesAreHeardWholeFirstTimeAndAfter()
{
    REQUIRE_OUTPUT();
    QFETCH(QString, file);
    const double own = ownLoudSeconds(file);
    QVERIFY(own > 0.04);
    const auto whole = [own](double loud) { return heardWhole(loud, own) && loud <= own + 0.02; };
    for (int time = 1; time <= 3; ++time) {
        double loud = heard(file);
        // On a busy machine the recorder of the sink's monitor can lose a piece or place it late:
        // a play is measured once more before it counts as cut. A player that cuts cues cuts
        // them every time.
        if (!whole(loud))
            loud = heard(file);
        if (!whole(loud))
            QFAIL(qPrintable(QStringLiteral("play %1: %2 s heard of %3 s").arg(time).arg(loud).arg(own)));
    }
}

void SoundTest::preparedCuesAreHeardAsTheFileIsNow_data()
{
    QTest::addColumn<QString>("loaded");
    QTest::addColumn<QString>("played");
    QTest::newRow("unchanged") << QStringLiteral("click.wav") << QStringLiteral("click.wav");
    QTest::newRow("replaced after loading") << QStringLiteral("click.wav") << QStringLiteral("NO.wav");
}

// A cue loaded into the server ahead is heard whole; a file replaced on disk since is heard as it
// is now, not as it was loaded.
void SoundTest::preparedCuesAreHeardAsTheFileIsNow()
{
    REQUIRE_OUTPUT();
    QFETCH(QString, loaded);
    QFETCH(QString, played);
    QTemporaryDir folder;
    const QString cue = folder.filePath(QStringLiteral("cue.wav"));
    QVERIFY(QFile::copy(Sounds + QLatin1Char('/') + loaded, cue));
    platform::prepareSounds({cue});
    QTest::qWait(500);
    if (played != loaded) {
        QVERIFY(QFile::remove(cue));
        QVERIFY(QFile::copy(Sounds + QLatin1Char('/') + played, cue));
    }
    const double own = ownLoudSeconds(Sounds + QLatin1Char('/') + played);
    double loud = heard(cue);
    if (!heardWhole(loud, own) || loud > own + 0.02)
        loud = heard(cue); // the recorder lost a piece on a busy machine: measured once more
    QVERIFY2(heardWhole(loud, own) && loud <= own + 0.02,
             qPrintable(QStringLiteral("%1 s heard of %2 s").arg(loud).arg(own)));
}

void SoundTest::newCueCutsOffTheOneSounding()
{
    REQUIRE_OUTPUT();
    const QString longCue = Sounds + QStringLiteral("/NO.wav");
    const QString shortCue = Sounds + QStringLiteral("/click.wav");
    QVERIFY(heardWhole(heard(longCue), ownLoudSeconds(longCue))); // known to the server from now on

    const double longLoud = heard(longCue, std::chrono::milliseconds(150));
    const double afterCut = heard(shortCue);
    QVERIFY2(longLoud > 0.08 && longLoud < 0.15 + CutOffTail, qPrintable(QString::number(longLoud)));
    // The short cue whole, and of the long one no more than the moment before the call.
    const double shortWhole = ownLoudSeconds(shortCue);
    QVERIFY2(heardWhole(afterCut, shortWhole) && afterCut < shortWhole + CutOffTail,
             qPrintable(QString::number(afterCut)));
}

// A relative cue is looked up in the current folder at the moment it is asked for.
void SoundTest::relativePathsFollowTheCurrentFolder()
{
    REQUIRE_OUTPUT();
    QTemporaryDir program;
    QVERIFY(QDir().mkpath(program.filePath(QStringLiteral("Data/Sound"))));
    QVERIFY(QFile::copy(Sounds + QStringLiteral("/NO.wav"), program.filePath(QStringLiteral("Data/Sound/NO.wav"))));

    QVERIFY(QDir::setCurrent(program.path()));
    QVERIFY(
        heardWhole(heard(QStringLiteral("Data\\Sound\\NO.wav")), ownLoudSeconds(Sounds + QStringLiteral("/NO.wav"))));
    QVERIFY(QDir::setCurrent(QDir::rootPath()));
    QCOMPARE(heard(QStringLiteral("Data\\Sound\\NO.wav")), 0.0); // not found there: the desktop's beep instead
}

void SoundTest::unplayableFilesDoNotStopTheProgram_data()
{
    QTest::addColumn<QByteArray>("kind");
    QTest::newRow("missing") << QByteArray("missing");
    QTest::newRow("folder") << QByteArray("folder");
    QTest::newRow("empty file") << QByteArray("empty");
    QTest::newRow("a few bytes") << QByteArray("short");
    QTest::newRow("WAV header only") << QByteArray("header");
    QTest::newRow("WAV headers, no sound") << QByteArray("headers");
    QTest::newRow("WAV cut after two bytes of sound") << QByteArray("cut");
    QTest::newRow("WAV cut in half") << QByteArray("half");
    QTest::newRow("not a WAV") << QByteArray("noise");
}

// A file that cannot be played, a file cut short included, gives no sound (the desktop's beep instead) and nothing
// waits: the cue before it is cut off all the same, and the next one plays whole.
void SoundTest::unplayableFilesDoNotStopTheProgram()
{
    REQUIRE_OUTPUT();
    QFETCH(QByteArray, kind);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("cue.wav"));
    const QString click = Sounds + QStringLiteral("/click.wav");
    QFile wav(Sounds + QStringLiteral("/NO.wav"));
    QVERIFY(wav.open(QIODevice::ReadOnly));
    const QByteArray whole = wav.readAll();
    const QByteArray header = whole.left(44);
    QByteArray withList = header;
    withList.insert(36, "LIST\x40\0\0\0" + QByteArray(64, 'x'));
    withList.replace(withList.size() - 4, 4, QByteArray(4, '\0'));
    const QHash<QByteArray, QByteArray> contents{{"empty", {}},
                                                 {"short", "RIFF\x04\0\0\0WA"},
                                                 {"header", header},
                                                 {"headers", withList},
                                                 {"cut", whole.left(46)},
                                                 {"half", whole.left(whole.size() / 2)},
                                                 {"noise", "RIFF" + QByteArray(4000, '\x55')}};
    if (kind == "folder")
        QVERIFY(QDir().mkpath(file));
    else if (contents.contains(kind))
        writeFile(file, contents.value(kind));

    const QString sounding = Sounds + QStringLiteral("/NO.wav");
    heard(sounding, std::chrono::milliseconds(100));
    // What was sounding stops: of the rest of it, only the moment before the call is heard. Under
    // heavy load that moment grows past CutOffTail, so the bound is half the rest, which a cue
    // that is not cut off fills whole.
    const double loud = heard(file);
    const double rest = ownLoudSeconds(sounding) - 0.1;
    QVERIFY2(loud < rest / 2, qPrintable(QStringLiteral("%1 s heard of %2 s").arg(loud).arg(rest)));
    QVERIFY(heardWhole(heard(click), ownLoudSeconds(click)));
}

// No server and no sound device: the cues are silent and the GUI thread never waits on them.
void SoundTest::withoutSoundServerCuesAreSilentAndNothingWaits()
{
    QTemporaryDir nowhere;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + nowhere.filePath(QStringLiteral("none")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), nowhere.path());
    env.insert(QStringLiteral("HOME"), nowhere.path());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--play-without-server")});
    QVERIFY(child.waitForFinished(20000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
}

// What the player's thread finds it cannot play is handed back to the GUI thread, once.
void SoundTest::unplayableFileIsReportedOnTheGuiThread()
{
    QTemporaryDir folder;
    const QString unplayable = folder.filePath(QStringLiteral("noise.wav"));
    writeFile(unplayable, "RIFF" + QByteArray(4000, '\x55'));
    g_reports = 0;
    platform::CuePlayer::play(unplayable, noteReport);
    QTRY_COMPARE(g_reports.load(), 1);
    QCOMPARE(g_reportThread.load(), QThread::currentThreadId());
    QTest::qWait(200);
    QCOMPARE(g_reports.load(), 1);
}

void SoundTest::applicationEndsWhileCuesLoad_data()
{
    QTest::addColumn<int>("delay"); // ms from the cues asked for to the application's end
    for (int delay : {0, 10, 50, 200})
        QTest::newRow(qPrintable(QStringLiteral("after %1 ms").arg(delay))) << delay;
}

// The program ends while the player's thread still loads cues and reports one it cannot play.
void SoundTest::applicationEndsWhileCuesLoad()
{
    QFETCH(int, delay);
    QProcess child;
    // Under the sanitizers, freed memory is filled: Qt's own code (not instrumented) that read the
    // gone application would crash instead of reading what it held.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               (asan.isEmpty() ? asan : asan + QLatin1Char(':'))
                   + QStringLiteral("max_free_fill_size=65536:free_fill_byte=190"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--end-while-cues-load"), QString::number(delay)});
    QVERIFY(child.waitForFinished(20000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
}

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--play-without-server") == 0)
        return playWithoutServer(argc, argv);
    if (argc > 2 && qstrcmp(argv[1], "--end-while-cues-load") == 0)
        return endWhileCuesLoad(1, argv, std::atoi(argv[2]));
    QApplication application(argc, argv);
    SoundTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sound.moc"
