// Start-up cost: the program's four windows created and the splash on screen, against an empty
// Qt Widgets window, each measured as a whole process (wall time and peak memory), in one run.
//
//   bench_startup [runs]     needs an X server (xvfb-run -a bench/bench_startup)

#include "app/Forms.h"
#include "app/Unit1.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "settings/DataPaths.h"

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

int showProgramWindows(int argc, char **argv)
{
    QApplication application(argc, argv);
    QTemporaryDir settings;
    platform::setExecutablePathForTesting(QStringLiteral(LUMENO_BUILT_PROGRAM_DIR "/Lumeno"));
    platform::Registry::setStoreFile(settings.path() + QStringLiteral("/settings.ini"));
    registerProgramLocations();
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
        return showProgramWindows(argc, argv);

    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    std::vector<double> emptyTime, formsTime;
    std::vector<long> emptyMemory, formsMemory;
    for (int i = 0; i < runs; ++i) { // interleaved, so both see the same machine load
        const Run empty = runChild(argv[0], "--empty");
        const Run forms = runChild(argv[0], "--forms");
        if (empty.milliseconds < 0 || forms.milliseconds < 0) {
            std::fprintf(stderr, "a run failed (is there an X server?)\n");
            return 1;
        }
        emptyTime.push_back(empty.milliseconds);
        formsTime.push_back(forms.milliseconds);
        emptyMemory.push_back(empty.peakKiB);
        formsMemory.push_back(forms.peakKiB);
    }
    const double t0 = median(emptyTime), t1 = median(formsTime);
    const long m0 = median(emptyMemory), m1 = median(formsMemory);
    std::printf("start-up, median of %d runs      wall ms   peak RSS KiB\n", runs);
    std::printf("empty Qt Widgets window        %8.1f   %10ld\n", t0, m0);
    std::printf("Lumeno's four windows          %8.1f   %10ld\n", t1, m1);
    std::printf("ratio                          %8.2fx  %10.2fx   (goal <= 1.5x time, <= 1.3x memory)\n", t1 / t0,
                double(m1) / double(m0));
    return 0;
}
