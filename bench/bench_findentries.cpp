// The directory search over a folder of 10,000 entries against a bare readdir loop with the
// same match (fnmatch without regard to case, folders and plain files, dot names skipped),
// and that loop again reading Wine's attribute of each match, to show what the attribute costs.
//
//   bench_findentries [work folder] [runs]   (default: $TMPDIR or /tmp, 101 runs; median)

#include "platform/DirectorySearch.h"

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
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <utility>
#include <vector>

namespace {

std::vector<std::string> bareSearch(const QByteArray &folder, const char *mask, bool readAttribute)
{
    std::vector<std::string> names;
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return names;
    while (const dirent *entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.' || ::fnmatch(mask, entry->d_name, FNM_CASEFOLD) != 0)
            continue;
        if (entry->d_type != DT_DIR && entry->d_type != DT_REG) {
            struct stat st;
            if (::fstatat(::dirfd(dir), entry->d_name, &st, 0) != 0 || !(S_ISDIR(st.st_mode) || S_ISREG(st.st_mode)))
                continue;
        }
        if (readAttribute) {
            char value[256];
            const std::string path = folder.toStdString() + '/' + entry->d_name;
            const ssize_t size = ::getxattr(path.c_str(), "user.DOSATTRIB", value, sizeof value - 1);
            if (size > 0) {
                value[size] = '\0';
                if ((std::strtoul(value, nullptr, 16) & 0x6) != 0)
                    continue; // hidden or system, as the program reads the mark
            }
        }
        names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    return names;
}

// Calls each search in turn, `runs` times after one round to warm up, so that a change in the
// machine's load falls on all of them alike. The median microseconds of each, and the number of
// names each found.
std::vector<std::pair<double, size_t>> measure(const std::vector<std::function<size_t()>> &searches, int runs)
{
    std::vector<std::vector<double>> times(searches.size());
    std::vector<size_t> found(searches.size());
    for (int run = 0; run <= runs; ++run) {
        for (size_t i = 0; i < searches.size(); ++i) {
            const auto start = std::chrono::steady_clock::now();
            found[i] = searches[i]();
            if (run > 0)
                times[i].push_back(
                    std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        }
    }
    std::vector<std::pair<double, size_t>> medians;
    for (size_t i = 0; i < searches.size(); ++i) {
        std::sort(times[i].begin(), times[i].end());
        medians.emplace_back(times[i][times[i].size() / 2], found[i]);
    }
    return medians;
}

void makeEntries(const QString &folder, int count, int packages)
{
    for (int i = 0; i < count; ++i) {
        const bool package = i % (count / packages) == 0;
        const QString name = QStringLiteral("%1/skin%2.%3")
                                 .arg(folder)
                                 .arg(i, 5, 10, QLatin1Char('0'))
                                 .arg(package ? QStringLiteral("VX") : QStringLiteral("bmp"));
        if (i % 2)
            QDir().mkdir(name);
        else
            QFile(name).open(QIODevice::WriteOnly);
    }
}

} // namespace

int main(int argc, char **argv)
{
    const QString base = argc > 1 ? QFile::decodeName(argv[1]) : QDir::tempPath();
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 101;
    QTemporaryDir work(base + QStringLiteral("/bench_findentries-XXXXXX"));
    if (!work.isValid())
        return 1;
    std::printf("10,000 entries (half folders, half files) in %s, median of %d searches, warm cache\n\n",
                qPrintable(work.path()), runs);
    std::printf("%-22s %9s %16s %11s %22s %7s\n", "folder", "matches", "findEntries us", "bare us",
                "bare + attribute us", "ratio");

    struct Case
    {
        const char *label;
        int packages;
    };
    for (const Case &c : {Case{"every entry a package", 10000}, Case{"100 packages", 100}}) {
        const QString folder = work.path() + QLatin1Char('/') + QString::number(c.packages);
        QDir().mkpath(folder);
        makeEntries(folder, 10000, c.packages);
        const QByteArray nativeFolder = QFile::encodeName(folder);
        const QString maskPath = folder + QStringLiteral("\\*.VX");

        const auto results = measure({[&] { return size_t(platform::findEntries(maskPath).size()); },
                                      [&] { return bareSearch(nativeFolder, "*.VX", false).size(); },
                                      [&] { return bareSearch(nativeFolder, "*.VX", true).size(); }},
                                     runs);
        const auto &[ours, found] = results[0];
        std::printf("%-22s %9zu %16.0f %11.0f %22.0f %7.2f\n", c.label, found, ours, results[1].first, results[2].first,
                    ours / results[1].first);
        if (found != results[1].second || found != results[2].second)
            std::printf("  (the searches disagree: %zu, %zu, %zu)\n", found, results[1].second, results[2].second);
    }
    return 0;
}
