// The flat copy of installation, whole process against whole process: `cp -f SRC/* DST/` and
// this program running CopyFiles("SRC\*.*", "DST", true), on one file system with a warm page
// cache, into an empty destination and into one that holds the files already (reinstalling).
//
//   bench_copyfiles [work folder] [runs]   measure (default: $TMPDIR or /tmp, 5 runs; median)
//   bench_copyfiles --copy MASK FOLDER     one copy, as measured; exit status 0 on success
//
// cp gets its file names ready-made on its command line (no shell, no glob), so the figures
// compare the two copying processes alone. The last columns are the same copy called inside this
// process, as the running program calls it, without a process to start.

#include "bench/TimedRun.h"
#include "platform/ShellCopy.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace benchRun;

namespace {

struct FileSet
{
    const char *label;
    int count;
    qsizetype size;
};

// The copy alone, as the running program does it: no process to start.
Timing timedCall(const QString &source, const QString &destination)
{
    rusage before{}, after{};
    ::getrusage(RUSAGE_SELF, &before);
    const auto start = std::chrono::steady_clock::now();
    const int result = platform::shellCopyFiles(source + QStringLiteral("\\*.*"), destination, true);
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    ::getrusage(RUSAGE_SELF, &after);
    if (result != 0)
        return {};
    return {elapsed.count(), cpuOf(after) - cpuOf(before)};
}

void fill(const QString &folder, const FileSet &set)
{
    QDir().mkpath(folder);
    QByteArray bytes(set.size, '\0');
    for (int i = 0; i < set.count; ++i) {
        for (qsizetype b = 0; b < bytes.size(); b += 64)
            bytes[b] = char(i + b / 64); // no two files alike
        QFile file(QStringLiteral("%1/skin%2.bmp").arg(folder).arg(i, 5, 10, QLatin1Char('0')));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
    }
}

void empty(const QString &folder)
{
    QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
        dir.remove(name);
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? -1 : values.at(values.size() / 2);
}

// Runs each of `commands` in turn, `runs` times after one round to warm up, so that a change
// in the machine's load falls on all of them alike; `prepare` runs before each, untimed. The
// median timing of each.
QList<Timing> measure(const QList<std::function<Timing()>> &commands, int runs, const std::function<void()> &prepare)
{
    QList<QList<double>> walls(commands.size()), cpus(commands.size());
    for (int run = 0; run <= runs; ++run) {
        for (qsizetype i = 0; i < commands.size(); ++i) {
            prepare();
            ::sync(); // write-back of the run before does not fall into this one
            const Timing timing = commands.at(i)();
            if (timing.wall < 0)
                return QList<Timing>(commands.size());
            if (run > 0) {
                walls[i] << timing.wall;
                cpus[i] << timing.cpu;
            }
        }
    }
    QList<Timing> medians;
    for (qsizetype i = 0; i < commands.size(); ++i)
        medians.append({median(walls.at(i)), median(cpus.at(i))});
    return medians;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--copy") == 0)
        return platform::shellCopyFiles(QFile::decodeName(argv[2]), QFile::decodeName(argv[3]), true) == 0 ? 0 : 1;

    const QString base = argc > 1 ? QFile::decodeName(argv[1]) : QDir::tempPath();
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    QTemporaryDir work(base + QStringLiteral("/bench_copyfiles-XXXXXX"));
    if (!work.isValid()) {
        std::fprintf(stderr, "cannot make a folder in %s\n", qPrintable(base));
        return 1;
    }
    const QByteArray self = QFile::encodeName(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
    std::printf("work folder %s, median of %d runs after one warm-up; wall and processor time (user + system)\n"
                "of the whole process, and of the same copy called inside this process\n\n",
                qPrintable(work.path()), runs);
    std::printf("%-13s %-12s %9s %9s %6s   %9s %9s   %9s %9s\n", "", "", "cp", "CopyFiles", "", "cp", "CopyFiles",
                "in-proc.", "in-proc.");
    std::printf("%-13s %-12s %9s %9s %6s   %9s %9s   %9s %9s\n", "files", "destination", "wall ms", "wall ms", "ratio",
                "cpu ms", "cpu ms", "wall ms", "cpu ms");
    // One small file shows what starting each process costs.
    for (const FileSet &set : {FileSet{"1 x 4 KiB", 1, 4096}, FileSet{"5000 x 4 KiB", 5000, 4096},
                               FileSet{"50 x 2 MiB", 50, 2 * 1024 * 1024}}) {
        const QString source = work.path() + QStringLiteral("/src");
        const QString destination = work.path() + QStringLiteral("/dst");
        empty(source);
        fill(source, set);
        QDir().mkpath(destination);

        QList<QByteArray> cp{"cp", "-f"};
        for (const QString &name : QDir(source).entryList(QDir::Files, QDir::Name))
            cp << QFile::encodeName(source + QLatin1Char('/') + name);
        cp << QFile::encodeName(destination + QLatin1Char('/'));
        const QList<QByteArray> copyFiles{self, "--copy", QFile::encodeName(source + QStringLiteral("\\*.*")),
                                          QFile::encodeName(destination)};

        for (const bool holdsFiles : {false, true}) {
            const auto prepare = [&] {
                if (!holdsFiles)
                    empty(destination);
                else if (QDir(destination).isEmpty())
                    timedRun(copyFiles);
            };
            const QList<Timing> timings = measure({[&] { return timedRun(cp); }, [&] { return timedRun(copyFiles); },
                                                   [&] { return timedCall(source, destination); }},
                                                  runs, prepare);
            const Timing &cpTime = timings.at(0), &ours = timings.at(1), &inProcess = timings.at(2);
            if (cpTime.wall < 0 || ours.wall < 0 || inProcess.wall < 0) {
                std::printf("%-13s %-12s failed: a copy did not succeed\n", set.label,
                            holdsFiles ? "holds files" : "empty");
                return 1;
            }
            std::printf("%-13s %-12s %9.1f %9.1f %6.2f   %9.1f %9.1f   %9.1f %9.1f\n", set.label,
                        holdsFiles ? "holds files" : "empty", cpTime.wall, ours.wall, ours.wall / cpTime.wall,
                        cpTime.cpu, ours.cpu, inProcess.wall, inProcess.cpu);
            std::fflush(stdout);
        }
        empty(destination);
    }
    return 0;
}
