#include "platform/Sound.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QPointer>
#include <QProcess>
#include <QSoundEffect>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString Sounds = QStringLiteral(LUMENO_SOURCE_DIR "/data/Sound");

QList<QSoundEffect *> effects()
{
    return QCoreApplication::instance()->findChildren<QSoundEffect *>();
}

// A PulseAudio server of the test's own with a null sink, so that there is an audio output to
// play to on a machine without sound hardware. Started before Qt looks for outputs.
class SoundServer
{
public:
    bool start()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (program.isEmpty() || !m_dir.isValid())
            return false;
        const QString socket = m_dir.filePath(QStringLiteral("native"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_dir.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
        m_server.setProcessEnvironment(env);
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server.start(program, {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                                 QStringLiteral("--use-pid-file=no"), QStringLiteral("--log-level=error"),
                                 QStringLiteral("-L"), QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + socket,
                                 QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=lumeno_test")});
        if (!m_server.waitForStarted())
            return false;
        for (int wait = 0; wait < 100 && !QFileInfo::exists(socket); ++wait)
            QTest::qSleep(50);
        qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(socket));
        return QFileInfo::exists(socket);
    }

    ~SoundServer()
    {
        m_server.terminate();
        m_server.waitForFinished();
    }

private:
    QTemporaryDir m_dir;
    QProcess m_server;
};

} // namespace

class SoundTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void observerGetsPathsAsAskedAndNothingPlays_data();
    void observerGetsPathsAsAskedAndNothingPlays();
    void newCueCutsOffTheOneSounding();
    void relativePathsFollowTheCurrentFolder();
    void unplayableFilesDoNotStopTheProgram_data();
    void unplayableFilesDoNotStopTheProgram();

private:
    void requireOutput();
    SoundServer m_server;
    bool m_hasOutput = false;
};

void SoundTest::initTestCase()
{
    m_hasOutput = m_server.start() && !QMediaDevices::audioOutputs().isEmpty();
}

void SoundTest::cleanup()
{
    platform::setSoundObserver({});
    qDeleteAll(effects()); // the last cue of a test may still sound
    QDir::setCurrent(QCoreApplication::applicationDirPath());
}

void SoundTest::requireOutput()
{
    if (!m_hasOutput)
        QSKIP("no audio output: install pulseaudio, which the test starts with a null sink");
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
    platform::playSound(path);
    platform::playSound(path);
    QCOMPARE(env.sounds(), (QStringList{path, path}));
    QVERIFY(effects().isEmpty());
}

void SoundTest::newCueCutsOffTheOneSounding()
{
    requireOutput();
    platform::playSound(Sounds + QStringLiteral("/Deployment.wav"));
    QCOMPARE(effects().size(), 1);
    const QPointer<QSoundEffect> first = effects().constFirst();
    QCOMPARE(first->source(), QUrl::fromLocalFile(Sounds + QStringLiteral("/Deployment.wav")));
    QTRY_VERIFY(first->isPlaying());

    platform::playSound(Sounds + QStringLiteral("/yes.wav"));
    QVERIFY(!first.isNull() && !first->isPlaying()); // stopped at once, deleted a moment later
    QTRY_VERIFY(first.isNull());
    QCOMPARE(effects().size(), 1);
    QCOMPARE(effects().constFirst()->source(), QUrl::fromLocalFile(Sounds + QStringLiteral("/yes.wav")));
    QTRY_VERIFY(effects().constFirst()->isPlaying());
}

// A relative cue is looked up in the current folder at the moment it is asked for.
void SoundTest::relativePathsFollowTheCurrentFolder()
{
    requireOutput();
    QTemporaryDir program;
    QVERIFY(QDir().mkpath(program.filePath(QStringLiteral("Data/Sound"))));
    QVERIFY(QFile::copy(Sounds + QStringLiteral("/NO.wav"), program.filePath(QStringLiteral("Data/Sound/NO.wav"))));

    QVERIFY(QDir::setCurrent(program.path()));
    platform::playSound(QStringLiteral("Data\\Sound\\NO.wav"));
    QCOMPARE(effects().size(), 1);
    QCOMPARE(effects().constFirst()->source(), QUrl::fromLocalFile(program.filePath(QStringLiteral("Data/Sound/NO.wav"))));

    QVERIFY(QDir::setCurrent(QDir::rootPath()));
    platform::playSound(QStringLiteral("Data\\Sound\\NO.wav"));
    QTRY_VERIFY(effects().isEmpty()); // not found there: the desktop's beep instead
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

// Nothing is reported and nothing waits: a file that cannot be played leaves the desktop's
// beep and no effect behind, whether it is found missing at once or fails to load later; the
// cue before it is cut off either way, and the next one plays.
void SoundTest::unplayableFilesDoNotStopTheProgram()
{
    requireOutput();
    QFETCH(QByteArray, kind);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("cue.wav"));
    QFile wav(Sounds + QStringLiteral("/click.wav"));
    QVERIFY(wav.open(QIODevice::ReadOnly));
    const QByteArray whole = wav.readAll();
    const QByteArray header = whole.left(44);
    QByteArray withList = header;
    withList.insert(36, "LIST\x40\0\0\0" + QByteArray(64, 'x'));
    withList.replace(withList.size() - 4, 4, QByteArray(4, '\0'));
    const QHash<QByteArray, QByteArray> contents{{"empty", {}}, {"short", "RIFF\x04\0\0\0WA"},
                                                 {"header", header}, {"headers", withList},
                                                 {"cut", whole.left(46)}, {"half", whole.left(whole.size() / 2)},
                                                 {"noise", "RIFF" + QByteArray(4000, '\x55')}};
    if (kind == "folder")
        QVERIFY(QDir().mkpath(file));
    else if (contents.contains(kind))
        TestEnvironment::writeFile(file, contents.value(kind));

    platform::playSound(Sounds + QStringLiteral("/click.wav"));
    const QPointer<QSoundEffect> before = effects().constLast();
    platform::playSound(file);
    QTRY_VERIFY(before.isNull());
    QTRY_VERIFY(effects().isEmpty());

    platform::playSound(Sounds + QStringLiteral("/click.wav"));
    QTRY_VERIFY(effects().size() == 1 && effects().constFirst()->isPlaying());
}

QTEST_MAIN(SoundTest)
#include "tst_sound.moc"
