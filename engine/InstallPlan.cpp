// What an installation is about to change, for its undo record. It follows the installation's
// own steps and paths (installFolders, installCopies), and asks the copy itself which names it
// will write.

#include "engine/InstallPlan.h"

#include "engine/SkinPaths.h"
#include "platform/Paths.h"
#include "platform/ShellCopy.h"
#include "platform/TextCodec.h"
#include "settings/DataPaths.h"

#include <QDir>
#include <QHash>
#include <QSet>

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
    QSet<QString> known;

    void add(const QString &name)
    {
        if (!known.contains(name)) {
            known.insert(name);
            names << name;
        }
    }
};

// Adds the files one copy writes into `nativeFolder`; a later copy onto the same file replaces
// the earlier one's source. `writeOfTarget` finds a planned write by its target.
void addCopy(InstallPlan &plan, QHash<QString, qsizetype> &writeOfTarget, const QString &sourceMask,
             const QString &nativeFolder, FolderNames &folder)
{
    for (const platform::PlannedCopy &copy : platform::planShellCopy(sourceMask, folder.names)) {
        const QString target = nativeFolder + QLatin1Char('/') + copy.target;
        const QString source = copy.sources.last();
        const auto known = writeOfTarget.constFind(target);
        if (known != writeOfTarget.constEnd()) {
            plan.writes[*known].source = source;
        } else {
            writeOfTarget.insert(target, plan.writes.size());
            plan.writes.append({target, source, {}, false});
        }
        folder.add(copy.target);
    }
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
    QHash<QString, qsizetype> writeOfTarget;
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
