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

namespace engine {

namespace {

QStringList entriesOf(const QString &nativeFolder)
{
    return QDir(nativeFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Adds the files one copy writes into `nativeFolder`, which holds `names` by then; a later
// copy onto the same file replaces the earlier one's source.
void addCopy(InstallPlan &plan, const QString &sourceMask, const QString &nativeFolder, QStringList &names)
{
    for (const platform::PlannedCopy &copy : platform::planShellCopy(sourceMask, names)) {
        const QString target = nativeFolder + QLatin1Char('/') + copy.target;
        const QString source = copy.sources.last();
        auto known = std::find_if(plan.writes.begin(), plan.writes.end(),
                                  [&](const PlannedWrite &write) { return write.target == target; });
        if (known != plan.writes.end())
            known->source = source;
        else
            plan.writes.append({target, source, {}, false});
        if (!names.contains(copy.target))
            names << copy.target;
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
    // What each destination holds by then: its entries now, and what earlier copies add.
    QHash<QString, QStringList> names;
    for (const InstallCopy &copy : installCopies(root, skin)) {
        const QString folder = platform::nativePath(copy.destination);
        if (!names.contains(folder))
            names.insert(folder, entriesOf(folder));
        addCopy(plan, copy.sourceMask, folder, names[folder]);
    }
    return plan;
}

} // namespace engine
