/*
 * Finds QIP installations by listing the Wine prefixes and the Windows partitions from the mount
 * table, then searching each place on a detached thread of its own. The threads write into a
 * Findings object they share with the caller. The caller waits until every thread has ended or the
 * deadline passes, then merges what came back. Places still running at the deadline are reported
 * as unanswered. The merge drops repeated paths.
 */
#include "engine/QipSearch.h"

#include "engine/QipPlaceSearch.h"
#include "engine/QipPlaces.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace engine {

namespace {

// What the places' threads hand back. Shared with them, so that a thread left hanging on a
// mount past the budget writes into something that still exists.
struct Findings
{
    // Guards perPlace and open. The waiting caller keeps it locked while it merges, so a late
    // thread blocks until the merge is over.
    std::mutex mutex;
    std::condition_variable ended;
    // One slot per place, by index. It stays empty until that place's thread ends, so an empty
    // slot marks the place as unanswered.
    QList<std::optional<QList<QipInstallation>>> perPlace;
    // How many threads have not yet ended. The wait stops when this reaches zero.
    int open = 0;
};

QByteArray readMountTable(const QString &path)
{
    QFile file(path);
    // An unreadable table gives empty bytes rather than an error, so the search goes on and the
    // partitions are listed from an empty table.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<QipPlaces::Place> allPlaces(const QipSearchPlaces &places)
{
    // Prefixes come before partitions, so their finds come first in the result and win when the
    // same path turns up twice.
    QList<QipPlaces::Place> all = QipPlaces::winePrefixes(places.home, places.winePrefix);
    all.append(QipPlaces::windowsPartitions(readMountTable(places.mountTable)));
    return all;
}

void startSearch(const std::shared_ptr<Findings> &findings, qsizetype index, const QipPlaces::Place &place)
{
    // The shared_ptr is captured by value, so Findings lives on after findQipInstallations
    // returns. The thread is detached, so a hung mount never has to be joined.
    std::thread([findings, index, place] {
        QList<QipInstallation> found = QipPlaceSearch::search(place);
        // The lock is taken only after the search, so the slow part runs unlocked.
        const std::lock_guard lock(findings->mutex);
        findings->perPlace[index] = std::move(found);
        --findings->open;
        findings->ended.notify_all();
    }).detach();
}

std::optional<QipSearchPlaces> &placesForTesting()
{
    static std::optional<QipSearchPlaces> places;
    return places;
}

} // namespace

void setQipSearchPlacesForTesting(std::optional<QipSearchPlaces> places)
{
    placesForTesting() = std::move(places);
}

QipSearchPlaces QipSearchPlaces::ofThisUser()
{
    // A set override replaces every field, including mountTable and budgetMs.
    if (placesForTesting())
        return *placesForTesting();
    QipSearchPlaces places;
    places.home = QDir::homePath();
    places.winePrefix = qEnvironmentVariable("WINEPREFIX");
    return places;
}

QipSearchResult findQipInstallations(const QipSearchPlaces &places)
{
    // The deadline is fixed before the places are listed, so listing counts against the budget.
    // With budgetMs 2000, the wait ends at most about 2 s after the call.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(places.budgetMs);
    const QList<QipPlaces::Place> all = allPlaces(places);
    auto findings = std::make_shared<Findings>();
    findings->perPlace.resize(all.size());
    // open is set before any thread starts; otherwise an early finisher could decrement it before
    // it holds the full count.
    findings->open = int(all.size());
    for (qsizetype i = 0; i < all.size(); ++i)
        startSearch(findings, i, all[i]);

    std::unique_lock lock(findings->mutex);
    // The predicate guards against spurious wakeups. With no places, open is already 0 and this
    // returns at once.
    findings->ended.wait_until(lock, deadline, [&] { return findings->open == 0; });
    QipSearchResult result;
    QSet<QString> seen;
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (!findings->perPlace[i]) {
            result.unanswered.append(all[i].folder);
            continue;
        }
        for (const QipInstallation &installation : *findings->perPlace[i]) {
            // A path seen before is skipped, so the earliest place in list order keeps it.
            if (!seen.contains(installation.path)) {
                seen.insert(installation.path);
                result.installations.append(installation);
            }
        }
    }
    return result;
}

int bestQipInstallation(const QList<QipInstallation> &installations)
{
    int best = -1;
    for (int i = 0; i < installations.size(); ++i) {
        // A registry find wins at once, even over a newer one later in the list.
        if (installations[i].fromRegistry)
            return i;
        // The strict > keeps the earlier one on a tie. Times [t2, t5, t5] with no registry find
        // give 1.
        if (best < 0 || installations[i].modified > installations[best].modified)
            best = i;
    }
    return best;
}

QString qipSourceName(QipSource source)
{
    static const QHash<QipSource, QString> names{
        {QipSource::Wine, QStringLiteral("Wine")},
        {QipSource::Winetricks, QStringLiteral("winetricks")},
        {QipSource::PlayOnLinux, QStringLiteral("PlayOnLinux")},
        {QipSource::Bottles, QStringLiteral("Bottles")},
        {QipSource::Lutris, QStringLiteral("Lutris")},
        {QipSource::CrossOver, QStringLiteral("CrossOver")},
        {QipSource::Proton, QStringLiteral("Proton")},
        {QipSource::Partition, QStringLiteral("раздел Windows")},
    };
    // A source missing from the table yields an empty string.
    return names.value(source);
}

QString describeQipInstallation(const QipInstallation &installation)
{
    return installation.path + QStringLiteral(" (") + qipSourceName(installation.source) + QStringLiteral(": ")
        + installation.placeName + QLatin1Char(')');
}

} // namespace engine
