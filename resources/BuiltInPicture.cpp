/*
 * Loads pictures built into the program's resources and caches them by path in Qt's pixmap cache.
 * builtInPicture first swaps in the @2x variant on scaled screens. It then tries the stored
 * plain-pixels copy, and only when there is none does it decode the PNG with the format fixed. An
 * @2x result gets a pixel ratio of 2. builtInIcon wraps a list of paths in an icon engine that
 * calls builtInPicture for each path on first use and keeps the icon it builds.
 */
#include "resources/BuiltInPicture.h"

#include "resources/PixelsFile.h"

#include <QFile>
#include <QGuiApplication>
#include <QIconEngine>
#include <QImageReader>
#include <QPixmapCache>
#include <QResource>

namespace {

// The picture drawn at twice the size ("name@2x.png") where the screens are scaled and there
// is one; otherwise the picture itself.
QString pathForScreens(const QString &path)
{
    // With no application object yet, a ratio of exactly 1, or a path that is not a PNG, the path
    // is kept as given.
    if (!qGuiApp || qGuiApp->devicePixelRatio() <= 1.0 || !path.endsWith(QLatin1String(".png")))
        return path;
    QString sharp = path;
    sharp.insert(sharp.size() - 4, QLatin1String("@2x"));
    return QFile::exists(sharp) ? sharp : path;
}

// The picture as the build stored it in plain pixels (":/pixels/pictures/splash.pixels" for
// ":/pictures/splash.png"), drawn straight from the program's own memory; null where there is
// none.
QImage pixelsOf(const QString &pngPath)
{
    if (!pngPath.startsWith(QLatin1String(":/")) || !pngPath.endsWith(QLatin1String(".png")))
        return {};
    QString pixelsPath = pngPath;
    pixelsPath.replace(0, 2, QLatin1String(":/pixels/")).chop(4);
    const QResource pixels(pixelsPath + QLatin1String(".pixels"));
    // Only uncompressed data can be viewed in place; a compressed entry would have to be unpacked
    // first, so it falls back to the PNG.
    if (!pixels.isValid() || pixels.compressionAlgorithm() != QResource::NoCompression)
        return {};
    return PixelsFile::view(pixels.data(), pixels.size());
}

// Reads its pictures the first time it is drawn or asked about.
class BuiltInIconEngine final : public QIconEngine
{
public:
    explicit BuiltInIconEngine(QStringList paths)
        : m_paths(std::move(paths))
    {
    }

    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    bool isNull() override { return m_paths.isEmpty(); }
    QString key() const override { return QStringLiteral("BuiltInIconEngine"); }
    // A clone starts unread and reads its pictures itself.
    QIconEngine *clone() const override { return new BuiltInIconEngine(m_paths); }

private:
    const QIcon &icon()
    {
        // With no paths, or none that yield a picture, the icon stays null and this loop runs
        // again on the next call.
        if (m_icon.isNull()) {
            for (const QString &path : m_paths)
                m_icon.addPixmap(builtInPicture(path));
        }
        return m_icon;
    }

    QStringList m_paths;
    QIcon m_icon;
};

} // namespace

QPixmap builtInPicture(const char *resourcePath)
{
    return builtInPicture(QString::fromLatin1(resourcePath));
}

QIcon builtInIcon(const QStringList &resourcePaths)
{
    return QIcon(new BuiltInIconEngine(resourcePaths));
}

QPixmap builtInPicture(const QString &resourcePath)
{
    const QString path = pathForScreens(resourcePath);
    QPixmap picture;
    // The key is the path after the @2x swap, so the plain and the sharp picture are cached apart.
    if (QPixmapCache::find(path, &picture))
        return picture;
    QImage image = pixelsOf(path);
    if (image.isNull()) {
        QImageReader reader(path, "png");
        reader.setAutoDetectImageFormat(false);
        image = reader.read();
    }
    picture = QPixmap::fromImage(std::move(image));
    // Without assertions, a missing picture comes back, and is cached, as a null pixmap.
    Q_ASSERT_X(!picture.isNull(), qPrintable(resourcePath), "a built-in picture is missing");
    if (path.endsWith(QLatin1String("@2x.png")))
        picture.setDevicePixelRatio(2.0);
    QPixmapCache::insert(path, picture);
    return picture;
}
