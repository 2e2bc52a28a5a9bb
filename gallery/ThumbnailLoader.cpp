/*
 * Makes thumbnails off the window's thread and reports each one when it is ready. thumbnail()
 * answers from the cache's memory when it can; otherwise it puts a request at the front of a queue
 * and starts one pool task for it. Each task takes whichever request is at the front, not
 * necessarily its own, makes it through the cache without holding the lock, forgets its key and
 * posts made() back to the loader's thread. The queue and the set of asked keys are shared by both
 * sides and only touched under m_mutex.
 */
#include "gallery/ThumbnailLoader.h"

#include <QMutexLocker>

namespace {

// The key holds the path, modification time, file size and pixel size, so an edited file or a
// different scale counts as a new request.
QString requestKey(const engine::PictureFile &picture, QSize box, qreal scale)
{
    const QSize pixels = engine::thumbnailPixels(box, scale);
    return QStringLiteral("%1|%2|%3|%4x%5")
        .arg(picture.nativePath)
        .arg(picture.modified)
        .arg(picture.size)
        .arg(pixels.width())
        .arg(pixels.height());
}

} // namespace

ThumbnailLoader::ThumbnailLoader(std::shared_ptr<engine::ThumbnailCache> cache, QObject *parent)
    : QObject(parent)
    , m_cache(std::move(cache))
{
    // Two readers keep the disk busy; more only contend with the window for the processor.
    m_pool.setMaxThreadCount(qBound(1, QThread::idealThreadCount(), 2));
}

ThumbnailLoader::~ThumbnailLoader()
{
    {
        QMutexLocker lock(&m_mutex);
        // Emptying the queue first makes every task still waiting return at once, so the wait
        // below only covers thumbnails already being made.
        m_requests.clear();
    }
    m_pool.waitForDone();
}

std::optional<engine::Thumbnail> ThumbnailLoader::thumbnail(const engine::PictureFile &picture, QSize box, qreal scale)
{
    if (std::optional<engine::Thumbnail> held = m_cache->cached(picture, box, scale))
        return held;
    const QString key = requestKey(picture, box, scale);
    QMutexLocker lock(&m_mutex);
    if (m_asked.contains(key))
        return std::nullopt;
    m_asked.insert(key);
    m_requests.push_front({picture, box, scale});
    lock.unlock();
    // One task is started per queued request, so tasks and requests stay equal in number even
    // though a task may serve a newer request than the one that started it.
    m_pool.start([this] { serveOne(); });
    return std::nullopt;
}

void ThumbnailLoader::waitForIdle()
{
    m_pool.waitForDone();
}

void ThumbnailLoader::serveOne()
{
    QMutexLocker lock(&m_mutex);
    if (m_requests.empty())
        return;
    const Request request = m_requests.front();
    m_requests.pop_front();
    lock.unlock();

    m_cache->thumbnail(request.picture, request.box, request.scale);

    lock.relock();
    // The key is dropped only after the cache holds the thumbnail, so a repaint in between gets it
    // from memory instead of asking twice.
    m_asked.remove(requestKey(request.picture, request.box, request.scale));
    lock.unlock();
    const QString path = request.picture.nativePath;
    // Queued, so made() is emitted on the loader's own thread, not on the pool's.
    QMetaObject::invokeMethod(
        this, [this, path] { emit made(path); }, Qt::QueuedConnection);
}
