/*
 * Provides a private PulseAudio server with a null sink, a recorder of that sink's monitor, and
 * loudness measures that compare a recording with WAV cues. SoundServer::start launches pulseaudio
 * in a temporary home and exports PULSE_SERVER, so audio clients started afterwards reach it.
 * SinkRecorder::start spawns parec on the sink's monitor, and a reader thread appends samples and
 * their arrival times under m_mutex. The Loudness functions judge recordings and wavSamples output
 * by the same 5 ms level test. indexAt and timeOf convert between clock moments and sample indexes
 * through the recorded pieces.
 */
#include "tests/support/SoundServer.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// posix_spawn takes the environment explicitly; passing environ lets parec see the PULSE_SERVER
// that SoundServer::start put there.
extern char **environ;

SoundServer::~SoundServer()
{
    m_server.terminate();
    m_server.waitForFinished();
}

bool SoundServer::start()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (program.isEmpty() || !m_dir.isValid())
        return false;
    const QString socket = m_dir.filePath(QStringLiteral("native"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // HOME and XDG_RUNTIME_DIR point at the temporary directory, so the server's per-user files
    // and its socket land there.
    env.insert(QStringLiteral("HOME"), m_dir.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
    m_server.setProcessEnvironment(env);
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // -n: no default configuration, only the two modules named (root may run it this way too).
    m_server.start(program,
                   {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                    QStringLiteral("--use-pid-file=no"), QStringLiteral("--log-level=error"), QStringLiteral("-L"),
                    QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + socket,
                    QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=") + QLatin1String(SinkName)});
    if (!m_server.waitForStarted())
        return false;
    // Polls up to 400 × 50 ms, about 20 seconds, for the socket file to appear, and stops early if
    // the server exits.
    for (int wait = 0; wait < 400 && !QFileInfo::exists(socket) && m_server.state() == QProcess::Running; ++wait)
        QThread::msleep(50);
    // PULSE_SERVER is set before the final check, so it is exported even when the socket never
    // appeared.
    qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(socket));
    return QFileInfo::exists(socket);
}

namespace Loudness {
namespace {
// About -40 dB below full scale: far above a null sink's silence, below every cue's body.
constexpr double Floor = 328.0;

// Whether each sample of [from, to) is loud: the level of the 5 ms around it stands above the
// floor. Judged sample by sample, so the result does not depend on where a window grid falls.
template <typename Visit> void visitLoud(const std::vector<int16_t> &samples, size_t from, size_t to, Visit visit)
{
    // Clamps the end to the data, so callers may pass an end past the samples; an empty or
    // reversed range visits nothing.
    to = std::min(to, samples.size());
    if (from >= to)
        return;
    const size_t half = Window / 2;
    double sum = 0;
    size_t begin = from, end = from; // the window [begin, end) summed
    for (size_t i = from; i < to; ++i) {
        // Window is 44100 / 200 = 220, so half is 110 and sample i is judged on [i-110, i+110),
        // clipped to [from, to). Near the range's edges the window holds fewer samples, and the
        // mean divides by that count.
        const size_t wantEnd = std::min(to, i + half), wantBegin = i > from + half ? i - half : from;
        // Both edges only move forward, so each sample is added and removed once, keeping a
        // running sum of squares in linear time.
        for (; end < wantEnd; ++end)
            sum += double(samples[end]) * samples[end];
        for (; begin < wantBegin; ++begin)
            sum -= double(samples[begin]) * samples[begin];
        // Comparing the mean square with Floor squared avoids a square root: a level above 328
        // counts as loud. A visitor returning false stops the walk.
        if (end > begin && sum / double(end - begin) > Floor * Floor && !visit(i))
            return;
    }
}
} // namespace

double loudSeconds(const std::vector<int16_t> &samples, size_t from, size_t to)
{
    size_t loud = 0;
    // Each loud sample adds 1/44100 s, so 4410 loud samples give 0.1 seconds.
    visitLoud(samples, from, to, [&](size_t) { return ++loud, true; });
    return double(loud) / Rate;
}

size_t firstLoud(const std::vector<int16_t> &samples, size_t from, size_t to)
{
    size_t first = std::min(to, samples.size());
    // The visitor stores the index and returns false, so the walk stops at the first loud sample.
    // With none, the result stays at the end clamped to the data.
    visitLoud(samples, from, to, [&](size_t i) { return first = i, false; });
    return first;
}

std::vector<int16_t> wavSamples(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // The cues are plain PCM: "fmt " then "data"; walk the chunks to find the sound.
    qsizetype at = 12;
    // Chunks begin after the 12-byte RIFF header, and each has an 8-byte head of id and
    // little-endian size before its body.
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        const quint32 size = qFromLittleEndian<quint32>(bytes.constData() + at + 4);
        if (id == "fmt ") {
            // Offsets count from the chunk head: channels at body byte 2, sample rate at 4, bits
            // per sample at 14.
            const quint16 channels = qFromLittleEndian<quint16>(bytes.constData() + at + 10);
            const quint32 rate = qFromLittleEndian<quint32>(bytes.constData() + at + 12);
            const quint16 bits = qFromLittleEndian<quint16>(bytes.constData() + at + 22);
            if (channels != 1 || rate != Rate || bits != 16)
                return {};
        } else if (id == "data") {
            // Uses the declared size unless the file ends sooner, halved to whole 16-bit samples;
            // a 1001-byte body yields 500 samples.
            const qsizetype count = std::min<qsizetype>(size, bytes.size() - at - 8) / 2;
            std::vector<int16_t> samples(static_cast<size_t>(count));
            std::memcpy(samples.data(), bytes.constData() + at + 8, size_t(count) * 2);
            return samples;
        }
        // Chunk bodies are padded to even length, so a size of 7 advances 8 + 7 + 1 = 16 bytes.
        at += 8 + size + (size & 1);
    }
    return {};
}
} // namespace Loudness

SinkRecorder::~SinkRecorder()
{
    stop();
}

bool SinkRecorder::start()
{
    const QByteArray program = QFile::encodeName(QStandardPaths::findExecutable(QStringLiteral("parec")));
    if (program.isEmpty())
        return false;
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's stdout becomes the pipe's write end, and the child drops the read end, so read()
    // sees end-of-file once parec exits.
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const QByteArray device = QByteArray("--device=") + SoundServer::SinkName + ".monitor";
    const QByteArray rate = "--rate=" + QByteArray::number(Loudness::Rate);
    // Small pieces, so that each arrives close to when it sounded.
    const char *arguments[] = {program.constData(), device.constData(),  "--raw", "--format=s16le", "--channels=1",
                               rate.constData(),    "--latency-msec=10", nullptr};
    const int spawned
        = posix_spawn(&m_recorder, program.constData(), &actions, nullptr, const_cast<char **>(arguments), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops its write end too; otherwise read() would never see end-of-file.
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        m_recorder = 0;
        return false;
    }
    m_pipe = fds[0];
    m_reader = std::thread([this] { read(); });
    // Waits up to 500 × 20 ms, about 10 seconds, for more than 4410 samples (0.1 s). A false
    // result leaves parec running until stop() kills it.
    for (int wait = 0; wait < 500; ++wait) {
        {
            const std::lock_guard lock(m_mutex);
            if (m_samples.size() > Loudness::Rate / 10)
                return true;
        }
        QThread::msleep(20);
    }
    return false;
}

void SinkRecorder::stop()
{
    // Killing parec first ends the pipe's data, which ends read() so that the join returns; the
    // pipe is closed only once no thread reads it.
    if (m_recorder > 0) {
        kill(m_recorder, SIGTERM);
        waitpid(m_recorder, nullptr, 0);
        m_recorder = 0;
    }
    if (m_reader.joinable())
        m_reader.join();
    if (m_pipe >= 0) {
        close(m_pipe);
        m_pipe = -1;
    }
}

void SinkRecorder::read()
{
    char buffer[4096];
    QByteArray pending;
    for (;;) {
        // Blocks until data comes; end-of-file or an error ends the thread.
        const ssize_t got = ::read(m_pipe, buffer, sizeof buffer);
        if (got <= 0)
            return;
        // Stamped before taking the lock, so the time marks when the bytes came rather than when
        // the lock was free.
        const SteadyTime now = std::chrono::steady_clock::now();
        pending.append(buffer, got);
        // A read may split a sample, so an odd trailing byte waits in pending for the next read.
        const qsizetype whole = pending.size() / 2;
        const std::lock_guard lock(m_mutex);
        const size_t old = m_samples.size();
        m_samples.resize(old + size_t(whole));
        std::memcpy(m_samples.data() + old, pending.constData(), size_t(whole) * 2);
        pending.remove(0, whole * 2);
        // Each piece keeps the sample count after it and its arrival, which indexAt and timeOf
        // search.
        m_pieces.push_back({m_samples.size(), now});
    }
}

std::vector<int16_t> SinkRecorder::samples() const
{
    const std::lock_guard lock(m_mutex);
    return m_samples;
}

size_t SinkRecorder::indexAt(SteadyTime time) const
{
    const std::lock_guard lock(m_mutex);
    // The first piece to arrive after `time` ends with the sample sounding at its arrival.
    const auto piece
        = std::find_if(m_pieces.begin(), m_pieces.end(), [&](const Piece &p) { return p.arrived >= time; });
    if (piece == m_pieces.end())
        return m_samples.size();
    // Counts back from the piece's end by how long before its arrival `time` was. If a piece
    // ending at 10000 arrived 0.01 s later, early is 441 and the index 9559, clamped at 0. A time
    // after every arrival gives the sample count.
    const double early = std::chrono::duration<double>(piece->arrived - time).count() * Loudness::Rate;
    return piece->end - std::min<size_t>(piece->end, size_t(early));
}

SteadyTime SinkRecorder::timeOf(size_t index) const
{
    const std::lock_guard lock(m_mutex);
    // Works the other way round: index 9559 in a piece ending at 10000 gives 441/44100 = 0.01 s
    // before that piece's arrival. An index not yet recorded gives now.
    const auto piece = std::find_if(m_pieces.begin(), m_pieces.end(), [&](const Piece &p) { return p.end > index; });
    if (piece == m_pieces.end())
        return std::chrono::steady_clock::now();
    const auto early = std::chrono::duration<double>(double(piece->end - index) / Loudness::Rate);
    return piece->arrived - std::chrono::duration_cast<std::chrono::steady_clock::duration>(early);
}
