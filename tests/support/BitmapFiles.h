#pragma once

// Bitmap files made on the spot: run-length encoded ones, which Qt does not write, and hostile
// ones whose header declares far more than the file holds.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QtEndian>

namespace bitmapFiles {

// A picture saved in `format` ("BMP", "PNG"), as its file would hold it.
inline QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Left half red, right half blue: a stretch moves the border, natural size keeps it.
inline QImage halves(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB888);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height, Qt::red);
    painter.fillRect(width / 2, 0, width - width / 2, height, Qt::blue);
    return image;
}

// Red rising to the right, green downwards, in `format`.
inline QImage gradient(int width, int height, QImage::Format format)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, 90));
    return image.convertToFormat(format);
}

enum Compression : quint32 { Rgb = 0, Rle8 = 1, Rle4 = 2 };

// File header, 40-byte info header and palette of a bitmap whose data (`dataBytes` long) follows.
inline QByteArray headers(qint32 width, qint32 height, quint16 bitsPerPixel, quint32 compression,
                          const QList<QRgb> &palette, qsizetype dataBytes)
{
    const qsizetype offset = 54 + palette.size() * 4;
    QByteArray bytes(offset, '\0');
    auto *b = reinterpret_cast<uchar *>(bytes.data());
    b[0] = 'B';
    b[1] = 'M';
    qToLittleEndian<quint32>(quint32(offset + dataBytes), b + 2);
    qToLittleEndian<quint32>(quint32(offset), b + 10);
    qToLittleEndian<quint32>(40, b + 14);
    qToLittleEndian<qint32>(width, b + 18);
    qToLittleEndian<qint32>(height, b + 22);
    qToLittleEndian<quint16>(1, b + 26);
    qToLittleEndian<quint16>(bitsPerPixel, b + 28);
    qToLittleEndian<quint32>(compression, b + 30);
    qToLittleEndian<quint32>(quint32(dataBytes), b + 34);
    qToLittleEndian<quint32>(quint32(palette.size()), b + 46);
    for (qsizetype i = 0; i < palette.size(); ++i) {
        uchar *entry = b + 54 + i * 4; // blue, green, red, unused
        entry[0] = uchar(qBlue(palette[i]));
        entry[1] = uchar(qGreen(palette[i]));
        entry[2] = uchar(qRed(palette[i]));
    }
    return bytes;
}

inline QList<QRgb> greys(int count)
{
    QList<QRgb> palette;
    for (int i = 0; i < count; ++i)
        palette << qRgb(i * 255 / (count - 1), i * 255 / (count - 1), 255 - i * 255 / (count - 1));
    return palette;
}

// One row of 8-bit indices in run-length code: runs of one index, and literal stretches
// (absolute mode) where pixels keep changing, as encoders write them.
inline QByteArray rle8Row(const uchar *pixels, int width)
{
    QByteArray out;
    int x = 0;
    const auto runAt = [&](int at) {
        int run = 1;
        while (at + run < width && run < 255 && pixels[at + run] == pixels[at])
            ++run;
        return run;
    };
    while (x < width) {
        int literal = 0;
        while (x + literal < width && literal < 255 && runAt(x + literal) < 3)
            literal += runAt(x + literal);
        literal = qMin(literal, 255);
        if (literal >= 3) {
            out += char(0);
            out += char(literal);
            out += QByteArray(reinterpret_cast<const char *>(pixels + x), literal);
            if (literal % 2)
                out += char(0); // absolute stretches end on a 16-bit boundary
            x += literal;
            continue;
        }
        const int run = runAt(x);
        out += char(run);
        out += char(pixels[x]);
        x += run;
    }
    return out;
}

// One row of 4-bit indices in run-length code: each run repeats a pair of indices.
inline QByteArray rle4Row(const uchar *pixels, int width)
{
    QByteArray out;
    int x = 0;
    while (x < width) {
        const uchar first = pixels[x];
        const uchar second = x + 1 < width ? pixels[x + 1] : first;
        int run = 1;
        while (x + run < width && run < 255 && pixels[x + run] == (run % 2 ? second : first))
            ++run;
        out += char(run);
        out += char((first << 4) | second);
        x += run;
    }
    return out;
}

// `image` (8-bit indexed, at most 16 colours for 4 bits) as a run-length encoded bitmap.
inline QByteArray runLengthBitmap(const QImage &image, Compression compression)
{
    QByteArray data;
    for (int y = image.height() - 1; y >= 0; --y) { // bottom row first
        data += compression == Rle8 ? rle8Row(image.constScanLine(y), image.width())
                                    : rle4Row(image.constScanLine(y), image.width());
        data += QByteArray("\0\0", 2); // end of line
    }
    data += QByteArray("\0\1", 2); // end of picture
    const quint16 bits = compression == Rle8 ? 8 : 4;
    return headers(image.width(), image.height(), bits, compression, image.colorTable(), data.size()) + data;
}

// An indexed picture with runs, alternations and noise, over `colours` palette entries.
inline QImage indexedPicture(int width, int height, int colours)
{
    QImage image(width, height, QImage::Format_Indexed8);
    image.setColorTable(greys(colours));
    quint32 noise = 12345;
    for (int y = 0; y < height; ++y) {
        uchar *row = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            noise = noise * 1103515245 + 12345;
            if (y % 3 == 0)
                row[x] = uchar((x / 7 + y) % colours); // runs
            else if (y % 3 == 1)
                row[x] = uchar(x % 2 ? 1 : colours - 1); // alternation
            else
                row[x] = uchar((noise >> 16) % colours); // noise
        }
    }
    return image;
}

// A run-length bitmap declaring `width` × `height` whose data ends at once: about a kilobyte
// (mostly its palette) that a careless reader turns into the whole declared picture.
inline QByteArray endingAtOnce(qint32 width, qint32 height, Compression compression)
{
    const QByteArray data("\0\1", 2);
    const QList<QRgb> palette = greys(compression == Rle8 ? 256 : 16);
    return headers(width, height, compression == Rle8 ? 8 : 4, compression, palette, data.size()) + data;
}

// A run-length bitmap of one colour whose runs really cover `width` × `height`: what a file needs
// at the least to hold such a picture.
inline QByteArray oneColour(qint32 width, qint32 height, Compression compression)
{
    QByteArray row;
    for (int left = width; left > 0; left -= 255) {
        row += char(qMin(left, 255));
        row += char(compression == Rle8 ? 3 : 0x33);
    }
    row += QByteArray("\0\0", 2);
    QByteArray data = row.repeated(height);
    data += QByteArray("\0\1", 2);
    const QList<QRgb> palette = greys(compression == Rle8 ? 256 : 16);
    return headers(width, height, compression == Rle8 ? 8 : 4, compression, palette, data.size()) + data;
}

} // namespace bitmapFiles
