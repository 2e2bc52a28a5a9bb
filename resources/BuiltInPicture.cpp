#include "resources/BuiltInPicture.h"

#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QPixmapCache>

namespace {

// The picture drawn at twice the size ("name@2x.png") where the screens are scaled and there
// is one; otherwise the picture itself.
QString pathForScreens(const QString &path)
{
    if (!qGuiApp || qGuiApp->devicePixelRatio() <= 1.0 || !path.endsWith(QLatin1String(".png")))
        return path;
    QString sharp = path;
    sharp.insert(sharp.size() - 4, QLatin1String("@2x"));
    return QFile::exists(sharp) ? sharp : path;
}

} // namespace

QPixmap builtInPicture(const char *resourcePath)
{
    const QString path = pathForScreens(QString::fromLatin1(resourcePath));
    QPixmap picture;
    if (QPixmapCache::find(path, &picture))
        return picture;
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    picture = QPixmap::fromImage(reader.read());
    Q_ASSERT_X(!picture.isNull(), resourcePath, "a built-in picture is missing");
    if (path.endsWith(QLatin1String("@2x.png")))
        picture.setDevicePixelRatio(2.0);
    QPixmapCache::insert(path, picture);
    return picture;
}
