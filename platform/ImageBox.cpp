#include "platform/ImageBox.h"

#include "platform/Error.h"
#include "platform/Paths.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPaintEvent>
#include <QPainter>
#include <QtEndian>
#include <cstdlib>
#include <cstring>
#include <optional>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace platform {
namespace {

// Pictures beyond these are refused before anything is allocated for them.
constexpr qint64 MaxSide = 16384;
constexpr qint64 MaxPixels = 64 * 1024 * 1024;
constexpr int MaxImageMegabytes = int(MaxPixels * 4 / (1024 * 1024));

constexpr quint32 Rgb = 0, BitFields = 3, AlphaBitFields = 6; // kinds of uncompressed data

struct BitmapHeader
{
    qint64 width = 0;
    qint64 height = 0; // negative for a picture stored top row first
    qint64 dataOffset = 0;
    int bitsPerPixel = 0;
    quint32 compression = 0;

    qint64 rowBytes() const { return (width * bitsPerPixel + 31) / 32 * 4; }
};

// The file and info headers of a BMP: "BM", then either the old 12-byte core header with
// 16-bit sizes or one of the 40- to 124-byte headers with 32-bit sizes.
std::optional<BitmapHeader> readHeader(const QByteArray &head)
{
    const auto *bytes = reinterpret_cast<const uchar *>(head.constData());
    if (head.size() < 26 || !head.startsWith("BM"))
        return std::nullopt;
    BitmapHeader header;
    header.dataOffset = qFromLittleEndian<quint32>(bytes + 10);
    const quint32 infoSize = qFromLittleEndian<quint32>(bytes + 14);
    if (infoSize == 12) {
        header.width = qFromLittleEndian<quint16>(bytes + 18);
        header.height = qFromLittleEndian<quint16>(bytes + 20);
        header.bitsPerPixel = qFromLittleEndian<quint16>(bytes + 24);
    } else if (infoSize >= 40 && infoSize <= 124 && head.size() >= 34) {
        header.width = qFromLittleEndian<qint32>(bytes + 18);
        header.height = qFromLittleEndian<qint32>(bytes + 22);
        header.bitsPerPixel = qFromLittleEndian<quint16>(bytes + 28);
        header.compression = qFromLittleEndian<quint32>(bytes + 30);
    } else {
        return std::nullopt;
    }
    const bool knownDepth = QList<int>{1, 4, 8, 16, 24, 32}.contains(header.bitsPerPixel);
    if (header.width <= 0 || header.height == 0 || !knownDepth)
        return std::nullopt;
    return header;
}

// Uncompressed rows take a known room; the reader would fill a cut-off tail with black.
bool isCutShort(const BitmapHeader &header, qint64 fileSize)
{
    if (header.compression != Rgb && header.compression != BitFields && header.compression != AlphaBitFields)
        return false;
    return fileSize < header.dataOffset + header.rowBytes() * qAbs(header.height);
}

// A large picture's memory is touched page by page as it is filled; on some machines (virtual
// ones above all) that costs more than the decoding, unless the pages are 2 MB ones.
QImage newTrueColourImage(int width, int height)
{
#ifdef Q_OS_LINUX
    constexpr qsizetype HugePage = 2 * 1024 * 1024;
    const qsizetype bytes = qsizetype(width) * height * 4;
    if (bytes >= 4 * HugePage) {
        const qsizetype rounded = (bytes + HugePage - 1) / HugePage * HugePage;
        if (void *memory = std::aligned_alloc(HugePage, size_t(rounded))) {
            ::madvise(memory, size_t(rounded), MADV_HUGEPAGE);
            return QImage(static_cast<uchar *>(memory), width, height, qsizetype(width) * 4, QImage::Format_RGB32,
                          [](void *owned) { std::free(owned); }, memory);
        }
    }
#endif
    return QImage(width, height, QImage::Format_RGB32);
}

// Qt's reader converts a 24-bit picture pixel by pixel, several times slower than its own
// conversion of whole rows, which are stored as Qt's BGR888 already. Rows are read a block at
// a time, so that no copy of the whole file is held besides the picture.
QImage readTrueColour(QFile &file, const BitmapHeader &header)
{
    constexpr qint64 BlockBytes = 256 * 1024;
    const int width = int(header.width);
    const int height = int(qAbs(header.height));
    const qint64 rowBytes = header.rowBytes();
    const int blockRows = int(qMax<qint64>(1, BlockBytes / rowBytes));
    QImage image = newTrueColourImage(width, height);
    QByteArray block(blockRows * rowBytes, Qt::Uninitialized);
    if (image.isNull() || !file.seek(header.dataOffset))
        return {};
    for (int first = 0; first < height; first += blockRows) {
        const int rows = qMin(blockRows, height - first);
        if (file.read(block.data(), rows * rowBytes) != rows * rowBytes)
            return {};
        const QImage part = QImage(reinterpret_cast<const uchar *>(block.constData()), width, rows,
                                   qsizetype(rowBytes), QImage::Format_BGR888).convertToFormat(QImage::Format_RGB32);
        for (int row = 0; row < rows; ++row) {
            const int stored = first + row; // rows are stored bottom first unless the height is negative
            const int target = header.height > 0 ? height - 1 - stored : stored;
            std::memcpy(image.scanLine(target), part.constScanLine(row), size_t(width) * 4);
        }
    }
    return image;
}

QImage decode(QFile &file, const BitmapHeader &header)
{
    if (header.bitsPerPixel == 24 && header.compression == Rgb)
        return readTrueColour(file, header);
    QImageReader reader(&file, "bmp");
    reader.setDecideFormatFromContent(false);
    reader.setAutoDetectImageFormat(false); // else every image plugin is loaded to be asked first
    reader.setAllocationLimit(MaxImageMegabytes);
    return reader.read();
}

[[noreturn]] void fail(const QString &nativePath, const QString &reason)
{
    throw Error(QStringLiteral("Cannot load picture \"%1\": %2").arg(nativePath, reason));
}

} // namespace

