/*
 * Serves gallery thumbnails from an in-memory QCache first, then from the disk store, and
 * otherwise makes and stores them. The mutex guards only the QCache; reading and making run
 * unlocked, so two threads may make the same thumbnail, and the later insert replaces the earlier.
 */
#include "engine/ThumbnailCache.h"

#include <QMutexLocker>

namespace engine {

namespace {

QString memoryKey(const PictureFile &picture, QSize pixels)
{
    // A picture changed in size or time, or a different scale, gives another key, so stale entries
    // are never found and simply age out.
    return QStringLiteral("%1|%2|%3|%4x%5")
        .arg(picture.nativePath)
        .arg(picture.size)
        .arg(picture.modified)
        .arg(pixels.width())
        .arg(pixels.height());
}

qint64 costOf(const Thumbnail &thumbnail)
{
    // Two bytes per UTF-16 character of a refusal, plus a fixed 64 per entry, so no entry costs
    // nothing.
    return thumbnail.image.sizeInBytes() + thumbnail.refusal.size() * 2 + 64;
}

} // namespace

ThumbnailCache::ThumbnailCache(const QString &storeFolder, qint64 memoryBytes)
    : m_store(storeFolder)
    , m_memoryLimit(memoryBytes)
    , m_memory(memoryBytes)
{
}

std::optional<Thumbnail> ThumbnailCache::cached(const PictureFile &picture, QSize box, qreal scale) const
{
    const QString key = memoryKey(picture, thumbnailPixels(box, scale));
    QMutexLocker lock(&m_mutex);
    if (const Thumbnail *held = m_memory.object(key))
        return *held;
    return std::nullopt;
}

Thumbnail ThumbnailCache::thumbnail(const PictureFile &picture, QSize box, qreal scale)
{
    if (std::optional<Thumbnail> held = cached(picture, box, scale))
        return *held;
    const QSize pixels = thumbnailPixels(box, scale);
    Thumbnail made;
    // A negative size skips the store and lets the reader report the missing file.
    if (picture.size < 0) {
        made = makeThumbnail(picture.nativePath, box, scale); // the reader's own words for a missing file
    } else if (std::optional<QImage> stored = m_store.read(picture, pixels)) {
        made.image = *stored;
        made.image.setDevicePixelRatio(scale);
    } else {
        made = makeThumbnail(picture.nativePath, box, scale);
        // A refusal is not stored: the next run reads the header again, which costs nothing.
        if (!made.image.isNull())
            m_store.write(picture, pixels, made.image);
    }
    keep(memoryKey(picture, pixels), made);
    return made;
}

qint64 ThumbnailCache::memoryInUse() const
{
    QMutexLocker lock(&m_mutex);
    return m_memory.totalCost();
}

void ThumbnailCache::keep(const QString &key, const Thumbnail &thumbnail)
{
    QMutexLocker lock(&m_mutex);
    // QCache owns the copy and drops the least recently used entries while the total cost exceeds
    // the limit.
    m_memory.insert(key, new Thumbnail(thumbnail), costOf(thumbnail));
}

} // namespace engine
