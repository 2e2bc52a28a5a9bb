// What an installation is about to change, for its undo record. It follows the installation's
// own steps and paths (installFolders, installCopies), and asks the copy itself which names it
// will write.

#include "engine/InstallPlan.h"

#include "engine/SkinPaths.h"
#include "platform/NameHash.h"
#include "platform/Paths.h"
#include "platform/ShellCopy.h"
#include "platform/TextCodec.h"
#include "settings/DataPaths.h"

#include <QDir>
#include <QHash>

#include <unordered_map>
#include <unordered_set>

namespace engine {

namespace {

QStringList entriesOf(const QString &nativeFolder)
{
    return QDir(nativeFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// What each destination folder holds by the time a copy writes into it: its entries now, and
// what earlier copies add. Looked up by name, as thousands of files are planned at once.
struct FolderNames
{
    QStringList names;
    std::unordered_set<QString, platform::StringHash> known;

    void add(const QString &name)
    {
        if (known.insert(name).second)
            names << name;
    }
};

using WriteOfTarget = std::unordered_map<QString, qsizetype, platform::StringHash>;

// Adds the files one copy writes into `nativeFolder`; a later copy onto the same file replaces
// the earlier one's source. `writeOfTarget` finds a planned write by its target.
void addCopy(InstallPlan &plan, WriteOfTarget &writeOfTarget, const QString &sourceMask, const QString &nativeFolder,
             FolderNames &folder)
{
    PlannedInstallCopy planned{platform::planFlatCopy(sourceMask, folder.names), {}};
    const QList<platform::PlannedCopy> &copies = planned.files.files;
    writeOfTarget.reserve(writeOfTarget.size() + std::size_t(copies.size()));
    folder.known.reserve(folder.known.size() + std::size_t(copies.size()));
    plan.writes.reserve(plan.writes.size() + copies.size());
    planned.writeOf.reserve(copies.size());
    for (const platform::PlannedCopy &copy : copies) {
        const QString target = nativeFolder + QLatin1Char('/') + copy.target;
        const QString source = copy.sources.last();
        const auto [known, isNew] = writeOfTarget.try_emplace(target, plan.writes.size());
        if (isNew)
            plan.writes.append({target, source, {}, false});
        else
            plan.writes[known->second].source = source;
        planned.writeOf << known->second;
        folder.add(copy.target);
    }
    plan.copies << std::move(planned);
}

QByteArray configBytes(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += platform::encodeAnsi(line) + "\r\n";
    return bytes;
}

} // namespace

QStringList installFolders(const QString &root, const QString &skin)
{
    const QString folder = SkinPath::installedSkin(root, skin);
    return {folder, folder + QStringLiteral("\\Smilies"), folder + QStringLiteral("\\Smilies\\Animated"),
            folder + QStringLiteral("\\Smilies\\Static")};
}

QList<InstallCopy> installCopies(const QString &root, const QString &skin)
{
    const QString folder = SkinPath::installedSkin(root, skin);
    const QString stock = SkinPath::stockSmilies(root);
    return {
        {InstallStep::BaseImages, DataPath::BaseImages, folder},
        {InstallStep::AnimatedSmilies, stock + QStringLiteral("\\Animated\\*.*"),
         folder + QStringLiteral("\\Smilies\\Animated")},
        {InstallStep::StaticSmilies, stock + QStringLiteral("\\Static\\*.*"),
         folder + QStringLiteral("\\Smilies\\Static")},
        {InstallStep::PackageFiles, SkinPath::packageFile(root, skin, QStringLiteral("\\*.*")), folder},
    };
}

InstallPlan planInstallation(const QString &root, const QString &skin, const std::optional<QStringList> &configLines)
{
    InstallPlan plan;
    plan.skin = skin;
    plan.root = root;
    if (configLines)
        plan.writes.append(
            {platform::nativePath(SkinPath::currentSkinFile(root)), {}, configBytes(*configLines), true});
    for (const QString &folder : installFolders(root, skin))
        plan.folders << platform::nativePath(folder);
    QHash<QString, FolderNames> folders;
    WriteOfTarget writeOfTarget;
    for (const InstallCopy &copy : installCopies(root, skin)) {
        const QString folder = platform::nativePath(copy.destination);
        if (!folders.contains(folder)) {
            FolderNames &names = folders[folder];
            for (const QString &name : entriesOf(folder))
                names.add(name);
        }
        addCopy(plan, writeOfTarget, copy.sourceMask, folder, folders[folder]);
    }
    return plan;
}

} // namespace engine
