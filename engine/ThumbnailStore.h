#pragma once

#include "engine/GalleryPackages.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

namespace engine {

// Thumbnails kept on disk between runs, as the desktop's thumbnail cache keeps them: a PNG file
// named for the MD5 of the picture's file URI, in a folder per thumbnail size, with the
// picture's URI, size and modification time in the text chunks Thumb::URI, Thumb::Size and
// Thumb::MTime. A stored thumbnail whose picture changed since is not taken. Safe on any thread.
class ThumbnailStore
{
public:
    explicit ThumbnailStore(QString folder);

    // $XDG_CACHE_HOME/Lumeno/thumbnails (~/.cache when unset).
    static QString defaultFolder();

    QString folder() const { return m_folder; }
    // Where the thumbnail of `picture` at `pixels` lies.
    QString fileOf(const PictureFile &picture, QSize pixels) const;
    // The stored thumbnail, or nothing when there is none or its picture changed since.
    std::optional<QImage> read(const PictureFile &picture, QSize pixels) const;
    // Stores a thumbnail whole or not at all; a cache that cannot be written is no error.
    void write(const PictureFile &picture, QSize pixels, const QImage &image) const;

private:
    QString m_folder;
};

// The file URI the thumbnail is keyed by ("file:///…", percent-encoded as the desktop does).
QByteArray thumbnailUri(const QString &nativePath);

} // namespace engine
