// Removing an installed skin of 5,000 files of 4 KiB to the Trash and undoing it, on one file
// system with a warm page cache, interleaved, medians compared:
//  - whole processes: `lumeno remove NAME` then `lumeno undo` against `mv` of that folder into a
//    trash folder and `mv` back;
//  - in this process, what the user's Delete and Ctrl+Z cost in the windows: the engine's
//    removeInstalledSkin and undoNewestStep, against the two `mv` processes and against two
//    rename() calls; with the time the undo record's flushes to the disk take of it.
//
//   bench_remove_undo [work folder] [runs]   (default: $TMPDIR or /tmp, 9 runs; no X server)

#include "bench/TimedRun.h"
#include "engine/History.h"
#include "engine/InstalledSkinActions.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "settings/DataPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

using namespace benchRun;

// The flushes the engine makes, counted and timed: these definitions stand in for the C
// library's for the code linked into this program, and call it.
namespace flushes {

int count = 0;
double ms = 0;

using Flush = int (*)(int);

int timed(Flush real, int fd)
{
    const auto start = std::chrono::steady_clock::now();
    const int result = real(fd);
    ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    ++count;
    return result;
}

Flush real(const char *name)
{
    return reinterpret_cast<Flush>(::dlsym(RTLD_NEXT, name));
}

} // namespace flushes

extern "C" {
int fsync(int fd)
{
    static const flushes::Flush real = flushes::real("fsync");
    return flushes::timed(real, fd);
}
int fdatasync(int fd)
{
    static const flushes::Flush real = flushes::real("fdatasync");
    return flushes::timed(real, fd);
}
int syncfs(int fd)
{
    static const flushes::Flush real = flushes::real("syncfs");
    return flushes::timed(real, fd);
}
}

namespace {

const QString Skin = QStringLiteral("Bench");

bool prepareRoot(const QString &root)
{
    const QString skins = root + QStringLiteral("/Skins");
    if (!QDir().mkpath(skins + QStringLiteral("/ICQ5")) || !QDir().mkpath(skins + QLatin1Char('/') + Skin))
        return false;
    QFile config(skins + QStringLiteral("/current.cfg"));
    if (!config.open(QIODevice::WriteOnly) || config.write("ICQ5\r\n1\r\n") != 9)
        return false;
    const QByteArray bytes(4096, 'x');
    for (int i = 0; i < 5000; ++i) {
        QFile file(skins + QLatin1Char('/') + Skin + QStringLiteral("/part%1.bmp").arg(i, 4, 10, QLatin1Char('0')));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return false;
    }
    return true;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? -1 : values.at(values.size() / 2);
}

// Runs `first`, then `second` (only when the first succeeded): their times added.
Timing inTurn(const QList<QByteArray> &first, const QList<QByteArray> &second)
{
    const Timing one = timedRun(first);
    const Timing two = one.wall < 0 ? Timing{} : timedRun(second);
    if (two.wall < 0)
        return {};
    return {one.wall + two.wall, one.cpu + two.cpu};
}

double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The user's Delete on the skin's tile, then Ctrl+Z: what the windows call. Negative when
// either did not end as it should.
double removeAndUndo(const QString &root)
{
    const auto start = std::chrono::steady_clock::now();
    try {
        engine::removeInstalledSkin(root, Skin);
    } catch (const platform::Error &) {
        return -1;
    }
    return engine::undoNewestStep().kind == engine::UndoKind::Undone ? msSince(start) : -1;
}

double renameThereAndBack(const QByteArray &folder, const QByteArray &moved)
{
    const auto start = std::chrono::steady_clock::now();
    if (::rename(folder.constData(), moved.constData()) != 0 || ::rename(moved.constData(), folder.constData()) != 0)
        return -1;
    return msSince(start);
}

void printRow(const char *what, const QList<double> &wall, const QList<double> &cpu = {})
{
    if (cpu.isEmpty())
        std::printf("%-34s %10.2f\n", what, median(wall));
    else
        std::printf("%-34s %10.2f %10.2f\n", what, median(wall), median(cpu));
}

} // namespace

