#pragma once

#include <QList>
#include <QString>

// What the gallery shows of each package of the staging folder.
namespace engine {

// A picture file of a package as it was when the gallery listed it: its size and modification
// time key its thumbnail, so a changed file is never shown from an old thumbnail.
struct PictureFile
{
    QString path; // as the program names it
    QString nativePath;
    qint64 size = -1; // -1: missing
    qint64 modified = 0; // seconds since the epoch

    bool operator==(const PictureFile &) const = default;
};

struct GalleryPackage
{
    QString name;
    QString firstLine; // the first line of its description that is not blank
    QString searchText; // its name and the start of its description, as searchFolded makes them
    PictureFile contactList; // clbg.bmp
    PictureFile chat; // msgbg.bmp

    bool operator==(const GalleryPackage &) const = default;
};

// The file at `path` (a program path) with its size and modification time, as it is now.
PictureFile pictureFile(const QString &path);

// `text` as a search compares it: letter case ignored, «ё» read as «е».
QString searchFolded(const QString &text);

// The first line of the package's "desc.txt" that holds more than blanks, trimmed; empty when
// there is none or the file cannot be read. Reads no more than the start of the file.
QString firstDescriptionLine(const QString &qipRoot, const QString &skin);

// The packages the skin list offers, in its order and by its rules (engine/Catalogue.h).
QList<GalleryPackage> galleryPackages(const QString &qipRoot);

} // namespace engine
