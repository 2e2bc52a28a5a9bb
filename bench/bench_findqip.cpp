// The search for QIP over 20 Wine prefixes of a real prefix's size (~2,000 folders and ~10,000
// files each, laid out as wineboot lays them out, with a registry file of some 1.5 MB), five of
// them holding QIP: warm (the median of many runs) and, as root where the kernel allows it, with
// a cold cache (the page, dentry and inode caches dropped before each run).
//
//   bench_findqip [work folder] [runs]   (default: $TMPDIR or /tmp, 21 runs)
//
// The prefixes take minutes to lay out: they are kept in <work folder>/bench_findqip-home for
// the next run (delete that folder to start afresh).

#include "engine/QipSearch.h"
#include "tests/support/QipFixtures.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using namespace qipFixtures;

namespace {

struct Counts
{
    int folders = 0;
    int files = 0;
};

void fill(const QString &folder, int files, Counts &counts, const char *suffix = ".dll")
{
    QDir().mkpath(folder);
    ++counts.folders;
    for (int i = 0; i < files; ++i) {
        QFile file(folder + QStringLiteral("/file%1").arg(i) + QLatin1String(suffix));
        file.open(QIODevice::WriteOnly);
    }
    counts.files += files;
}

// A registry file of `keys` keys with a few values each, as Wine writes it.
QByteArray registry(int keys)
{
    QByteArray text = "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win64\n";
    for (int i = 0; i < keys; ++i) {
        text += "\n[Software\\\\Classes\\\\CLSID\\\\{" + QByteArray::number(0x10000000 + i, 16)
            + "-0000-0000-C000-000000000046}\\\\InprocServer32] 1700000000\n#time=1da0000000000000\n"
              "@=\"C:\\\\windows\\\\system32\\\\ole32.dll\"\n\"ThreadingModel\"=\"Both\"\n";
    }
    return text;
}

Counts makeBigPrefix(const QString &prefix, bool withQip)
{
    Counts counts;
    makePrefix(prefix);
    const QString c = prefix + QStringLiteral("/drive_c");
    fill(c + QStringLiteral("/windows/system32"), 3000, counts);
    fill(c + QStringLiteral("/windows/syswow64"), 3000, counts);
    for (int i = 0; i < 1100; ++i)
        fill(c + QStringLiteral("/windows/winsxs/x86_microsoft.windows.c_%1").arg(i), 2, counts, ".manifest");
    for (int i = 0; i < 300; ++i)
        fill(c + QStringLiteral("/windows/folder%1").arg(i), 3, counts, ".inf");
    for (const QString &programs : {QStringLiteral("/Program Files"), QStringLiteral("/Program Files (x86)")}) {
        for (int i = 0; i < 60; ++i)
            for (int j = 0; j < 4; ++j)
                fill(c + programs + QStringLiteral("/Vendor %1/Part %2").arg(i).arg(j), 1, counts, ".exe");
    }
    for (const char *folder : {"AppData/Roaming/Microsoft", "AppData/Local/Temp", "AppData/LocalLow", "Desktop",
                               "Documents", "Downloads", "Music", "Pictures", "Videos"})
        fill(c + QStringLiteral("/users/anna/") + QLatin1String(folder), 2, counts, ".lnk");
    QFile reg(prefix + QStringLiteral("/system.reg"));
    reg.open(QIODevice::WriteOnly);
    reg.write(registry(9000));
    if (withQip) {
        makeQip(c + QStringLiteral("/Program Files (x86)/QIP"), Kind::WithIcq5);
        reg.write(
            "\n[Software\\\\Wow6432Node\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\QIP] 1700000000\n"
            "\"DisplayName\"=\"QIP 2005\"\n\"InstallLocation\"=\"C:\\\\Program Files (x86)\\\\QIP\"\n");
    }
    return counts;
}

bool dropCaches()
{
    ::sync();
    QFile drop(QStringLiteral("/proc/sys/vm/drop_caches"));
    return drop.open(QIODevice::WriteOnly) && drop.write("3\n") == 2 && drop.flush();
}

double cpuMilliseconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval &time) { return time.tv_sec * 1e3 + time.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

struct Run
{
    double wall = 0;
    double cpu = 0; // all threads, user and system: what the machine's load does not lengthen
};

Run searchOnce(const engine::QipSearchPlaces &places, int &found, int &unanswered)
{
    const double cpu = cpuMilliseconds();
    const auto start = std::chrono::steady_clock::now();
    const engine::QipSearchResult result = engine::findQipInstallations(places);
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    found = int(result.installations.size());
    unanswered = int(result.unanswered.size());
    return {elapsed.count(), cpuMilliseconds() - cpu};
}

void report(const char *what, std::vector<Run> runs, int found, int unanswered)
{
    const auto median = [&](auto field) {
        std::vector<double> values;
        for (const Run &run : runs)
            values.push_back(run.*field);
        std::sort(values.begin(), values.end());
        return std::pair(values[values.size() / 2], values.front());
    };
    const auto [wall, wallMin] = median(&Run::wall);
    const auto [cpu, cpuMin] = median(&Run::cpu);
    std::printf("%-5s wall median %7.1f ms (min %7.1f)   processor median %7.1f ms (min %7.1f)   %zu runs; %d found, "
                "%d unanswered\n",
                what, wall, wallMin, cpu, cpuMin, runs.size(), found, unanswered);
}

} // namespace

int main(int argc, char *argv[])
{
    const QString work = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 21;
    const QString home = work + QStringLiteral("/bench_findqip-home");
    const QString complete = home + QStringLiteral("/complete");
    if (!QFileInfo::exists(complete)) {
        QDir(home).removeRecursively();
        Counts one;
        for (int i = 0; i < 20; ++i)
            one = makeBigPrefix(home + QStringLiteral("/.local/share/wineprefixes/p%1").arg(i), i % 4 == 0);
        std::printf("laid out 20 prefixes of %d folders and %d files each\n", one.folders, one.files);
        QFile(complete).open(QIODevice::WriteOnly);
    }
    std::printf("20 prefixes (registry of %lld bytes each) in %s\n",
                QFileInfo(home + QStringLiteral("/.local/share/wineprefixes/p1/system.reg")).size(), qPrintable(home));

    engine::QipSearchPlaces places;
    places.home = home;
    places.mountTable = home + QStringLiteral("/no mount table");
    int found = 0, unanswered = 0;
    std::vector<Run> warm;
    searchOnce(places, found, unanswered); // fills the caches
    for (int i = 0; i < runs; ++i)
        warm.push_back(searchOnce(places, found, unanswered));
    report("warm", warm, found, unanswered);

    std::vector<Run> cold;
    for (int i = 0; i < std::min(runs, 5) && dropCaches(); ++i)
        cold.push_back(searchOnce(places, found, unanswered));
    if (cold.empty())
        std::printf("cold   not measured: the caches can be dropped only as root (/proc/sys/vm/drop_caches)\n");
    else
        report("cold", cold, found, unanswered);
    return 0;
}
