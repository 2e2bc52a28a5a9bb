#pragma once

#include "engine/GalleryPackages.h"
#include "engine/Thumbnail.h"
#include "engine/ThumbnailStore.h"

#include <QCache>
#include <QMutex>
#include <QSize>
#include <QString>

#include <optional>

namespace engine {

// The gallery's thumbnails: those shown lately in memory, within `memoryBytes` (the least
// recently used go first), the others from the thumbnail store, or made from the picture and
// stored. Keyed by the picture's path, size and modification time and the thumbnail's pixels.
// Safe on any thread.
class ThumbnailCache
{
public:
    static constexpr qint64 DefaultMemoryBytes = 64 * 1024 * 1024;

    explicit ThumbnailCache(const QString &storeFolder = ThumbnailStore::defaultFolder(),
                            qint64 memoryBytes = DefaultMemoryBytes);

    // The thumbnail held in memory, without reading anything.
    std::optional<Thumbnail> cached(const PictureFile &picture, QSize box, qreal scale) const;
    // The thumbnail from memory, the store, or made now (and then kept in both).
    Thumbnail thumbnail(const PictureFile &picture, QSize box, qreal scale);

    qint64 memoryInUse() const;
    qint64 memoryLimit() const { return m_memoryLimit; }
    const ThumbnailStore &store() const { return m_store; }

private:
    void keep(const QString &key, const Thumbnail &thumbnail);

    ThumbnailStore m_store;
    qint64 m_memoryLimit;
    mutable QMutex m_mutex;
    // Cost in bytes; a refusal costs its text. QCache drops the least recently used first.
    mutable QCache<QString, Thumbnail> m_memory;
};

} // namespace engine
