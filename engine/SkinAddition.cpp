#include "engine/SkinAddition.h"

#include "engine/SkinPaths.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"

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
    return {placePackage(staged, stagingFolder, name, replacing), staged.skipped};
}

AddResult addSkinPackage(const QString &root, const QString &nativeSource, NameClashChoice onClash,
                         const StagingProgress &progress)
{
    const QString staging = stagingFolderOf(root);
    const StagedPackage staged = stageSkinPackage(staging, nativeSource, progress);
    return placeStagedPackage(staged, staging, onClash);
}

} // namespace engine
