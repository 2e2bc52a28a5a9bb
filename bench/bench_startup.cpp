// Start-up cost: the program's four windows created and the splash on screen, against an empty
// Qt Widgets window, each measured as a whole process (wall time, CPU time and peak memory), in
// one run; the program also with a sound server of the benchmark's own running (where pulseaudio
// is installed), as on a desktop. The empty window with one label shows what any window with
// text costs beyond it.
// Every process starts in the built program's folder, as the desktop entry starts the program,
// so that the first start finds its cue file there wherever the benchmark is run from. A start
// with the QIP folder known reads the settings an earlier run left (the benchmark writes them
// once); the last row, for comparison only, writes that setting inside the measured process
// first, with the store's flush to disk, which no start of the program does and whose time
// depends on the disk. `--forms` alone runs that last kind, needing no benchmark around it (for
// callgrind and perf).
//
//   bench_startup [runs]     needs an X server (xvfb-run -a bench/bench_startup)

#include "app/Forms.h"
#include "app/Unit1.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "settings/DataPaths.h"
#include "settings/SettingsKey.h"
#include "tests/support/SoundServer.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <string>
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

// The empty window with one line of text: any control with text makes Qt start its
// screen-reader bridge, which connects to the session bus (and, where there is none, has one
// launched). Shown for comparison; the ratios stay against the empty window.
int showLabelledWindow(int argc, char **argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.resize(418, 132);
    QLabel label(QStringLiteral("Версия 1.5"), &window);
    window.show();
    return QTest::qWaitForWindowExposed(&window) ? 0 : 1;
}

enum class Settings { FirstStart, DirWrittenNow, DirStored };

int showProgramWindows(int argc, char **argv, Settings settingsKind)
{
    QApplication application(argc, argv);
    QTemporaryDir settings;
    platform::setExecutablePathForTesting(QStringLiteral(LUMENO_BUILT_PROGRAM_DIR "/Lumeno"));
    if (settingsKind == Settings::DirStored) // left by an earlier run: the benchmark wrote it once
        platform::Registry::setStoreFile(qEnvironmentVariable("LUMENO_BENCH_STORE"));
    else
        platform::Registry::setStoreFile(settings.path() + QStringLiteral("/settings.ini"));
    registerProgramLocations();
    loadQtTranslation();
    if (settingsKind == Settings::FirstStart && !QFileInfo(platform::nativePath(DataPath::RelativeNo)).isFile()) {
        std::fprintf(stderr, "the first-start cue file is missing from %s\n", qPrintable(QDir::currentPath()));
        return 1;
    }
    if (settingsKind == Settings::DirWrittenNow) { // written inside the measured process, then a known start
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
    double cpuMilliseconds;
    long peakKiB;
};

double milliseconds(const timeval &t)
{
    return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0;
}

// Runs this program (`self`, an absolute path) in `mode` in the built program's folder, with the
// sound server named by `pulseServer` (none when empty).
Run runChild(const char *self, const char *mode, const std::string &pulseServer)
{
    char *arguments[] = {const_cast<char *>(self), const_cast<char *>(mode), nullptr};
    std::vector<std::string> variables;
    for (char **variable = environ; *variable; ++variable)
        if (std::strncmp(*variable, "PULSE_SERVER=", 13) != 0)
            variables.emplace_back(*variable);
    // Without a server of its own a child must not find the user's one either.
    variables.push_back("PULSE_SERVER=" + (pulseServer.empty() ? std::string("unix:/nonexistent") : pulseServer));
    std::vector<char *> environment;
    for (std::string &variable : variables)
        environment.push_back(variable.data());
    environment.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, LUMENO_BUILT_PROGRAM_DIR);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self, &actions, nullptr, arguments, environment.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return {-1, -1, -1};
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {-1, -1, -1};
    return {std::chrono::duration<double, std::milli>(end - start).count(),
            milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime), usage.ru_maxrss};
}

template <typename T> T median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--empty") == 0)
        return showEmptyWindow(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--label") == 0)
        return showLabelledWindow(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--forms") == 0)
        return showProgramWindows(argc, argv, Settings::DirWrittenNow);
    if (argc > 1 && std::strcmp(argv[1], "--first-start") == 0)
        return showProgramWindows(argc, argv, Settings::FirstStart);
    if (argc > 1 && std::strcmp(argv[1], "--forms-stored") == 0)
        return showProgramWindows(argc, argv, Settings::DirStored);

    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    QCoreApplication application(argc, argv);
    const QByteArray self = QFile::encodeName(QCoreApplication::applicationFilePath());
    // The settings of an earlier run that knew the QIP folder, for the row that starts from them.
    QTemporaryDir stored;
    platform::Registry::setStoreFile(stored.filePath(QStringLiteral("settings.ini")));
    SettingsKey().write(SettingsValue::Dir, stored.path());
    qputenv("LUMENO_BENCH_STORE", QFile::encodeName(stored.filePath(QStringLiteral("settings.ini"))));
    SoundServer server;
    const std::string pulseServer = server.start() ? qgetenv("PULSE_SERVER").toStdString() : std::string();
    struct Row
    {
        const char *mode;
        const char *name;
        bool withServer;
    };
    std::vector<Row> rows{{"--empty", "empty Qt Widgets window", false},
                          {"--label", "  same, one label in it", false},
                          {"--forms-stored", "Lumeno, QIP folder known", false},
                          {"--first-start", "Lumeno, first start (cue)", false}};
    if (!pulseServer.empty()) {
        rows.push_back({"--forms-stored", "  known, sound server running", true});
        rows.push_back({"--first-start", "  first, sound server running", true});
    } else {
        std::fprintf(stderr, "no pulseaudio: the rows with a sound server are left out\n");
    }
    const size_t startRows = rows.size(); // the goal is theirs
    rows.push_back({"--forms", "folder written first (flushed)", false});
    std::vector<std::vector<double>> times(rows.size()), cpu(rows.size());
    std::vector<std::vector<long>> memory(rows.size());
    for (int i = 0; i < runs; ++i) { // interleaved, so all see the same machine load
        for (size_t m = 0; m < rows.size(); ++m) {
            const Run run = runChild(self.constData(), rows[m].mode, rows[m].withServer ? pulseServer : std::string());
            if (run.milliseconds < 0) {
                std::fprintf(stderr, "a run failed (is there an X server?)\n");
                return 1;
            }
            times[m].push_back(run.milliseconds);
            cpu[m].push_back(run.cpuMilliseconds);
            memory[m].push_back(run.peakKiB);
        }
    }
    const double t0 = median(times[0]);
    const double c0 = median(cpu[0]);
    const long m0 = median(memory[0]);
    std::printf("start-up, median of %d runs      wall ms  ratio   CPU ms  ratio   peak RSS KiB  ratio\n", runs);
    for (size_t m = 0; m < rows.size(); ++m) {
        if (m == startRows)
            std::printf("goal: <= 1.3x the empty window's time and memory, for every start above\n"
                        "not a start, for comparison: the setting written in the process, then the start\n");
        const double t = median(times[m]);
        const double c = median(cpu[m]);
        const long k = median(memory[m]);
        std::printf("%-30s %8.1f  %5.2fx %8.1f  %5.2fx %10ld   %5.2fx\n", rows[m].name, t, t / t0, c, c / c0, k,
                    double(k) / double(m0));
    }
    return 0;
}
