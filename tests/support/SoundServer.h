#pragma once

#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

// A PulseAudio server of the caller's own with one null sink, so that there is an audio output
// on a machine without sound hardware and what is played there can be recorded. Start it before
// Qt first looks for audio outputs: it points PULSE_SERVER at itself.
class SoundServer
{
public:
    static constexpr const char *SinkName = "lumeno_test";

    ~SoundServer();
    // False when no pulseaudio can be started here (none installed, or it refuses to run).
    bool start();

private:
    QTemporaryDir m_dir;
    QProcess m_server;
};

using SteadyTime = std::chrono::steady_clock::time_point;

// The loud parts of a sound: samples where the level of the 5 ms around them stands clearly
// above the silence of a null sink. The same measure serves a WAV file's own samples and a
// recording.
namespace Loudness {
constexpr int Rate = 44100;
constexpr int Window = Rate / 200;
// Seconds of loud samples among samples [from, to).
double loudSeconds(const std::vector<int16_t> &samples, size_t from, size_t to);
// Index of the first loud sample in [from, to), or `to` when none is loud.
size_t firstLoud(const std::vector<int16_t> &samples, size_t from, size_t to);
// The samples of a 16-bit mono WAV file at Rate (the program's cue format), empty otherwise.
std::vector<int16_t> wavSamples(const QString &path);
} // namespace Loudness

// Records the null sink's output as 16-bit mono at Loudness::Rate from start() to stop(), and
// remembers when each piece arrived, so that a moment can be found in the recording.
class SinkRecorder
{
public:
    ~SinkRecorder();
    // True once samples flow.
    bool start();
    void stop();

    std::vector<int16_t> samples() const;
    // Index of the sample that was sounding at `time` (by the pieces' arrival).
    size_t indexAt(SteadyTime time) const;
    SteadyTime timeOf(size_t index) const;

private:
    struct Piece
    {
        size_t end; // index after the piece's last sample
        SteadyTime arrived;
    };
    void read();

    pid_t m_recorder = 0;
    int m_pipe = -1;
    std::thread m_reader;
    mutable std::mutex m_mutex;
    std::vector<int16_t> m_samples;
    std::vector<Piece> m_pieces;
};
