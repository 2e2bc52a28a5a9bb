#pragma once

#include "engine/GalleryPackages.h"
#include "engine/ThumbnailCache.h"

#include <QMutex>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QThreadPool>

#include <deque>
#include <memory>

// Makes the gallery's thumbnails on threads of its own, newest request first: the tiles just
// painted are the ones on screen, so they are served before those scrolled past.
class ThumbnailLoader final : public QObject
{
    Q_OBJECT

public:
    explicit ThumbnailLoader(std::shared_ptr<engine::ThumbnailCache> cache, QObject *parent = nullptr);
    ~ThumbnailLoader() override;

    engine::ThumbnailCache &cache() const { return *m_cache; }
    // The thumbnail when memory holds it; otherwise asks for it and returns nothing.
    std::optional<engine::Thumbnail> thumbnail(const engine::PictureFile &picture, QSize box, qreal scale);
    // Waits until every request asked for so far is served (benchmarks and tests).
    void waitForIdle();

signals:
    // A thumbnail of the picture at `nativePath` is in memory now.
    void made(const QString &nativePath);

private:
    struct Request
    {
        engine::PictureFile picture;
        QSize box;
        qreal scale;
    };
    void serveOne();

    std::shared_ptr<engine::ThumbnailCache> m_cache;
    QThreadPool m_pool;
    QMutex m_mutex;
    std::deque<Request> m_requests; // the newest at the front
    QSet<QString> m_asked; // requests not yet served, so a repaint asks once
};
