#include "platform/BitmapReader.h"

#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/SystemReason.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace platform {
namespace {

// Pictures beyond these are refused before anything is allocated for them.
constexpr qint64 MaxSide = 16384;
constexpr qint64 MaxPixels = 64 * 1024 * 1024;
constexpr int MaxImageMegabytes = int(MaxPixels * 4 / (1024 * 1024));

std::atomic<qint64> picturesLimit{PictureClaim::DefaultLimit};
std::atomic<qint64> picturesInUse{0};

// What the start of a bitmap file declares.
struct BitmapHeader
{
    enum Compression : quint32 { Rgb = 0, Rle8 = 1, Rle4 = 2, BitFields = 3, AlphaBitFields = 6 };

    qint64 width = 0;
    qint64 height = 0; // negative for a picture stored top row first
    qint64 dataOffset = 0;
    int bitsPerPixel = 0;
    quint32 compression = Rgb;

    qint64 rows() const { return height < 0 ? -height : height; }
    qint64 pixels() const { return width * rows(); }
    // Bytes of one stored row of an uncompressed picture.
    qint64 rowBytes() const { return (width * bitsPerPixel + 31) / 32 * 4; }
};

bool isKnownKind(const BitmapHeader &header)
{
    switch (header.compression) {
    case BitmapHeader::Rgb:
        return QList<int>{1, 4, 8, 16, 24, 32}.contains(header.bitsPerPixel);
    case BitmapHeader::Rle8:
        return header.bitsPerPixel == 8;
    case BitmapHeader::Rle4:
        return header.bitsPerPixel == 4;
    case BitmapHeader::BitFields:
    case BitmapHeader::AlphaBitFields:
        return header.bitsPerPixel == 16 || header.bitsPerPixel == 32;
    default:
        return false;
    }
}

bool isTrueColour(const BitmapHeader &header)
{
    return header.bitsPerPixel == 24 && header.compression == BitmapHeader::Rgb;
}

// Bytes of the picture as Qt's reader makes it: one bit a pixel for 1-bit pictures, one byte
// for palette ones, 32 bits for the rest; rows padded to 32 bits.
qint64 decodedBytes(const BitmapHeader &header)
{
    const int depth = header.bitsPerPixel == 1 ? 1 : header.bitsPerPixel <= 8 ? 8 : 32;
    return (header.width * depth + 31) / 32 * 4 * header.rows();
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
            return QImage(
                static_cast<uchar *>(memory), width, height, qsizetype(width) * 4, QImage::Format_RGB32,
                [](void *owned) { std::free(owned); }, memory);
        }
    }
#endif
    return QImage(width, height, QImage::Format_RGB32);
}

// Qt's reader converts a 24-bit picture pixel by pixel, several times slower than its own
// conversion of whole rows, which are stored as Qt's BGR888 already. Rows are read a block at
// a time, so that no copy of the whole file is held besides the picture.
QImage readTrueColour(QIODevice &device, const BitmapHeader &header)
{
    constexpr qint64 BlockBytes = 256 * 1024;
    const int width = int(header.width);
    const int height = int(header.rows());
    const qint64 rowBytes = header.rowBytes();
    const int blockRows = int(qMax<qint64>(1, BlockBytes / rowBytes));
    QImage image = newTrueColourImage(width, height);
    QByteArray block(blockRows * rowBytes, Qt::Uninitialized);
    if (image.isNull() || !device.seek(header.dataOffset))
        return {};
    for (int first = 0; first < height; first += blockRows) {
        const int rows = qMin(blockRows, height - first);
        if (device.read(block.data(), rows * rowBytes) != rows * rowBytes)
            return {};
        const QImage part = QImage(reinterpret_cast<const uchar *>(block.constData()), width, rows, qsizetype(rowBytes),
                                   QImage::Format_BGR888)
                                .convertToFormat(QImage::Format_RGB32);
        for (int row = 0; row < rows; ++row) {
            const int stored = first + row; // rows are stored bottom first unless the height is negative
            const int target = header.height > 0 ? height - 1 - stored : stored;
            std::memcpy(image.scanLine(target), part.constScanLine(row), size_t(width) * 4);
        }
    }
    return image;
}

QImage decode(QIODevice &device, const BitmapHeader &header)
{
    if (isTrueColour(header))
        return readTrueColour(device, header);
    QImageReader reader(&device, "bmp");
    reader.setDecideFormatFromContent(false);
    reader.setAutoDetectImageFormat(false); // else every image plugin is loaded to be asked first
    reader.setAllocationLimit(MaxImageMegabytes);
    return reader.read();
}

