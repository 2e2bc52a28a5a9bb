/*
 * Lists the folders of QIP's skin directory as InstalledSkin records. skinFolders reads the
 * directory once, keeps only listable folders, marks each as current or stock and looks for its
 * clbg.bmp. installedSkins then measures every record and sorts the list, while findInstalledSkin
 * skips the measuring. Reading current.cfg never throws out of this code: an unreadable file
 * simply leaves no skin current.
 */
#include "engine/InstalledSkins.h"

#include "engine/SkinPaths.h"
#include "platform/Error.h"
#include "platform/FolderListing.h"
#include "platform/Paths.h"
#include "platform/TextList.h"

#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

namespace engine {

namespace {

// Sizes and counts the files under `folder`; links are counted, never followed.
void measure(InstalledSkin &skin)
{
    // Files only, hidden and system ones included, in every sub-folder; a link still adds one to
    // the count but no bytes to the size.
    QDirIterator it(skin.folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        ++skin.files;
        if (!info.isSymLink())
            skin.size += info.size();
    }
}

QString pictureIn(const QString &folder)
{
    const QList<platform::FolderEntry> entries = platform::listFolder(folder);
    const platform::FolderEntry *picture = platform::entryNamed(entries, QStringLiteral("clbg.bmp"));
    // Empty when no entry has that name or the entry is a folder.
    return picture && !picture->isFolder ? folder + QLatin1Char('/') + QFile::decodeName(picture->name) : QString();
}

bool isListed(const platform::FolderEntry &entry)
{
    const QString name = QFile::decodeName(entry.name);
    // Only real folders pass: links to folders, names with a leading dot and the staging folder in
    // any letter case are left out, so packages waiting to be installed never appear as installed
    // skins.
    return entry.isFolder && !entry.isLink && !name.startsWith(QLatin1Char('.'))
        && name.compare(SkinPath::StagingFolderName, Qt::CaseInsensitive) != 0;
}

} // namespace

QString currentSkinName(const QString &root)
{
    try {
        // value(0) yields an empty text for an empty file as well, so an empty, missing or
        // unreadable current.cfg all mean no current skin.
        return platform::loadTextLines(SkinPath::currentSkinFile(root)).value(0);
    } catch (const platform::Error &) {
        return QString();
    }
}

namespace {

// The installed skins with their marks and pictures, not yet measured.
QList<InstalledSkin> skinFolders(const QString &root)
{
    const QString skins = platform::nativePath(SkinPath::skinDirectory(root));
    const QString current = currentSkinName(root);
    QList<InstalledSkin> result;
    for (const platform::FolderEntry &entry : platform::listFolder(skins)) {
        if (!isListed(entry))
            continue;
        InstalledSkin skin;
        skin.name = QFile::decodeName(entry.name);
        skin.folder = skins + QLatin1Char('/') + skin.name;
        // Letter case is ignored, so a current.cfg naming "icq5" marks the folder "ICQ5"; an empty
        // current name marks no folder.
        skin.current = !current.isEmpty() && skin.name.compare(current, Qt::CaseInsensitive) == 0;
        skin.stock = skin.name.compare(StockSkinName, Qt::CaseInsensitive) == 0;
        skin.contactListPicture = pictureIn(skin.folder);
        result.append(skin);
    }
    return result;
}

} // namespace

QStringList installedMarks(const InstalledSkin &skin)
{
    QStringList marks;
    if (skin.current)
        marks << QStringLiteral("текущий");
    if (skin.stock)
        marks << QStringLiteral("стандартный");
    return marks;
}

QList<InstalledSkin> installedSkins(const QString &root)
{
    QList<InstalledSkin> result = skinFolders(root);
    for (InstalledSkin &skin : result)
        measure(skin);
    // Sorted only after measuring, so size and file count travel with each record.
    std::sort(result.begin(), result.end(), [](const InstalledSkin &a, const InstalledSkin &b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    return result;
}

std::optional<InstalledSkin> findInstalledSkin(const QString &root, const QString &name)
{
    // These records are never measured, so finding a skin does not walk its files.
    const QList<InstalledSkin> skins = skinFolders(root);
    // The exact spelling first, then any letter case.
    for (const Qt::CaseSensitivity sensitivity : {Qt::CaseSensitive, Qt::CaseInsensitive})
        for (const InstalledSkin &skin : skins)
            if (skin.name.compare(name, sensitivity) == 0)
                return skin;
    return std::nullopt;
}

} // namespace engine
