/*
 * Builds what the gallery shows for each usable skin package: its name, the first non-blank
 * description line, a case-folded search text, and the size and time of its two background
 * pictures. Only the first DescriptionStartBytes of each "desc.txt" are read. A description that
 * cannot be read gives no lines, so the package still gets a tile instead of stopping the whole
 * listing. firstDescriptionLine reuses the same reading for a single package.
 */
#include "engine/GalleryPackages.h"

#include "engine/Catalogue.h"
#include "engine/SkinPaths.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/TextList.h"

#include <QFileInfo>

namespace engine {

namespace {

// A search looks this far into a description; a tile shows its first line only.
constexpr qint64 DescriptionStartBytes = 16 * 1024;

// The lines of the start of the package's description; none when it cannot be read.
QStringList descriptionStart(const QString &qipRoot, const QString &skin)
{
    const QString path = SkinPath::packageFile(qipRoot, skin, QStringLiteral("\\desc.txt"));
    qint64 size = 0;
    try {
        // Text past the first 16 KiB is never searched or shown.
        return platform::splitAnsiLines(platform::loadTextStart(path, DescriptionStartBytes, &size));
    } catch (const platform::Error &) {
        return {}; // a package without a description still has a tile
    }
}

QString firstLineOf(const QStringList &lines)
{
    for (const QString &line : lines) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            return trimmed;
    }
    return {};
}

} // namespace

PictureFile pictureFile(const QString &path)
{
    PictureFile file;
    file.path = path;
    file.nativePath = platform::nativePath(path);
    const QFileInfo info(file.nativePath);
    // A folder or a missing path keeps size -1 and time 0, so its key differs from any real
    // file's, and a picture that appears later is not shown from an old thumbnail.
    if (info.isFile()) {
        file.size = info.size();
        file.modified = info.lastModified().toSecsSinceEpoch();
    }
    return file;
}

QString searchFolded(const QString &text)
{
    QString folded = text.toCaseFolded();
    // Case folding has already turned «Ё» into «ё», so this one replacement covers both letters:
    // «Ёлка» becomes «елка».
    folded.replace(QChar(u'ё'), QChar(u'е'));
    return folded;
}

QString firstDescriptionLine(const QString &qipRoot, const QString &skin)
{
    return firstLineOf(descriptionStart(qipRoot, skin));
}

QList<GalleryPackage> galleryPackages(const QString &qipRoot)
{
    QList<GalleryPackage> packages;
    for (const QString &name : usableSkinPackages(qipRoot)) {
        GalleryPackage package;
        package.name = name;
        // The description is read once and serves both the tile's first line and the search text.
        const QStringList description = descriptionStart(qipRoot, name);
        package.firstLine = firstLineOf(description);
        package.searchText = searchFolded(name + QLatin1Char('\n') + description.join(QLatin1Char('\n')));
        package.contactList = pictureFile(SkinPath::packageFile(qipRoot, name, QStringLiteral("\\clbg.bmp")));
        package.chat = pictureFile(SkinPath::packageFile(qipRoot, name, QStringLiteral("\\msgbg.bmp")));
        packages << package;
    }
    return packages;
}

} // namespace engine
