#include "resources/BuiltInPicture.h"

#include <QImageReader>
#include <QPixmapCache>

QPixmap builtInPicture(const char *resourcePath)
{
    const QString path = QString::fromLatin1(resourcePath);
    QPixmap picture;
    if (QPixmapCache::find(path, &picture))
        return picture;
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    picture = QPixmap::fromImage(reader.read());
    Q_ASSERT_X(!picture.isNull(), resourcePath, "a built-in picture is missing");
    QPixmapCache::insert(path, picture);
    return picture;
}
