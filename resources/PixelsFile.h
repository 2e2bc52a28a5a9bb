#pragma once

#include <QByteArray>
#include <QImage>

// A picture kept as the screen draws it, so that showing it decodes nothing: a 12-byte header
// ("LPX1", then width and height as 32-bit little-endian numbers) and the pixels row after
// row, each a 32-bit little-endian 0xffRRGGBB (QImage::Format_RGB32 on a little-endian
// machine). The build makes these from PNG files (make_pixels.cpp); pictures with transparency
// are not for this form.
namespace PixelsFile {

// The picture in this form, made opaque.
QByteArray encode(const QImage &picture);

// The picture `size` bytes at `data` hold, null when they are not a whole pixels file. The
// picture draws straight from `data`, which must outlive it, where the machine and the bytes'
// alignment let it; otherwise it is a copy.
QImage view(const uchar *data, qsizetype size);

} // namespace PixelsFile
