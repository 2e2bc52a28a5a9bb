#include "engine/AdditionUndo.h"

#include "engine/InstallRecordStore.h"
#include "engine/StagingLeftovers.h"
#include "engine/StepUndo.h"
#include "platform/NativeFiles.h"
#include "platform/PutInPlace.h"
#include "platform/SystemReason.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <optional>

namespace engine {

namespace {

using StepRecord::Record;

// At most this many changed entries are named; the rest are counted.
constexpr qsizetype NamedEntries = 10;

bool exists(const QString &path)
{
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

bool replaced(const Record &record)
{
    return !record.trashed.isEmpty();
}

// The path inside the package of a listing line.
QString entryOf(const QString &line)
{
    return line.section(QLatin1Char('\t'), 0, 0);
}

// The entries of the added package that differ from what was added, as the user finds them; the
// package's folder alone when it is gone or the saved listing cannot tell.
QStringList changedEntries(const QString &folder, const Record &record)
{
    const QStringList now = StepRecord::treeListing(record.path);
    if (!now.isEmpty() && StepRecord::fingerprintOf(now) == record.tree)
        return {};
    QStringList saved;
    if (now.isEmpty() || !StepRecord::readSavedListing(folder, record, &saved))
        return {record.path};
    const QSet<QString> before(saved.cbegin(), saved.cend());
    const QSet<QString> after(now.cbegin(), now.cend());
    QStringList changed;
    for (const QString &line : (before - after) + (after - before))
        changed << record.path + entryOf(line);
    changed.sort();
    changed.removeDuplicates();
    if (changed.size() > NamedEntries) {
        const qsizetype more = changed.size() - NamedEntries;
        changed.resize(NamedEntries);
        changed << QStringLiteral("и ещё %1").arg(more);
    }
    return changed;
}

// Another entry of the staging folder with the replaced package's name, in any letter case.
QString nameTakenBesides(const Record &record)
{
    const QFileInfo place(record.path);
    const QStringList entries
        = place.dir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString &entry : entries)
        if (entry != place.fileName() && entry.compare(place.fileName(), Qt::CaseInsensitive) == 0)
            return place.path() + QLatin1Char('/') + entry;
    return QString();
}

// Why the undo is refused; none when it may go on.
std::optional<UndoResult> refusal(const QString &folder, const Record &record)
{
    if (const QStringList changed = changedEntries(folder, record); !changed.isEmpty())
        return refusedStep(
            UndoKind::ChangedSince, record,
            QStringLiteral("после него изменён скин в папке для установки\n\n%1").arg(changed.join(QLatin1Char('\n'))));
    if (!replaced(record))
        return std::nullopt;
    if (StepRecord::treeFingerprint(record.trashed) != record.replacedTree)
        return refusedStep(UndoKind::ChangedSince, record,
                           QStringLiteral("заменённого скина в корзине нет или он изменён\n\n%1").arg(record.trashed));
    if (const QString other = nameTakenBesides(record); !other.isEmpty())
        return refusedStep(UndoKind::PathTaken, record,
                           QStringLiteral("имя заменённого скина теперь занято\n\n%1").arg(other));
    return std::nullopt;
}

// Takes the added package out of the staging folder and, for a replace, brings the old one back
// in its place; the added one is deleted only once that is done, else it goes back.
int takeOut(const Record &record)
{
    const QString staging = QFileInfo(record.path).path();
    platform::HiddenFolder aside(staging, QLatin1String(StagingTemporaryPrefix));
    if (aside.error() != 0)
        return aside.error();
    const QString parked = aside.path() + QStringLiteral("/package");
    if (const int error = platform::putInPlace(record.path, parked))
        return error;
    if (!replaced(record))
        return 0;
    if (const int error = platform::putInPlace(record.trashed, record.path)) {
        platform::putInPlace(parked, record.path);
        return error;
    }
    platform::removeFile(record.trashInfo);
    return 0;
}

} // namespace

UndoResult undoAddition(const QString &folder, const Record &record)
{
    if (const std::optional<UndoResult> refused = refusal(folder, record))
        return *refused;
    if (const int error = takeOut(record))
        return refusedStep(
            UndoKind::Incomplete, record,
            QStringLiteral("скин не удалось убрать из папки для установки (%1)").arg(platform::systemReason(error)));
    InstallRecord::removeRecord(folder);
    return {UndoKind::Undone,
            QStringLiteral("Добавление скина «%1» отменено: %2\n\n%3")
                .arg(record.skin,
                     replaced(record) ? QStringLiteral("прежний скин возвращён из корзины.")
                                      : QStringLiteral("скин убран из папки для установки."),
                     record.path)};
}

bool additionNeverTaken(const Record &record)
{
    if (!replaced(record))
        return !exists(record.path);
    if (!exists(record.path))
        return exists(record.trashed) && platform::putInPlace(record.trashed, record.path) == 0;
    return !exists(record.trashed) && StepRecord::treeFingerprint(record.path) == record.replacedTree;
}

} // namespace engine