QPixmap loadBitmap(const QString &path)
{
    const QString native = nativePath(path);
    if (QFileInfo(native).isDir())
        fail(native, QStringLiteral("is a folder"));
    QFile file(native);
    if (!file.open(QIODevice::ReadOnly))
        fail(native, file.errorString());
    if (file.size() == 0)
        fail(native, QStringLiteral("the file is empty"));

    const std::optional<BitmapHeader> header = readHeader(file.peek(64));
    if (!header)
        fail(native, QStringLiteral("not a valid bitmap"));
    const qint64 height = qAbs(header->height);
    if (header->width > MaxSide || height > MaxSide || header->width * height > MaxPixels)
        fail(native, QStringLiteral("picture too large (%1 × %2)").arg(header->width).arg(height));
    if (isCutShort(*header, file.size()))
        fail(native, QStringLiteral("the file is cut short"));

    QImage image = decode(file, *header);
    if (image.isNull())
        fail(native, QStringLiteral("not a valid bitmap"));
    return QPixmap::fromImage(std::move(image));
}

ImageBox::ImageBox(QWidget *parent)
    : QWidget(parent)
{
    // Whatever lies beneath shows where the picture does not cover the control.
    setAttribute(Qt::WA_NoSystemBackground);
}

void ImageBox::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    m_scaled = QPixmap();
    update();
}

void ImageBox::setStretch(bool stretch)
{
    if (m_stretch == stretch)
        return;
    m_stretch = stretch;
    m_scaled = QPixmap();
    update();
}

void ImageBox::loadFromFile(const QString &path)
{
    setPicture(loadBitmap(path));
}

void ImageBox::paintEvent(QPaintEvent *event)
{
    if (m_picture.isNull() || size().isEmpty())
        return;
    QPainter painter(this);
    if (!m_stretch) {
        const QRect visible = event->rect() & m_picture.rect();
        painter.drawPixmap(visible, m_picture, visible);
        return;
    }
    // Scaling a large picture takes long; do it once per size, not on every paint.
    if (m_scaled.size() != size())
        m_scaled = m_picture.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    painter.drawPixmap(event->rect(), m_scaled, event->rect());
}

} // namespace platform
