// The start of a command with no work to do, whole process against whole process: `lumeno list`
// on an empty staging folder (the QIP folder stored in the settings, as a user runs it) against
// a bare QtCore program (an application object made and the program ended), each started from
// nothing, interleaved, medians compared. The last row shows what `lumeno --version` costs, the
// start without the settings, the staging folder or the program's paths.
//
//   bench_command_startup [runs]     (default 41; no X server needed)
//   bench_command_startup --bare     the bare QtCore program, as measured

#include "bench/TimedRun.h"
#include "platform/Registry.h"
#include "settings/SettingsKey.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using namespace benchRun;

namespace {

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? -1 : values.at(values.size() / 2);
}

// A home of the benchmark's own: the settings hold a QIP folder whose staging folder is empty.
void prepareHome(const QString &home)
{
    const QString root = home + QStringLiteral("/QIP");
    QDir().mkpath(root + QStringLiteral("/Skins/Для установки через Lumeno"));
    for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(name, QFile::encodeName(home + (std::strcmp(name, "HOME") == 0 ? "" : QStringLiteral("/") + name)));
    qunsetenv("DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
    platform::Registry::setStoreFile(home + QStringLiteral("/XDG_CONFIG_HOME/Veldrake/Lumeno.ini"));
    SettingsKey().write(SettingsValue::Dir, root);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--bare") == 0) {
        QCoreApplication application(argc, argv);
        return 0;
    }
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 41;
    QTemporaryDir home;
    prepareHome(home.path());
    const QByteArray self = QFile::encodeName(QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath());
    const QByteArray command = QFile::encodeName(QStringLiteral(LUMENO_PROGRAM_DIR "/lumeno"));

    // What the runs print would cost the terminal's time: it goes nowhere.
    std::fflush(stdout);
    const int shown = ::dup(STDOUT_FILENO);
    const int nowhere = ::open("/dev/null", O_WRONLY);
    ::dup2(nowhere, STDOUT_FILENO);
    const QList<QList<QByteArray>> kinds{{self, "--bare"}, {command, "list"}, {command, "--version"}};
    QList<QList<double>> wall(kinds.size()), cpu(kinds.size());
    for (int run = 0; run <= runs; ++run) { // run 0 warms the page cache and is not counted
        for (qsizetype turn = 0; turn < kinds.size(); ++turn) {
            const qsizetype kind = (turn + run) % kinds.size(); // each kind in each place in turn
            const Timing timing = timedRun(kinds.at(kind));
            if (timing.wall < 0) {
                std::fprintf(stderr, "run %d of %s failed\n", run, kinds.at(kind).join(' ').constData());
                return 1;
            }
            if (run > 0) {
                wall[kind] << timing.wall;
                cpu[kind] << timing.cpu;
            }
        }
    }
    ::dup2(shown, STDOUT_FILENO);
    const char *labels[] = {"bare QtCore program", "lumeno list (empty)", "lumeno --version"};
    std::printf("%-28s %10s %10s\n", "median of interleaved runs", "wall ms", "cpu ms");
    for (qsizetype kind = 0; kind < kinds.size(); ++kind)
        std::printf("%-28s %10.2f %10.2f\n", labels[kind], median(wall.at(kind)), median(cpu.at(kind)));
    std::printf("ratio lumeno list / bare (wall): %.2f (goal: at most 1.50)\n", median(wall[1]) / median(wall[0]));
    return 0;
}
