// Start-up cost: the program's four windows created and the splash on screen, against an empty
// Qt Widgets window, each measured as a whole process (wall time and peak memory), in one run.
//
//   bench_startup [runs]     needs an X server (xvfb-run -a bench/bench_startup)

#include "app/Forms.h"
#include "app/Unit1.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "settings/DataPaths.h"
#include "settings/SettingsKey.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace {

int showEmptyWindow(int argc, char **argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.resize(418, 132);
    window.show();
    return QTest::qWaitForWindowExposed(&window) ? 0 : 1;
}

int showProgramWindows(int argc, char **argv, bool firstStart)
{
    QApplication application(argc, argv);
    QTemporaryDir settings;
    platform::setExecutablePathForTesting(QStringLiteral(LUMENO_BUILT_PROGRAM_DIR "/Lumeno"));
    platform::Registry::setStoreFile(settings.path() + QStringLiteral("/settings.ini"));
    registerProgramLocations();
    if (!firstStart) { // a QIP folder known from an earlier run: no first-start cue
        SettingsKey key;
        key.write(SettingsValue::Dir, settings.path());
    }
    loadBuiltInPictures();
    createForms();
    Form1->show();
    const bool shown = QTest::qWaitForWindowExposed(Form1);
    destroyForms();
    return shown ? 0 : 1;
}

struct Run
{
    double milliseconds;
    long peakKiB;
};

Run runChild(const char *self, const char *mode)
{
    char *arguments[] = {const_cast<char *>(self), const_cast<char *>(mode), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, self, nullptr, nullptr, arguments, environ) != 0)
        return {-1, -1};
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {-1, -1};
    return {std::chrono::duration<double, std::milli>(end - start).count(), usage.ru_maxrss};
}

template <typename T>
T median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--empty") == 0)
        return showEmptyWindow(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--forms") == 0)
        return showProgramWindows(argc, argv, false);
    if (argc > 1 && std::strcmp(argv[1], "--first-start") == 0)
        return showProgramWindows(argc, argv, true);

    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    const char *modes[] = {"--empty", "--forms", "--first-start"};
    const char *names[] = {"empty Qt Widgets window", "Lumeno, QIP folder known", "Lumeno, first start (cue)"};
    std::vector<double> times[3];
    std::vector<long> memory[3];
    for (int i = 0; i < runs; ++i) { // interleaved, so all see the same machine load
        for (int m = 0; m < 3; ++m) {
            const Run run = runChild(argv[0], modes[m]);
            if (run.milliseconds < 0) {
                std::fprintf(stderr, "a run failed (is there an X server?)\n");
                return 1;
            }
            times[m].push_back(run.milliseconds);
            memory[m].push_back(run.peakKiB);
        }
    }
    const double t0 = median(times[0]);
    const long m0 = median(memory[0]);
    std::printf("start-up, median of %d runs        wall ms   peak RSS KiB   ratio time  ratio memory\n", runs);
    for (int m = 0; m < 3; ++m) {
        const double t = median(times[m]);
        const long k = median(memory[m]);
        std::printf("%-30s %8.1f   %10ld   %8.2fx   %8.2fx\n", names[m], t, k, t / t0, double(k) / double(m0));
    }
    std::printf("goal: <= 1.5x the empty window's time, <= 1.3x its memory\n");
    return 0;
}
