/*
 * Writes and reads the pixels-file form. encode flattens any picture to RGB32 and writes the
 * header and the pixels little-endian, with alpha forced to 0xff. view checks the magic, the sides
 * and the exact byte count. It then either wraps the bytes in place or copies them pixel by pixel.
 */
#include "resources/PixelsFile.h"

#include <QSysInfo>
#include <QtEndian>

#include <cstring>

namespace PixelsFile {
namespace {

constexpr char Magic[4] = {'L', 'P', 'X', '1'};
constexpr qsizetype HeaderSize = 12;
// Far above any picture built into the program; keeps the size arithmetic well inside 64 bits.
constexpr quint32 LargestSide = 16384;

} // namespace

QByteArray encode(const QImage &picture)
{
    const QImage opaque = picture.convertToFormat(QImage::Format_RGB32);
    // A 3 by 2 picture takes 12 + 3·2·4 = 36 bytes.
    QByteArray bytes(HeaderSize + qsizetype(opaque.width()) * opaque.height() * 4, Qt::Uninitialized);
    uchar *out = reinterpret_cast<uchar *>(bytes.data());
    std::memcpy(out, Magic, sizeof Magic);
    qToLittleEndian<quint32>(quint32(opaque.width()), out + 4);
    qToLittleEndian<quint32>(quint32(opaque.height()), out + 8);
    out += HeaderSize;
    for (int y = 0; y < opaque.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(opaque.constScanLine(y));
        for (int x = 0; x < opaque.width(); ++x, out += 4)
            qToLittleEndian<quint32>(row[x] | 0xff000000u, out);
    }
    return bytes;
}

QImage view(const uchar *data, qsizetype size)
{
    if (!data || size < HeaderSize || std::memcmp(data, Magic, sizeof Magic) != 0)
        return {};
    const quint32 width = qFromLittleEndian<quint32>(data + 4);
    const quint32 height = qFromLittleEndian<quint32>(data + 8);
    // Sides are capped before they are multiplied, so the expected size cannot overflow, and a
    // header that disagrees with the byte count is refused.
    if (width == 0 || height == 0 || width > LargestSide || height > LargestSide
        || size != HeaderSize + qsizetype(width) * height * 4)
        return {};
    const uchar *pixels = data + HeaderSize;
    // In-place use needs the stored little-endian order to be the machine's own and the first
    // pixel to sit on a 4-byte boundary.
    const bool drawable
        = QSysInfo::ByteOrder == QSysInfo::LittleEndian && reinterpret_cast<quintptr>(pixels) % alignof(quint32) == 0;
    if (drawable)
        return QImage(pixels, int(width), int(height), int(width) * 4, QImage::Format_RGB32);
    QImage copy(int(width), int(height), QImage::Format_RGB32);
    for (int y = 0; y < copy.height(); ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(copy.scanLine(y));
        for (int x = 0; x < copy.width(); ++x, pixels += 4)
            row[x] = qFromLittleEndian<quint32>(pixels);
    }
    return copy;
}

} // namespace PixelsFile
