// Where the undo records lie and how one is written whole: it is built in a hidden folder
// beside the others, put on the disk, then renamed to its number in one step. A record is
// removed the other way round: renamed to a hidden name first, then deleted. A crash midway
// leaves only a hidden folder, removed at the next start or installation (when no other copy
// of the program runs: the hidden folder may be that copy's record in the making).

#include "engine/InstallRecordStore.h"

#include "platform/ContentSum.h"
#include "platform/NativeFiles.h"
#include "platform/PutInPlace.h"
#include "platform/RunningCopies.h"
#include "platform/SafeFile.h"
#include "platform/UserStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

namespace engine::InstallRecord {

namespace {

const QString TemporaryPrefix = QStringLiteral(".new-");
constexpr int NumberWidth = 10;

bool isRecordName(const QString &name)
{
    return name.size() == NumberWidth && std::all_of(name.begin(), name.end(), [](QChar c) { return c.isDigit(); });
}

// Copies `from` to `to` (a new file), returning the checksum of what was copied, or an empty
// array on failure.
QByteArray copyWithHash(const QString &from, const QString &to)
{
    QFile in(from);
    QFile out(to);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::NewOnly))
        return {};
    platform::ContentSum hash;
    QByteArray block;
    while (!(block = in.read(256 * 1024)).isEmpty()) {
        hash.addData(block);
        if (out.write(block) != block.size())
            return {};
    }
    if (in.error() != QFile::NoError || !out.flush())
        return {};
    return hash.result();
}

// The state at the target before the installation, with a copy of a file it replaces. Nothing
// stands in a folder that did not exist a moment ago (`newFolders`): the thousands of files of a
// new skin are not looked for one by one.
bool recordBefore(const PlannedWrite &write, const QStringList &newFolders, const QString &savedFolder, int index,
                  FileEntry *entry)
{
    if (newFolders.contains(write.target.left(write.target.lastIndexOf(QLatin1Char('/'))))) {
        entry->before = {};
        return true;
    }
    QString reason;
    if (!readState(write.target, &entry->before, &reason, platform::SumKind::Xxh3))
        return false;
    if (entry->before.kind != FileState::File)
        return true;
    entry->saved = QString::number(index);
    // The copy's own checksum is the one kept: the file is what was saved, whatever it was a moment ago.
    const QByteArray hash = copyWithHash(write.target, savedFolder + QLatin1Char('/') + entry->saved);
    entry->before.hash = hash;
    return !hash.isEmpty();
}

// The checksum of bytes the installation writes itself; a copied file's comes as it is copied.
QByteArray writtenHash(const PlannedWrite &write)
{
    return write.source.isEmpty() ? platform::ContentSum::hash(write.content) : QByteArray();
}

// Fills the record in `folder`: 0, or the system's error number (EIO where a file could not be
// read or saved).
int fillRecord(const InstallPlan &plan, const QString &folder, Record *record)
{
    record->skin = plan.skin;
    record->root = plan.root;
    record->time = QDateTime::currentDateTimeUtc();
    QStringList newFolders;
    for (const QString &path : plan.folders) {
        const bool existed = QFileInfo::exists(path) || QFileInfo(path).isSymLink();
        record->folders.append({path, existed});
        if (!existed)
            newFolders << path;
    }
    const QString saved = folder + QStringLiteral("/saved");
    if (const int error = platform::makeFolder(saved))
        return error;
    record->files.reserve(plan.writes.size());
    for (const PlannedWrite &write : plan.writes) {
        FileEntry entry;
        entry.path = write.target;
        entry.isConfig = write.isConfig;
        entry.written = writtenHash(write);
        if (!recordBefore(write, newFolders, saved, int(record->files.size()), &entry))
            return EIO;
        record->files.append(std::move(entry));
    }
    return 0;
}

QString nextRecordName(const QStringList &records)
{
    const qint64 last = records.isEmpty() ? 0 : QFileInfo(records.last()).fileName().toLongLong();
    return QStringLiteral("%1").arg(last + 1, NumberWidth, 10, QLatin1Char('0'));
}

void keepNewest()
{
    QStringList records = recordFolders();
    while (records.size() > KeptRecords)
        removeRecord(records.takeFirst());
}

QString freeName(const QString &folder, const QString &name)
{
    QString candidate = folder + QLatin1Char('/') + name;
    for (int number = 2; QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink(); ++number)
        candidate = folder + QLatin1Char('/') + name + QLatin1Char('-') + QString::number(number);
    return candidate;
}

int rewriteManifest(const QString &folder, const Record &record)
{
    const QString manifest = folder + QStringLiteral("/manifest");
    return platform::replaceFileContents(manifest, manifestText(record)) ? 0 : EIO;
}

bool folderAppeared(const FolderEntry &folder)
{
    return !folder.existed && (QFileInfo::exists(folder.path) || QFileInfo(folder.path).isSymLink());
}

// A file that cannot be read counts as changed: its record is kept.
bool fileChanged(const FileEntry &entry, platform::SumKind sums)
{
    FileState now;
    QString reason;
    return !readState(entry.path, &now, &reason, sums) || !now.sameAs(entry.before);
}

} // namespace

