// Lists a staging folder of 10,000 packages into the catalogue, against a plain directory read
// with the same match, in the same run. Prints the medians and their ratio.

#include "skins/Catalogue.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <fnmatch.h>
#include <vector>

namespace {

constexpr int Packages = 10000;
constexpr int Runs = 15;

// The same match without the program: every entry whose name ends in ".VX" in any case.
QStringList rawRead(const QByteArray &folder)
{
    QStringList names;
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return names;
    while (const dirent *entry = ::readdir(dir))
        if (entry->d_name[0] != '.' && ::fnmatch("*.VX", entry->d_name, FNM_CASEFOLD) == 0)
            names.append(QFile::decodeName(entry->d_name));
    ::closedir(dir);
    return names;
}

template <typename Work>
double medianMs(Work work)
{
    std::vector<double> times;
    for (int i = 0; i < Runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    QTemporaryDir root;
    const QString staging = root.path() + QStringLiteral("/Skins/Для установки через Lumeno");
    QDir().mkpath(staging);
    for (int i = 0; i < Packages; ++i)
        QDir().mkdir(staging + QStringLiteral("/Skin %1.VX").arg(i));
    QFile(staging + QStringLiteral("/readme.txt")).open(QIODevice::WriteOnly);

    QComboBox box;
    box.setEditable(true);
    box.setEditText(QStringLiteral("Skin 1.VX"));
    const double fill = medianMs([&] { FillSkinCatalogue(&box, root.path(), true); });
    const QByteArray folder = QFile::encodeName(staging);
    qsizetype rawCount = 0;
    const double raw = medianMs([&] { rawCount = rawRead(folder).size(); });

    std::printf("packages listed: %d (raw read: %lld)\n", box.count(), static_cast<long long>(rawCount));
    std::printf("FillSkinCatalogue, median of %d: %.2f ms\n", Runs, fill);
    std::printf("raw directory read, median of %d: %.2f ms\n", Runs, raw);
    std::printf("ratio: %.2f (goal <= 2)\n", fill / raw);
    return 0;
}
