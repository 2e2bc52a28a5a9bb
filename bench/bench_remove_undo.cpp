// Removing an installed skin to the Trash and undoing it, from the command line, whole processes
// against whole processes: `lumeno remove NAME` then `lumeno undo` on a skin of 5,000 files of
// 4 KiB, against `mv` of that folder into a trash folder and `mv` back, on one file system with a
// warm page cache, interleaved, medians compared.
//
//   bench_remove_undo [work folder] [runs]   (default: $TMPDIR or /tmp, 9 runs; no X server)

#include "bench/TimedRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

using namespace benchRun;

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
    std::printf("skin: 5,000 x 4 KiB files\n");

    const QByteArray command = QFile::encodeName(QStringLiteral(LUMENO_PROGRAM_DIR "/lumeno"));
    const QByteArray rootArgument = QFile::encodeName(root);
    const QByteArray folder = QFile::encodeName(root + QStringLiteral("/Skins/") + Skin);
    const QByteArray moved = QFile::encodeName(home + QStringLiteral("/data/Trash/files/mv-") + Skin);
    std::fflush(stdout);
    const int shown = ::dup(STDOUT_FILENO);
    ::dup2(::open("/dev/null", O_WRONLY), STDOUT_FILENO);
    QList<double> ours, mv, oursCpu, mvCpu;
    for (int run = 0; run <= runs; ++run) { // run 0 warms the page cache and is not counted
        Timing o, m;
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn == 0) == (run % 2 == 0))
                o = inTurn({command, "remove", QFile::encodeName(Skin), "--root", rootArgument},
                           {command, "undo", "--root", rootArgument});
            else
                m = inTurn({"mv", folder, moved}, {"mv", moved, folder});
        }
        if (o.wall < 0 || m.wall < 0) {
            ::dup2(shown, STDOUT_FILENO);
            std::fprintf(stderr, "run %d failed (%s)\n", run, o.wall < 0 ? "lumeno remove/undo" : "mv");
            return 1;
        }
        if (run > 0) {
            ours << o.wall;
            mv << m.wall;
            oursCpu << o.cpu;
            mvCpu << m.cpu;
        }
    }
    ::dup2(shown, STDOUT_FILENO);
    std::printf("%-28s %10s %10s\n", "median of interleaved runs", "wall ms", "cpu ms");
    std::printf("%-28s %10.1f %10.1f\n", "mv and mv back", median(mv), median(mvCpu));
    std::printf("%-28s %10.1f %10.1f\n", "lumeno remove and undo", median(ours), median(oursCpu));
    std::printf("ratio (wall): %.2f (goal: at most 1.20)\n", median(ours) / median(mv));
    return 0;
}
