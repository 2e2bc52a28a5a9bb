// Build tool: writes a picture as a pixels file (PixelsFile.h), for the program to show without
// decoding it.
//
//   lumeno_make_pixels <picture.png> <out.pixels>

#include "resources/PixelsFile.h"

#include <QImageReader>
#include <QSaveFile>

#include <cstdio>

namespace {

bool isOpaque(const QImage &picture)
{
    // Without an alpha channel every pixel is opaque, so no scan is needed.
    if (!picture.hasAlphaChannel())
        return true;
    // Converted so that qAlpha reads each pixel's alpha whatever format the reader returned.
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(row[x]) != 255)
                return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <picture.png> <out.pixels>\n", argv[0]);
        // Exit code 2 for wrong usage, 1 for a failed read, transparency or a failed write, and 0
        // on success.
        return 2;
    }
    // The reader works out the format from the file, unlike the program's own reader, which is
    // fixed to PNG.
    QImageReader reader(QString::fromLocal8Bit(argv[1]));
    const QImage picture = reader.read();
    if (picture.isNull()) {
        std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(reader.errorString()));
        return 1;
    }
    if (!isOpaque(picture)) {
        std::fprintf(stderr, "%s: has transparent pixels, which a pixels file cannot keep\n", argv[1]);
        return 1;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed run
    // leaves any earlier output untouched.
    QSaveFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly) || out.write(PixelsFile::encode(picture)) < 0 || !out.commit()) {
        std::fprintf(stderr, "%s: %s\n", argv[2], qPrintable(out.errorString()));
        return 1;
    }
    return 0;
}
