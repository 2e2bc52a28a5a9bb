#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace engine {

// A package picture made small for the gallery, or why it could not be.
struct Thumbnail
{
    QImage image; // null when refused; its device pixel ratio is the scale it was made for
    QString refusal;
};

// The pixels a thumbnail of `box` logical pixels takes on a screen of `scale`.
QSize thumbnailPixels(QSize box, qreal scale);

// Reads the bitmap at `path` (a program path) with the program's bitmap reader, within the
// memory for pictures, and scales it down to fit thumbnailPixels(box, scale), keeping its
// proportions (a smaller picture keeps its size). A missing, damaged or oversized picture gives
// the reader's reason instead, having allocated nothing for it. Safe on any thread.
Thumbnail makeThumbnail(const QString &path, QSize box, qreal scale);

} // namespace engine
