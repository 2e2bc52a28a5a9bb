// Lists a staging folder of 10,000 packages into the catalogue, against a bare directory read
// with the same match in the same run: once with the name match alone, once also reading Wine's
// hidden mark of each match, as the catalogue's search must. Also shows the list's own share.
//
//   bench_catalogue [runs]   (default 31; median, the commands taking turns)

#include "engine/SkinPaths.h"
#include "platform/DirectorySearch.h"
#include "skins/FillCatalogue.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fnmatch.h>
#include <functional>
#include <sys/xattr.h>
#include <vector>

namespace {

constexpr int Packages = 10000;

// Every entry whose name ends in ".VX" in any case, dot names skipped; with `readMark`, also
// those Wine marks hidden or system.
QStringList bareRead(const QByteArray &folder, bool readMark)
{
    QStringList names;
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return names;
    char value[256];
    while (const dirent *entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.' || ::fnmatch("*.VX", entry->d_name, FNM_CASEFOLD) != 0)
            continue;
        if (readMark) {
            const QByteArray path = folder + '/' + entry->d_name;
            const ssize_t size = ::getxattr(path.constData(), "user.DOSATTRIB", value, sizeof value - 1);
            if (size > 0 && (std::strtoul(value, nullptr, 16) & 0x6) != 0)
                continue;
        }
        names.append(QFile::decodeName(entry->d_name));
    }
    ::closedir(dir);
    return names;
}

// Runs the commands in turn, `runs` times after one warm-up round, so that a change in the
// machine's load falls on all alike; the median milliseconds of each.
std::vector<double> measure(const std::vector<std::function<void()>> &commands, int runs)
{
    std::vector<std::vector<double>> times(commands.size());
    for (int run = 0; run <= runs; ++run)
        for (size_t i = 0; i < commands.size(); ++i) {
            const auto start = std::chrono::steady_clock::now();
            commands[i]();
            if (run > 0)
                times[i].push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    std::vector<double> medians;
    for (std::vector<double> &t : times) {
        std::sort(t.begin(), t.end());
        medians.push_back(t[t.size() / 2]);
    }
    return medians;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 31;

    QTemporaryDir root;
    const QString staging = root.path() + QStringLiteral("/Skins/") + engine::SkinPath::StagingFolderName;
    QDir().mkpath(staging);
    for (int i = 0; i < Packages; ++i)
        QDir().mkdir(staging + QStringLiteral("/Skin %1.VX").arg(i));
    QFile(staging + QStringLiteral("/readme.txt")).open(QIODevice::WriteOnly);
    const QByteArray folder = QFile::encodeName(staging);
    const QStringList names = bareRead(folder, false);

    QComboBox box;
    box.setEditable(true);
    box.setEditText(QStringLiteral("Skin 1.VX"));
    const std::vector<double> ms = measure({[&] { FillSkinCatalogue(&box, root.path(), true); },
                                            [&] { bareRead(folder, false); }, [&] { bareRead(folder, true); },
                                            [&] { platform::findEntries(engine::SkinPath::packageMask(root.path())); },
                                            [&] {
                                                box.clear();
                                                box.addItems(names);
                                            }},
                                           runs);

    std::printf("%d packages, median of %d runs taking turns\n", box.count(), runs);
    std::printf("FillSkinCatalogue:                        %8.2f ms\n", ms[0]);
    std::printf("bare read, name match only:               %8.2f ms   ratio %.2f\n", ms[1], ms[0] / ms[1]);
    std::printf("bare read, name match and hidden mark:    %8.2f ms   ratio %.2f   (goal <= 2)\n", ms[2],
                ms[0] / ms[2]);
    std::printf("  the directory search alone:             %8.2f ms\n", ms[3]);
    std::printf("  clearing and filling the list alone:    %8.2f ms\n", ms[4]);
    return 0;
}
