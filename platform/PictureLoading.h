#pragma once

#include "platform/BitmapReader.h"

#include <QPixmap>

namespace platform {

// A picture read from a file, ready to be shown, with its claim on the memory for pictures.
struct LoadedPicture
{
    QPixmap pixmap;
    std::shared_ptr<PictureClaim> claim;
};

// Reads a picture file as loadBitmapImage does (and raises the same errors), made ready to be
// shown in a window.
LoadedPicture loadBitmap(const QString &path);

} // namespace platform
