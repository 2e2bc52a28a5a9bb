#include "platform/PictureLoading.h"

namespace platform {

LoadedPicture loadBitmap(const QString &path)
{
    LoadedImage read = loadBitmapImage(path);
    const qint64 shown = qint64(read.image.width()) * read.image.height() * 4;
    QPixmap pixmap = QPixmap::fromImage(std::move(read.image));
    read.image = QImage(); // the picture as decoded, where the shown one is a converted copy
    read.claim->shrinkTo(shown);
    return {std::move(pixmap), std::move(read.claim)};
}

} // namespace platform
