// Installing a skin from the command line, whole process against whole process: `lumeno install`
// of a package of 5,000 files of 4 KiB and 50 files of 2 MiB (its four copies, its folders and
// its undo record) against `cp -r` of the same package folder, on one file system with a warm
// page cache, interleaved, medians compared. Each run installs into a QIP folder that does not
// hold the skin yet, with no undo record before it.
//
//   bench_command_install [work folder] [runs]   (default: $TMPDIR or /tmp, 7 runs; no X server)

#include "bench/TimedRun.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

using namespace benchRun;

namespace {

const QString Skin = QStringLiteral("Bench.VX");

bool writeFiles(const QString &folder, const char *pattern, int count, qsizetype size, QRandomGenerator &random)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < count; ++i) {
        random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
        QFile file(folder + QLatin1Char('/') + QString::asprintf(pattern, i));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != size)
            return false;
    }
    return true;
}

// The package, and the stock skin's smilies every installation copies.
bool preparePackage(const QString &work)
{
    QRandomGenerator random(20261214);
    for (const char *smilies : {"Animated", "Static"}) {
        const QString folder = work + QStringLiteral("/ICQ5/Smilies/") + QLatin1String(smilies);
        if (!QDir().mkpath(folder) || !writeFiles(folder, "smile%02d.gif", 20, 2048, random))
            return false;
    }
    const QString package = work + QLatin1Char('/') + Skin;
    return QDir().mkpath(package) && writeFiles(package, "part%04d.bmp", 5000, 4096, random)
        && writeFiles(package, "large%02d.bmp", 50, 2 << 20, random);
}

// A QIP folder of its own for one run, its stock skin and staging folder leading to the ones
// prepared.
QString rootForRun(const QString &work, int run)
{
    const QString root = work + QStringLiteral("/QIP-%1").arg(run);
    const QString staging = root + QStringLiteral("/Skins/Для установки через Lumeno");
    QDir().mkpath(staging);
    QFile::link(work + QStringLiteral("/ICQ5"), root + QStringLiteral("/Skins/ICQ5"));
    QFile::link(work + QLatin1Char('/') + Skin, staging + QLatin1Char('/') + Skin);
    return root;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? -1 : values.at(values.size() / 2);
}

} // namespace

int main(int argc, char **argv)
{
    const QString base = argc > 1 ? QFile::decodeName(argv[1]) : QDir::tempPath();
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    QTemporaryDir work(base + QStringLiteral("/bench_command_install-XXXXXX"));
    if (!work.isValid() || !preparePackage(work.path())) {
        std::fprintf(stderr, "cannot make the package in %s\n", qPrintable(base));
        return 1;
    }
    const QString home = work.path() + QStringLiteral("/home");
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/data")));
    qunsetenv("DISPLAY");
    std::printf("package: 5,000 x 4 KiB and 50 x 2 MiB files, %.1f MB\n", (5000 * 4096 + 50 * (2 << 20)) / 1e6);

    const QByteArray command = QFile::encodeName(QStringLiteral(LUMENO_PROGRAM_DIR "/lumeno"));
    const QByteArray package = QFile::encodeName(work.path() + QLatin1Char('/') + Skin);
    // What the installations print would cost the terminal's time: it goes nowhere.
    std::fflush(stdout);
    const int shown = ::dup(STDOUT_FILENO);
    ::dup2(::open("/dev/null", O_WRONLY), STDOUT_FILENO);
    QList<double> ours, cp, oursCpu, cpCpu;
    for (int run = 0; run <= runs; ++run) { // run 0 warms the page cache and is not counted
        const QByteArray root = QFile::encodeName(rootForRun(work.path(), run));
        const QByteArray copied = QFile::encodeName(work.path() + QStringLiteral("/cp-%1").arg(run));
        Timing o, c;
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn == 0) == (run % 2 == 0))
                o = timedRun({command, "install", QFile::encodeName(Skin), "--root", root});
            else
                c = timedRun({"cp", "-r", package, copied});
        }
        if (o.wall < 0 || c.wall < 0) {
            ::dup2(shown, STDOUT_FILENO);
            std::fprintf(stderr, "run %d failed (%s)\n", run, o.wall < 0 ? "lumeno install" : "cp -r");
            return 1;
        }
        if (run > 0) {
            ours << o.wall;
            cp << c.wall;
            oursCpu << o.cpu;
            cpCpu << c.cpu;
        }
        // The undo records, and both copies: their memory goes back to the page cache for the next
        // run. Kept, every run would write into memory the machine had never touched; on a virtual
        // machine that costs both sides more than the copying itself and hides what is measured.
        QDir(home + QStringLiteral("/data")).removeRecursively();
        QDir(QFile::decodeName(root)).removeRecursively();
        QDir(QFile::decodeName(copied)).removeRecursively();
    }
    ::dup2(shown, STDOUT_FILENO);
    std::printf("%-28s %10s %10s\n", "median of interleaved runs", "wall ms", "cpu ms");
    std::printf("%-28s %10.1f %10.1f\n", "cp -r", median(cp), median(cpCpu));
    std::printf("%-28s %10.1f %10.1f\n", "lumeno install", median(ours), median(oursCpu));
    std::printf("ratio (wall): %.2f (goal: at most 1.10)\n", median(ours) / median(cp));
    return 0;
}
