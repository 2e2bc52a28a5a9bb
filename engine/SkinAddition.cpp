#include "engine/SkinAddition.h"

#include "engine/InstallRecordStore.h"
#include "engine/SkinPaths.h"
#include "engine/StepRecord.h"
#include "platform/FileSystem.h"
#include "platform/NativeFiles.h"
#include "platform/Paths.h"
#include "platform/PutInPlace.h"
#include "platform/SystemReason.h"
#include "platform/Trash.h"

#include <QDir>
#include <QFileInfo>

namespace engine {

NameClash::NameClash(const QString &existing)
    : Refusal(QStringLiteral("В папке для установки уже есть скин «") + existing + QStringLiteral("»."))
    , m_existing(existing)
{
}

QString stagingFolderOf(const QString &root)
{
    const QString folder = SkinPath::stagingFolder(root);
    platform::createDir(folder);
    const QString native = platform::nativePath(folder);
    if (!QFileInfo(native).isDir())
        throw platform::Error(
            QStringLiteral("Папка для установки скинов «") + folder
            + QStringLiteral("» не найдена и не может быть создана. Проверьте корневой каталог QIP'а."));
    return native;
}

void refuseFolderInStaging(const QString &stagingFolder, const QString &nativeSource)
{
    const QFileInfo source(nativeSource);
    if (source.isDir() && source.absoluteDir() == QDir(stagingFolder))
        throw Refusal(QStringLiteral("Скин «") + source.fileName()
                      + QStringLiteral("» уже лежит в папке для установки: выберите его в списке."));
}

StagedPackage stageSkinPackage(const QString &stagingFolder, const QString &nativeSource,
                               const StagingProgress &progress)
{
    if (!QFileInfo(nativeSource).isDir())
        return unpackArchive(nativeSource, stagingFolder, {}, progress);
    refuseFolderInStaging(stagingFolder, nativeSource);
    return copyPackageFolder(nativeSource, stagingFolder, {}, progress);
}

namespace {

// The undo record of an addition. The staged package's tree is the one that lands in place: a
// rename alters none of its entries.
StepRecord::Record additionRecord(const QString &stagingFolder, const QString &name)
{
    StepRecord::Record record;
    record.kind = StepRecord::Kind::Addition;
    record.skin = name;
    record.root = QDir::cleanPath(stagingFolder + QStringLiteral("/../.."));
    record.time = QDateTime::currentDateTimeUtc();
    record.path = stagingFolder + QLatin1Char('/') + name;
    return record;
}

// Writes the record; an addition that cannot be recorded goes on, only it cannot be undone.
QString writeRecord(const StepRecord::Record &record, const QStringList &listing)
{
    QString folder;
    return StepRecord::write(record, listing.join(QLatin1Char('\n')).toUtf8(), &folder) == 0 ? folder : QString();
}

void forget(const QString &recordFolder)
{
    if (!recordFolder.isEmpty())
        InstallRecord::removeRecord(recordFolder);
}

QString placeRecorded(const StagedPackage &staged, const QString &stagingFolder, const QString &name)
{
    StepRecord::Record record = additionRecord(stagingFolder, name);
    const QStringList listing = StepRecord::treeListing(staged.contentFolder);
    record.tree = StepRecord::fingerprintOf(listing);
    const QString recorded = writeRecord(record, listing);
    try {
        return placePackage(staged, stagingFolder, name);
    } catch (...) {
        forget(recorded);
        throw;
    }
}

// A replace that can be undone: the old package goes to the Trash (where it will lie written in
// the record before it moves), then the new one takes its place. When the new one cannot, the
// old one comes back; where even that fails it stays in the Trash, never lost. Where the Trash
// cannot take it, the old package is replaced as before and the replace is not recorded.
QString replaceRecorded(const StagedPackage &staged, const QString &stagingFolder, const QString &replacing)
{
    StepRecord::Record record = additionRecord(stagingFolder, replacing);
    platform::TrashedEntry trashed;
    if (platform::reserveInTrash(record.path, &trashed) != 0)
        return placePackage(staged, stagingFolder, replacing, replacing);
    const QStringList listing = StepRecord::treeListing(staged.contentFolder);
    record.tree = StepRecord::fingerprintOf(listing);
    record.replacedTree = StepRecord::treeFingerprint(record.path);
    record.trashed = trashed.trashedPath;
    record.trashInfo = trashed.infoPath;
    const QString recorded = writeRecord(record, listing);
    const auto failed = [&](int error) {
        forget(recorded);
        discardStaged(staged);
        return platform::Error(QStringLiteral("Не удалось заменить скин «") + replacing + QStringLiteral("»: ")
                               + platform::systemReason(error));
    };
    if (const int error = platform::putInTrash(record.path, trashed))
        throw failed(error);
    if (const int error = platform::putInPlace(staged.contentFolder, record.path)) {
        if (platform::putInPlace(trashed.trashedPath, record.path) == 0)
            platform::removeFile(trashed.infoPath);
        throw failed(error);
    }
    discardStaged(staged);
    return replacing;
}

} // namespace

AddResult placeStagedPackage(const StagedPackage &staged, const QString &stagingFolder, NameClashChoice onClash)
{
    QString name = staged.packageName;
    QString replacing;
    const QString existing = existingPackage(stagingFolder, name);
    if (!existing.isEmpty()) {
        switch (onClash) {
        case NameClashChoice::Replace:
            replacing = existing;
            break;
        case NameClashChoice::KeepBoth:
            name = freePackageName(stagingFolder, name);
            break;
        case NameClashChoice::Refuse:
            discardStaged(staged);
            throw NameClash(existing);
        }
    }
    if (!replacing.isEmpty())
        return {replaceRecorded(staged, stagingFolder, replacing), staged.skipped};
    return {placeRecorded(staged, stagingFolder, name), staged.skipped};
}

AddResult addSkinPackage(const QString &root, const QString &nativeSource, NameClashChoice onClash,
                         const StagingProgress &progress)
{
    const QString staging = stagingFolderOf(root);
    const StagedPackage staged = stageSkinPackage(staging, nativeSource, progress);
    return placeStagedPackage(staged, staging, onClash);
}

} // namespace engine
