// Sound cues as heard: each cue file played through the program's sound call into a PulseAudio
// null sink of the benchmark's own, recorded from the sink's monitor, against `paplay` playing
// the same file in the same run. For every cue: how long it sounds above the silence (loud time)
// and how long after the call its first loud sample reached the sink (onset). The first cue of a
// fresh process is shown apart from the later ones, and so is the first cue of a process that had
// the cues loaded into the server (prepareSounds) half a second before, as the program does while
// its splash window shows.
//
//   bench_sound [repeats]     needs pulseaudio, parec, paplay and an X server (xvfb-run -a bench/bench_sound)

#include "platform/Sound.h"
#include "tests/support/SoundServer.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

const QString Sounds = QStringLiteral(LUMENO_SOURCE_DIR "/data/Sound");
constexpr auto Gap = std::chrono::milliseconds(900); // longer than the longest cue

long long nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

SteadyTime fromNs(long long ns)
{
    return SteadyTime(std::chrono::duration_cast<SteadyTime::duration>(std::chrono::nanoseconds(ns)));
}

// Child: a fresh program process that plays `file` `repeats` times, a gap apart, and prints
// the moment of each call; with "prepared", it first has the file loaded and waits a little.
int playCues(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QString file = QString::fromLocal8Bit(argv[2]);
    const int repeats = std::atoi(argv[3]);
    const bool prepared = argc > 4 && std::strcmp(argv[4], "prepared") == 0;
    int played = 0;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (played++ == repeats) {
            QApplication::quit();
            return;
        }
        std::printf("%lld\n", nowNs());
        std::fflush(stdout);
        platform::playSound(file);
    });
    const int wait = prepared ? 500 : 0;
    if (prepared)
        platform::prepareSounds({file});
    QTimer::singleShot(wait, &timer, [&] {
        timer.start(Gap);
        timer.timeout({});
    });
    return QApplication::exec();
}

struct Heard
{
    double loud;
    double onsetMs;
};

Heard heard(const SinkRecorder &recorder, const std::vector<int16_t> &samples, SteadyTime call)
{
    // From a little before the call: the moment is placed in the recording only to a few ms.
    const size_t from = recorder.indexAt(call - std::chrono::milliseconds(50));
    const size_t to = recorder.indexAt(call + Gap);
    const size_t first = Loudness::firstLoud(samples, from, to);
    const double onset
        = first < to ? std::chrono::duration<double, std::milli>(recorder.timeOf(first) - call).count() : -1;
    return {Loudness::loudSeconds(samples, from, to), std::max(0.0, onset)};
}

std::vector<SteadyTime> runProgram(const char *self, const QString &file, int repeats, bool prepared)
{
    QProcess child;
    QStringList arguments{QStringLiteral("--cues"), file, QString::number(repeats)};
    if (prepared)
        arguments << QStringLiteral("prepared");
    child.start(QString::fromLocal8Bit(self), arguments);
    child.waitForFinished(60000);
    std::vector<SteadyTime> calls;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n'))
        if (!line.isEmpty())
            calls.push_back(fromNs(line.toLongLong()));
    return calls;
}

std::vector<SteadyTime> runPaplay(const QString &file, int repeats)
{
    std::vector<SteadyTime> calls;
    for (int i = 0; i < repeats; ++i) {
        calls.push_back(std::chrono::steady_clock::now());
        QProcess::execute(QStringLiteral("paplay"), {file});
        std::this_thread::sleep_until(calls.back() + Gap);
    }
    return calls;
}

template <typename T> T median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 3 && std::strcmp(argv[1], "--cues") == 0)
        return playCues(argc, argv);

    QCoreApplication application(argc, argv);
    const int repeats = argc > 1 ? std::max(2, std::atoi(argv[1])) : 5;
    SoundServer server;
    SinkRecorder recorder;
    if (!server.start() || !recorder.start()) {
        std::fprintf(stderr, "cannot start pulseaudio with a null sink and record it (pulseaudio, parec)\n");
        return 1;
    }
    std::printf("cue file          own loud s | paplay loud s  onset ms | first cue loud s  onset ms |"
                " later cues loud s (min)  onset ms (max) | prepared: first cue loud s  onset ms\n");
    const QStringList files = QDir(Sounds).entryList({QStringLiteral("*.wav")}, QDir::Files, QDir::Name);
    for (const QString &name : files) {
        const QString file = Sounds + QLatin1Char('/') + name;
        const std::vector<SteadyTime> reference = runPaplay(file, repeats);
        const std::vector<SteadyTime> ours = runProgram(argv[0], file, repeats, false);
        const std::vector<SteadyTime> prepared = runProgram(argv[0], file, 1, true);
        const std::vector<int16_t> samples = recorder.samples();
        if (ours.size() != size_t(repeats) || prepared.size() != 1) {
            std::fprintf(stderr, "the playing process failed\n");
            return 1;
        }
        std::vector<double> paLoud, paOnset, laterLoud, laterOnset;
        for (SteadyTime call : reference) {
            const Heard h = heard(recorder, samples, call);
            paLoud.push_back(h.loud);
            paOnset.push_back(h.onsetMs);
        }
        const Heard first = heard(recorder, samples, ours.front());
        const Heard preparedFirst = heard(recorder, samples, prepared.front());
        for (size_t i = 1; i < ours.size(); ++i) {
            const Heard h = heard(recorder, samples, ours[i]);
            laterLoud.push_back(h.loud);
            laterOnset.push_back(h.onsetMs);
        }
        const std::vector<int16_t> own = Loudness::wavSamples(file);
        std::printf("%-16s %8.3f   | %10.3f %9.1f | %12.3f %9.1f | %18.3f %15.1f | %22.3f %9.1f\n", qPrintable(name),
                    Loudness::loudSeconds(own, 0, own.size()), median(paLoud), median(paOnset), first.loud,
                    first.onsetMs, *std::min_element(laterLoud.begin(), laterLoud.end()),
                    *std::max_element(laterOnset.begin(), laterOnset.end()), preparedFirst.loud, preparedFirst.onsetMs);
    }
    std::printf(
        "loud: samples whose 5 ms around stand above -40 dBFS; paplay: median of %d; onset from the call (paplay: from"
        " its start) to the first loud sample at the sink; goal: loud >= 90%% of paplay's, onset <= 30 ms\n",
        repeats);
    return 0;
}