// The file and info headers of a BMP: "BM", then either the old 12-byte core header with
// 16-bit sizes or one of the 40- to 124-byte headers with 32-bit sizes.
std::optional<BitmapHeader> readHeader(QByteArrayView head)
{
    const auto *bytes = reinterpret_cast<const uchar *>(head.data());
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
    if (header.width <= 0 || header.height == 0 || !isKnownKind(header))
        return std::nullopt;
    return header;
}

// Whether a file of `fileSize` bytes can hold the picture its header declares.
bool canHold(const BitmapHeader &header, qint64 fileSize)
{
    const qint64 data = fileSize - header.dataOffset;
    if (data <= 0)
        return false;
    if (header.compression == BitmapHeader::Rle8 || header.compression == BitmapHeader::Rle4)
        return header.pixels() <= data / 2 * 255;
    return header.rows() <= data / header.rowBytes();
}

// Bytes the picture holds once shown, 32 bits a pixel.
qint64 shownBytes(const BitmapHeader &header)
{
    return header.pixels() * 4;
}

// Bytes a read holds at its peak: the picture as decoded and as shown, where the two differ.
qint64 readCost(const BitmapHeader &header)
{
    // A 24-bit picture is decoded straight into the form it is shown in.
    if (isTrueColour(header))
        return shownBytes(header);
    return decodedBytes(header) + shownBytes(header);
}

BitmapRead refused(const QString &reason)
{
    return {QImage(), reason, nullptr};
}

[[noreturn]] void fail(const QString &nativePath, const QString &reason)
{
    throw Error(QStringLiteral("Cannot load picture \"%1\": %2").arg(nativePath, reason));
}

} // namespace

std::shared_ptr<PictureClaim> PictureClaim::claim(qint64 bytes)
{
    qint64 used = picturesInUse.load();
    do {
        if (bytes < 0 || bytes > picturesLimit.load() - used)
            return nullptr;
    } while (!picturesInUse.compare_exchange_weak(used, used + bytes));
    return std::shared_ptr<PictureClaim>(new PictureClaim(bytes));
}

qint64 PictureClaim::inUse()
{
    return picturesInUse.load();
}

qint64 PictureClaim::limit()
{
    return picturesLimit.load();
}

void PictureClaim::setLimit(qint64 bytes)
{
    picturesLimit.store(bytes);
}

PictureClaim::~PictureClaim()
{
    picturesInUse -= m_bytes;
}

void PictureClaim::shrinkTo(qint64 bytes)
{
    if (bytes < 0 || bytes >= m_bytes)
        return;
    picturesInUse -= m_bytes - bytes;
    m_bytes = bytes;
}

BitmapRead readBitmap(QIODevice &device)
{
    if (device.size() == 0)
        return refused(QStringLiteral("файл пуст"));
    const std::optional<BitmapHeader> header = readHeader(device.peek(64));
    if (!header)
        return refused(QStringLiteral("это не картинка BMP или она повреждена"));
    const QString size = QStringLiteral("%1 × %2").arg(header->width).arg(header->rows());
    if (header->width > MaxSide || header->rows() > MaxSide || header->pixels() > MaxPixels)
        return refused(QStringLiteral("картинка слишком велика (%1)").arg(size));
    if (!canHold(*header, device.size()))
        return refused(QStringLiteral("файл обрезан: в нём меньше данных, чем нужно картинке"));
    std::shared_ptr<PictureClaim> claim = PictureClaim::claim(readCost(*header));
    if (!claim)
        return refused(QStringLiteral("картинке (%1) не хватает памяти, оставшейся для картинок").arg(size));

    QImage image = decode(device, *header);
    if (image.isNull())
        return refused(QStringLiteral("это не картинка BMP или она повреждена"));
    return {std::move(image), QString(), std::move(claim)};
}

LoadedImage loadBitmapImage(const QString &path)
{
    const QString native = nativePath(path);
    if (QFileInfo(native).isDir())
        fail(native, systemReason(EISDIR));
    // Opened here rather than by QFile, for the system's error number.
    const int fd = ::open(QFile::encodeName(native).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fail(native, systemReason(errno));
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        fail(native, systemReason(EBADF));
    }

    BitmapRead read = readBitmap(file);
    if (read.image.isNull())
        fail(native, read.refusal);
    return {std::move(read.image), std::move(read.claim)};
}

} // namespace platform