QString storeFolder()
{
    const QString userFolder = platform::userStoreFolder();
    return userFolder.isEmpty() ? QString() : userFolder + QStringLiteral("/undo");
}

QStringList recordFolders()
{
    const QString store = storeFolder();
    QStringList folders;
    if (store.isEmpty())
        return folders;
    QStringList names = QDir(store).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names)
        if (isRecordName(name))
            folders << store + QLatin1Char('/') + name;
    return folders;
}

int writeRecord(const std::function<int(const QString &folder)> &fill, QString *folder)
{
    const QString store = storeFolder();
    if (store.isEmpty())
        return ENOENT;
    if (!QDir().mkpath(store))
        return EACCES;
    platform::whileNoOtherCopyRuns(removeUnfinishedRecords);
    platform::HiddenFolder temporary(store, TemporaryPrefix);
    if (temporary.error() != 0)
        return temporary.error();

    int error = fill(temporary.path());
    if (error == 0)
        error = platform::flushToDisk(temporary.path());
    // Another running copy of the program may take a number at the same moment: try the next.
    for (int attempt = 0; error == 0 && attempt < 5; ++attempt) {
        const QString final = store + QLatin1Char('/') + nextRecordName(recordFolders());
        const int placed = platform::putInPlace(temporary.path(), final);
        if (placed == EEXIST)
            continue;
        if (placed != 0)
            return placed;
        temporary.keep();
        platform::flushNames(store);
        keepNewest();
        if (folder)
            *folder = final;
        return 0;
    }
    return error != 0 ? error : EEXIST;
}

int write(const InstallPlan &plan, QString *folder, Record *written)
{
    Record record;
    const int error = writeRecord(
        [&plan, &record](const QString &temporary) {
            if (const int error = fillRecord(plan, temporary, &record))
                return error;
            return platform::replaceFileContents(temporary + QStringLiteral("/manifest"), manifestText(record)) ? 0
                                                                                                                : EIO;
        },
        folder);
    if (error == 0 && written)
        *written = std::move(record);
    return error;
}

int completeFromDisk(const QString &folder, Record record)
{
    bool added = false;
    for (FileEntry &entry : record.files) {
        FileState now;
        QString reason;
        if (!entry.written.isEmpty() || !readState(entry.path, &now, &reason, record.sums) || now.sameAs(entry.before)
            || now.kind != FileState::File)
            continue;
        entry.written = now.hash;
        added = true;
    }
    return added ? rewriteManifest(folder, record) : 0;
}

bool readManifest(const QString &folder, Record *record, QString *reason)
{
    QByteArray manifest;
    if (!platform::readFileContents(folder + QStringLiteral("/manifest"), &manifest)) {
        *reason = QStringLiteral("в записи нет её описания (manifest)");
        return false;
    }
    return parseManifest(manifest, record, reason);
}

bool read(const QString &folder, Record *record, QString *reason)
{
    if (!readManifest(folder, record, reason))
        return false;
    for (const FileEntry &entry : record->files) {
        if (entry.before.kind != FileState::File)
            continue;
        const QString saved = folder + QStringLiteral("/saved/") + entry.saved;
        if (hashOfFile(saved, record->sums) != entry.before.hash) {
            *reason = QStringLiteral("сохранённая копия файла %1 потеряна или испорчена").arg(entry.path);
            return false;
        }
    }
    return true;
}

void removeRecord(const QString &folder)
{
    const QString hidden = TemporaryPrefix + QStringLiteral("removed-") + QFileInfo(folder).fileName();
    if (platform::removeThroughHiddenName(folder, hidden) != 0)
        QDir(folder).removeRecursively();
}

void removeUnfinishedRecords()
{
    const QString store = storeFolder();
    if (!store.isEmpty())
        platform::sweepLeftovers(store, TemporaryPrefix);
}

QString setAside(const QString &folder)
{
    const QString damaged = storeFolder() + QStringLiteral("/damaged");
    if (!QDir().mkpath(damaged))
        return QString();
    const QString aside = freeName(damaged, QFileInfo(folder).fileName());
    return platform::putInPlace(folder, aside) == 0 ? aside : QString();
}

int finishRecord(const QString &folder, Record record, const QList<QByteArray> &written)
{
    // Folders first: a new skin's folder answers at once, before any file is hashed.
    if (std::none_of(record.folders.cbegin(), record.folders.cend(), folderAppeared)
        && std::none_of(record.files.cbegin(), record.files.cend(),
                        [&record](const FileEntry &entry) { return fileChanged(entry, record.sums); })) {
        // Out of the list in one step; a crash meanwhile leaves a hidden folder the next record removes.
        return platform::removeThroughHiddenName(
            folder, TemporaryPrefix + QStringLiteral("unchanged-") + QFileInfo(folder).fileName());
    }
    bool added = false;
    for (qsizetype i = 0; i < record.files.size() && i < written.size(); ++i) {
        if (record.files.at(i).written.isEmpty() && !written.at(i).isEmpty()) {
            record.files[i].written = written.at(i);
            added = true;
        }
    }
    return added ? rewriteManifest(folder, record) : 0;
}

} // namespace engine::InstallRecord
