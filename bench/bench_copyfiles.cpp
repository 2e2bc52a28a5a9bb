// The flat copy of installation, whole process against whole process: `cp -f SRC/* DST/` and
// this program running CopyFiles("SRC\*.*", "DST", true), on one file system with a warm page
// cache, into an empty destination and into one that holds the files already (reinstalling).
//
//   bench_copyfiles [work folder] [runs]   measure (default: $TMPDIR or /tmp, 5 runs; median)
//   bench_copyfiles --copy MASK FOLDER     one copy, as measured; exit status 0 on success
//
// cp gets its file names ready-made on its command line (no shell, no glob), so the figures
// compare the two copying processes alone. The last column is the same copy called inside this
// process, as the running program calls it, without a process to start.

#include "skins/CopyFiles.h"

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
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

struct FileSet
{
    const char *label;
    int count;
    qsizetype size;
};

// Runs a program to its end; its wall time in milliseconds, or -1 when it failed.
double timedRun(const QList<QByteArray> &arguments)
{
    std::vector<char *> argv;
    for (const QByteArray &argument : arguments)
        argv.push_back(const_cast<char *>(argument.constData()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? elapsed.count() : -1;
}

// The copy alone, as the running program does it: no process to start.
double timedCall(const QString &source, const QString &destination)
{
    const auto start = std::chrono::steady_clock::now();
    const int result = CopyFiles(source + QStringLiteral("\\*.*"), destination, true);
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    return result == 0 ? elapsed.count() : -1;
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

// The median wall time of `runs` runs after one to warm up; `prepare` runs before each, untimed.
double measure(const std::function<double()> &timed, int runs, const std::function<void()> &prepare)
{
    QList<double> times;
    for (int run = 0; run <= runs; ++run) {
        prepare();
        ::sync(); // write-back of the run before does not fall into this one
        const double ms = timed();
        if (ms < 0)
            return -1;
        if (run > 0)
            times << ms;
    }
    return median(times);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--copy") == 0)
        return CopyFiles(QFile::decodeName(argv[2]), QFile::decodeName(argv[3]), true) == 0 ? 0 : 1;

    const QString base = argc > 1 ? QFile::decodeName(argv[1]) : QDir::tempPath();
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    QTemporaryDir work(base + QStringLiteral("/bench_copyfiles-XXXXXX"));
    if (!work.isValid()) {
        std::fprintf(stderr, "cannot make a folder in %s\n", qPrintable(base));
        return 1;
    }
    const QByteArray self = QFile::encodeName(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
    std::printf("work folder %s, median of %d runs after one warm-up, wall time of the whole process\n\n",
                qPrintable(work.path()), runs);

    std::printf("%-14s %-12s %9s %14s %7s %20s\n", "files", "destination", "cp ms", "CopyFiles ms", "ratio",
                "in-process copy ms");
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
            const double cpMs = measure([&] { return timedRun(cp); }, runs, prepare);
            const double oursMs = measure([&] { return timedRun(copyFiles); }, runs, prepare);
            const double inProcessMs = measure([&] { return timedCall(source, destination); }, runs, prepare);
            std::printf("%-14s %-12s %9.1f %14.1f %7.2f %20.1f\n", set.label, holdsFiles ? "holds files" : "empty", cpMs,
                        oursMs, oursMs / cpMs, inProcessMs);
            std::fflush(stdout);
        }
        empty(destination);
    }
    return 0;
}
