// Unpacking a skin archive, whole process against whole process: `bsdtar -xf ARCHIVE -C DIR`
// and this program unpacking the same archive into a package of a staging folder (a hidden
// temporary folder, renamed into place), on one file system with a warm page cache. The
// archive is made here: a zip of 2,000 files of about 50 MB, partly compressible like the
// bitmaps and texts of skins. The runs are interleaved; the medians are compared.
//
//   bench_unpack [work folder] [runs]      measure (default: $TMPDIR or /tmp, 7 runs; median)
//   bench_unpack --unpack ARCHIVE FOLDER   one unpacking, as measured; exit status 0 on success

#include "bench/TimedRun.h"
#include "engine/PackageStaging.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace benchRun;

namespace {

constexpr int Files = 2000;
constexpr qsizetype FileSize = 30 * 1024;
constexpr qsizetype RandomPart = 25 * 1024; // the rest compresses well

bool makeArchive(const QString &path)
{
    struct archive *a = archive_write_new();
    bool ok = archive_write_set_format_zip(a) == ARCHIVE_OK
        && archive_write_open_filename(a, QFile::encodeName(path).constData()) == ARCHIVE_OK;
    QRandomGenerator random(20261213);
    QByteArray bytes(FileSize, '\0');
    for (int i = 0; ok && i < Files; ++i) {
        random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), RandomPart / 4);
        for (qsizetype b = RandomPart; b < FileSize; ++b)
            bytes[b] = char('a' + (b + i) % 23);
        archive_entry *entry = archive_entry_new();
        const QByteArray name
            = QStringLiteral("Bench/%1/skin%2.bmp").arg(i % 20).arg(i, 5, 10, QLatin1Char('0')).toUtf8();
        archive_entry_copy_pathname(entry, name.constData());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_size(entry, bytes.size());
        ok = archive_write_header(a, entry) == ARCHIVE_OK
            && archive_write_data(a, bytes.constData(), size_t(bytes.size())) == bytes.size();
        archive_entry_free(entry);
    }
    ok = archive_write_close(a) == ARCHIVE_OK && ok;
    archive_write_free(a);
    return ok;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? -1 : values.at(values.size() / 2);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--unpack") == 0) {
        const QString staging = QFile::decodeName(argv[3]);
        try {
            const engine::StagedPackage staged = engine::unpackArchive(QFile::decodeName(argv[2]), staging);
            engine::placePackage(staged, staging, staged.packageName);
            return 0;
        } catch (const platform::Error &error) {
            std::fprintf(stderr, "%s\n", qPrintable(error.message()));
            return 1;
        }
    }

    const QString base = argc > 1 ? QFile::decodeName(argv[1]) : QDir::tempPath();
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    QTemporaryDir work(base + QStringLiteral("/bench_unpack-XXXXXX"));
    const QString archive = work.path() + QStringLiteral("/skin.zip");
    if (!work.isValid() || !makeArchive(archive)) {
        std::fprintf(stderr, "cannot make the archive in %s\n", qPrintable(base));
        return 1;
    }
    std::printf("archive: %d files, %.1f MB packed, %.1f MB unpacked\n", Files, QFileInfo(archive).size() / 1e6,
                Files * FileSize / 1e6);

    const QByteArray self = QFile::encodeName(QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath());
    QList<double> ours, tar, oursCpu, tarCpu;
    for (int run = 0; run <= runs; ++run) { // run 0 warms the page cache and is not counted
        const QString oursDir = work.path() + QStringLiteral("/ours");
        const QString tarDir = work.path() + QStringLiteral("/tar");
        QDir().mkpath(oursDir);
        QDir().mkpath(tarDir);
        const bool oursFirst = run % 2 == 0;
        Timing o, t;
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn == 0) == oursFirst)
                o = timedRun({self, "--unpack", QFile::encodeName(archive), QFile::encodeName(oursDir)});
            else
                t = timedRun({"bsdtar", "-xf", QFile::encodeName(archive), "-C", QFile::encodeName(tarDir)});
        }
        if (o.wall < 0 || t.wall < 0) {
            std::fprintf(stderr, "run %d failed (%s)\n", run, o.wall < 0 ? "ours" : "bsdtar");
            return 1;
        }
        if (run > 0) {
            ours << o.wall;
            tar << t.wall;
            oursCpu << o.cpu;
            tarCpu << t.cpu;
        }
        QDir(oursDir).removeRecursively();
        QDir(tarDir).removeRecursively();
    }
    const double ratio = median(ours) / median(tar);
    std::printf("%-28s %10s %10s\n", "median of interleaved runs", "wall ms", "cpu ms");
    std::printf("%-28s %10.1f %10.1f\n", "bsdtar -xf", median(tar), median(tarCpu));
    std::printf("%-28s %10.1f %10.1f\n", "Lumeno unpack + rename", median(ours), median(oursCpu));
    std::printf("ratio (wall): %.2f (goal: at most 1.20)\n", ratio);
    return 0;
}