int main(int argc, char **argv)
{
    const QString base = argc > 1 ? QFile::decodeName(argv[1]) : QDir::tempPath();
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
    QTemporaryDir work(base + QStringLiteral("/bench_remove_undo-XXXXXX"));
    const QString root = work.path() + QStringLiteral("/QIP");
    const QString home = work.path() + QStringLiteral("/home");
    if (!work.isValid() || !prepareRoot(root) || !QDir().mkpath(home + QStringLiteral("/data/Trash/files"))) {
        std::fprintf(stderr, "cannot make the skin in %s\n", qPrintable(base));
        return 1;
    }
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/data")));
    qunsetenv("DISPLAY");
    // This process keeps its undo records where the program does.
    QCoreApplication application(argc, argv);
    platform::setExecutablePathForTesting(QStringLiteral(LUMENO_PROGRAM_DIR "/Lumeno"));
    registerProgramLocations();
    std::printf("skin: 5,000 x 4 KiB files\n");

    const QByteArray command = QFile::encodeName(QStringLiteral(LUMENO_PROGRAM_DIR "/lumeno"));
    const QByteArray rootArgument = QFile::encodeName(root);
    const QByteArray folder = QFile::encodeName(root + QStringLiteral("/Skins/") + Skin);
    const QByteArray moved = QFile::encodeName(home + QStringLiteral("/data/Trash/files/mv-") + Skin);
    std::fflush(stdout);
    const int shown = ::dup(STDOUT_FILENO);
    ::dup2(::open("/dev/null", O_WRONLY), STDOUT_FILENO);
    QList<double> ours, mv, oursCpu, mvCpu, inProcess, renames, flushMs, flushCounts;
    for (int run = 0; run <= runs; ++run) { // run 0 warms the page cache and is not counted
        Timing o, m;
        double engineMs = 0, renameMs = 0;
        const int flushesBefore = flushes::count;
        const double flushMsBefore = flushes::ms;
        for (int turn = 0; turn < 4; ++turn) {
            switch ((turn + run) % 4) {
            case 0:
                o = inTurn({command, "remove", QFile::encodeName(Skin), "--root", rootArgument},
                           {command, "undo", "--root", rootArgument});
                break;
            case 1:
                m = inTurn({"mv", folder, moved}, {"mv", moved, folder});
                break;
            case 2:
                engineMs = removeAndUndo(root);
                break;
            default:
                renameMs = renameThereAndBack(folder, moved);
            }
        }
        if (o.wall < 0 || m.wall < 0 || engineMs < 0 || renameMs < 0) {
            ::dup2(shown, STDOUT_FILENO);
            std::fprintf(stderr, "run %d failed (%s)\n", run,
                         o.wall < 0         ? "lumeno remove/undo"
                             : m.wall < 0   ? "mv"
                             : engineMs < 0 ? "removeInstalledSkin/undoNewestStep"
                                            : "rename");
            return 1;
        }
        if (run > 0) {
            ours << o.wall;
            mv << m.wall;
            oursCpu << o.cpu;
            mvCpu << m.cpu;
            inProcess << engineMs;
            renames << renameMs;
            flushMs << flushes::ms - flushMsBefore;
            flushCounts << flushes::count - flushesBefore;
        }
    }
    ::dup2(shown, STDOUT_FILENO);
    std::printf("%-34s %10s %10s\n", "median of interleaved runs", "wall ms", "cpu ms");
    printRow("mv and mv back", mv, mvCpu);
    printRow("lumeno remove and lumeno undo", ours, oursCpu);
    printRow("rename() and rename() back", renames);
    printRow("removeInstalledSkin, undoNewestStep", inProcess);
    printRow("  of which the record's flushes", flushMs);
    std::printf("  (%.0f flushes: fsync, fdatasync, syncfs)\n", median(flushCounts));
    std::printf("ratio, processes (wall): %.2f (goal: at most 1.20)\n", median(ours) / median(mv));
    std::printf("ratio, in the program to mv (wall): %.2f (goal: at most 1.20)\n", median(inProcess) / median(mv));
    std::printf("ratio, in the program to rename() (wall): %.1f\n", median(inProcess) / median(renames));
    return 0;
}
