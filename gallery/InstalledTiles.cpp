#include "gallery/InstalledTiles.h"

#include <QLocale>

namespace {

// Bytes below a kilobyte, then kilobytes and megabytes with one decimal, in Russian notation.
QString sizeText(qint64 bytes)
{
    const QLocale russian(QLocale::Russian);
    if (bytes < 1024)
        return QStringLiteral("%1 Б").arg(bytes);
    if (bytes < 1024 * 1024)
        return QStringLiteral("%1 КБ").arg(russian.toString(double(bytes) / 1024, 'f', 1));
    return QStringLiteral("%1 МБ").arg(russian.toString(double(bytes) / (1024 * 1024), 'f', 1));
}

} // namespace

QString installedTileLine(const engine::InstalledSkin &skin)
{
    const QStringList marks = engine::installedMarks(skin);
    const QString measures = QStringLiteral("%1, файлов: %2").arg(sizeText(skin.size)).arg(skin.files);
    return marks.isEmpty() ? measures : marks.join(QStringLiteral(", ")) + QStringLiteral(" · ") + measures;
}

QList<engine::GalleryPackage> installedTiles(const QList<engine::InstalledSkin> &skins)
{
    QList<engine::GalleryPackage> tiles;
    tiles.reserve(skins.size());
    for (const engine::InstalledSkin &skin : skins) {
        engine::GalleryPackage tile;
        tile.name = skin.name;
        tile.firstLine = installedTileLine(skin);
        tile.searchText = engine::searchFolded(skin.name);
        // A skin without the picture shows the placeholder that says so; there is no chat
        // picture on these tiles at all.
        tile.contactList = engine::pictureFile(
            skin.contactListPicture.isEmpty() ? skin.folder + QStringLiteral("/clbg.bmp") : skin.contactListPicture);
        tiles << tile;
    }
    return tiles;
}
