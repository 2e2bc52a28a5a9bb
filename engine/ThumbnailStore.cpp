/*
 * Keeps thumbnails as PNG files on disk, each carrying the picture's URI, size and modification
 * time in tEXt chunks that this code writes and reads itself. fileOf names a file from the MD5 of
 * the URI and from the pixel size. write encodes with Qt, splices the chunks in after the header
 * chunk and commits the file whole. read takes a file only when its chunks match the picture as it
 * is now and its pixels fit the size asked for.
 */
#include "engine/ThumbnailStore.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>
#include <QtEndian>

#include <array>

namespace engine {

namespace {

const QByteArray UriKey = QByteArrayLiteral("Thumb::URI");
const QByteArray SizeKey = QByteArrayLiteral("Thumb::Size");
const QByteArray MTimeKey = QByteArrayLiteral("Thumb::MTime");
constexpr QByteArrayView PngSignature("\x89PNG\r\n\x1a\n", 8);

// The CRC each PNG chunk ends with; textChunk takes it over the chunk's type and data, not its
// length.
quint32 crc32(QByteArrayView bytes)
{
    // The table is built once, on first use; a function-local static is initialised only once,
    // even with several threads.
    static const auto table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xffffffffu;
    for (const char byte : bytes)
        c = table[(c ^ quint8(byte)) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

QByteArray textChunk(const QByteArray &key, const QByteArray &value)
{
    // Layout: a big-endian length of the data alone (key, a zero byte and the value, which is body
    // minus its four type bytes), then the type and data, then the CRC of the type and data.
    const QByteArray body = QByteArrayLiteral("tEXt") + key + '\0' + value;
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(quint32(body.size() - 4), chunk.data());
    chunk += body;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(crc32(body), crc.data());
    return chunk + crc;
}

// The PNG file with the text chunks put right after its header chunk, where readers look first.
// Qt's own writer cannot write keys holding a colon.
QByteArray withTexts(const QByteArray &png, const QList<std::pair<QByteArray, QByteArray>> &texts)
{
    // 33 bytes: the signature, then the header chunk's length, type, 13 data bytes and CRC. PNG
    // requires that chunk to come first.
    constexpr qsizetype headerEnd = 8 + 4 + 4 + 13 + 4; // signature, IHDR
    QByteArray chunks;
    for (const auto &[key, value] : texts)
        chunks += textChunk(key, value);
    return png.left(headerEnd) + chunks + png.mid(headerEnd);
}

// The tEXt chunks before the picture's data, by key; nothing when the file is no PNG.
QHash<QByteArray, QByteArray> textsOf(QByteArrayView png)
{
    QHash<QByteArray, QByteArray> texts;
    if (!png.startsWith(PngSignature))
        return texts;
    qsizetype at = PngSignature.size();
    // Each chunk takes 12 bytes besides its data. The walk stops at the first image data chunk, or
    // at a length that would run past the end, so a truncated file yields what was read up to that
    // point.
    while (at + 12 <= png.size()) {
        const quint32 length = qFromBigEndian<quint32>(png.data() + at);
        const QByteArrayView type = png.sliced(at + 4, 4);
        if (type == "IDAT" || length > quint32(png.size() - at - 12))
            break;
        if (type == "tEXt") {
            const QByteArrayView body = png.sliced(at + 8, length);
            const qsizetype zero = body.indexOf('\0');
            // A chunk with an empty key or no zero byte is skipped.
            if (zero > 0)
                texts.insert(body.first(zero).toByteArray(), body.sliced(zero + 1).toByteArray());
        }
        at += 12 + length;
    }
    return texts;
}

} // namespace

QByteArray thumbnailUri(const QString &nativePath)
{
    // The path is made absolute first, so relative and absolute spellings of one path give one URI
    // and one file name.
    return QUrl::fromLocalFile(QFileInfo(nativePath).absoluteFilePath()).toEncoded();
}

ThumbnailStore::ThumbnailStore(QString folder)
    : m_folder(std::move(folder))
{
}

QString ThumbnailStore::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
        + QStringLiteral("/Lumeno/thumbnails");
}

QString ThumbnailStore::fileOf(const PictureFile &picture, QSize pixels) const
{
    const QByteArray md5 = QCryptographicHash::hash(thumbnailUri(picture.nativePath), QCryptographicHash::Md5);
    return QStringLiteral("%1/%2x%3/%4.png")
        .arg(m_folder)
        .arg(pixels.width())
        .arg(pixels.height())
        .arg(QString::fromLatin1(md5.toHex()));
}

std::optional<QImage> ThumbnailStore::read(const PictureFile &picture, QSize pixels) const
{
    QFile file(fileOf(picture, pixels));
    // A thumbnail is a few tens of kilobytes; anything far larger is not one of ours.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 4 * qint64(pixels.width()) * pixels.height() + 4096)
        return std::nullopt;
    const QByteArray png = file.readAll();
    // A picture changed or replaced since (same name) has another size or time.
    const QHash<QByteArray, QByteArray> texts = textsOf(png);
    if (texts.value(UriKey) != thumbnailUri(picture.nativePath)
        || texts.value(SizeKey) != QByteArray::number(picture.size)
        || texts.value(MTimeKey) != QByteArray::number(picture.modified))
        return std::nullopt;
    // A damaged cache file is no more than a missing one.
    QBuffer buffer;
    buffer.setData(png);
    QImageReader reader(&buffer, "png");
    const QSize size = reader.size();
    // The size comes from the header and is checked before the image is decoded.
    if (!size.isValid() || size.width() > pixels.width() || size.height() > pixels.height())
        return std::nullopt;
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    // Converted to the same format makeThumbnail gives, so both sources hand the cache alike
    // images.
    return image.convertToFormat(QImage::Format_RGB32);
}

void ThumbnailStore::write(const PictureFile &picture, QSize pixels, const QImage &image) const
{
    const QString file = fileOf(picture, pixels);
    // Any failure here leaves the store as it was, and write reports nothing.
    if (!QDir().mkpath(QFileInfo(file).path()))
        return;
    QBuffer encoded;
    encoded.open(QIODevice::WriteOnly);
    if (!QImageWriter(&encoded, "png").write(image))
        return;
    const QByteArray png = withTexts(encoded.data(),
                                     {{UriKey, thumbnailUri(picture.nativePath)},
                                      {SizeKey, QByteArray::number(picture.size)},
                                      {MTimeKey, QByteArray::number(picture.modified)}});
    QSaveFile out(file);
    // QSaveFile replaces the file only on commit; an incomplete write is discarded when `out` is
    // destroyed.
    if (out.open(QIODevice::WriteOnly) && out.write(png) == png.size())
        out.commit();
}

} // namespace engine
