/*
 * Turns a package picture into a small thumbnail sized for the screen's scale, or into the
 * reader's refusal.
 */
#include "engine/Thumbnail.h"

#include "platform/BitmapReader.h"
#include "platform/Error.h"

#include <cmath>

namespace engine {

QSize thumbnailPixels(QSize box, qreal scale)
{
    // Rounds up so the thumbnail fills the box: a 100 by 75 box at scale 1.25 takes 125 by 94
    // pixels.
    return QSize(int(std::ceil(box.width() * scale)), int(std::ceil(box.height() * scale)));
}

Thumbnail makeThumbnail(const QString &path, QSize box, qreal scale)
{
    Thumbnail thumbnail;
    platform::LoadedImage loaded;
    try {
        loaded = platform::loadBitmapImage(path);
    } catch (const platform::Error &error) {
        thumbnail.refusal = error.message();
        return thumbnail;
    }
    const QSize pixels = thumbnailPixels(box, scale);
    QImage image = loaded.image;
    if (image.width() > pixels.width() || image.height() > pixels.height())
        image = image.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // The form a window draws fastest; the full-size picture and its claim go with `loaded`.
    thumbnail.image = image.convertToFormat(QImage::Format_RGB32);
    // With this ratio the image draws at the box's logical size.
    thumbnail.image.setDevicePixelRatio(scale);
    return thumbnail;
}

} // namespace engine
