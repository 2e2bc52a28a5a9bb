// What an installation is about to change, for its undo record. It follows the installation's
// own steps and paths (skins/Install.cpp), and asks the copy itself which names it will write.

#include "skins/InstallUndo.h"

#include "platform/Paths.h"
#include "platform/ShellCopy.h"
#include "platform/TextCodec.h"
#include "settings/DataPaths.h"
#include "skins/SkinPaths.h"

#include <QDir>

namespace {

// Lists every entry name, hidden and system ones too, but not "." or ".."; a folder that does not
// exist yet gives an empty list.
QStringList entriesOf(const QString &nativeFolder)
{
    return QDir(nativeFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Adds the files one copy writes into `nativeFolder`, which holds `names` by then; a later
// copy onto the same file replaces the earlier one's source.
void addCopy(InstallRecord::Plan &plan, const QString &sourceMask, const QString &nativeFolder, QStringList &names)
{
    // The copy is given the names already in the folder, so the target names it reports follow
    // those it will meet there.
    for (const platform::PlannedCopy &copy : platform::planShellCopy(sourceMask, names)) {
        const QString target = nativeFolder + QLatin1Char('/') + copy.target;
        // When several sources land on one target, the last one's content is what stays there.
        const QString source = copy.sources.last();
        auto known = std::find_if(plan.writes.begin(), plan.writes.end(),
                                  [&](const InstallRecord::PlannedWrite &write) { return write.target == target; });
        if (known != plan.writes.end())
            known->source = source;
        else
            plan.writes.append({target, source, {}, false});
        // The name joins the folder's list, so a later copy into the same folder sees this file as
        // already there.
        if (!names.contains(copy.target))
            names << copy.target;
    }
}

QByteArray configBytes(const QStringList &lines)
{
    QByteArray bytes;
    // Each line is encoded and ended with "\r\n"; an empty list gives empty content.
    for (const QString &line : lines)
        bytes += platform::encodeAnsi(line) + "\r\n";
    return bytes;
}

} // namespace

InstallRecord::Plan planInstallation(const QString &root, const QString &skin,
                                     const std::optional<QStringList> &configLines)
{
    InstallRecord::Plan plan;
    plan.skin = skin;
    plan.root = root;
    if (configLines) {
        const QString config = platform::nativePath(SkinPath::skinDirectory(root) + QStringLiteral("\\current.cfg"));
        // The config write carries its bytes directly and has no source.
        plan.writes.append({config, {}, configBytes(*configLines), true});
    }

    const QString skinFolder = SkinPath::skinDirectory(root) + QLatin1Char('\\') + skin;
    const QString stockSmilies = SkinPath::skinDirectory(root) + QStringLiteral("\\ICQ5\\Smilies");
    const QString folder = platform::nativePath(skinFolder);
    const QString animated = platform::nativePath(skinFolder + QStringLiteral("\\Smilies\\Animated"));
    const QString staticSmilies = platform::nativePath(skinFolder + QStringLiteral("\\Smilies\\Static"));
    // Parents come before their children, the order in which they are created.
    plan.folders = {folder, platform::nativePath(skinFolder + QStringLiteral("\\Smilies")), animated, staticSmilies};

    // Each folder is listed once, before any copy; inSkinFolder is then shared by the base-image
    // and package copies.
    QStringList inSkinFolder = entriesOf(folder);
    QStringList inAnimated = entriesOf(animated);
    QStringList inStatic = entriesOf(staticSmilies);
    addCopy(plan, DataPath::BaseImages, folder, inSkinFolder);
    addCopy(plan, stockSmilies + QStringLiteral("\\Animated\\*.*"), animated, inAnimated);
    addCopy(plan, stockSmilies + QStringLiteral("\\Static\\*.*"), staticSmilies, inStatic);
    // The package goes last, so a package file named like a base image takes over that target's
    // source in addCopy.
    addCopy(plan, SkinPath::packageFile(root, skin, QStringLiteral("\\*.*")), folder, inSkinFolder);
    return plan;
}
