// The bitmap reader over arbitrary bytes, as a skin package's picture: never a crash, a leak or
// a hang; a picture it reads holds no more memory than it claimed, no more pixels than the
// bytes can make (run-length data at most 127.5 a byte, a 1-bit picture 8), and its claim goes
// back with it.

#include "platform/BitmapReader.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const qint64 heldBefore = platform::PictureClaim::inUse();
    {
        QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
        QBuffer device(&bytes);
        device.open(QIODevice::ReadOnly);
        const platform::BitmapRead read = platform::readBitmap(device);
        if (read.image.isNull()) {
            if (read.refusal.isEmpty() || read.claim)
                __builtin_trap();
        } else {
            const qint64 pixels = qint64(read.image.width()) * read.image.height();
            if (!read.refusal.isEmpty() || !read.claim)
                __builtin_trap();
            if (read.image.sizeInBytes() > read.claim->bytes() || pixels * 4 > read.claim->bytes())
                __builtin_trap();
            if (pixels > 128 * qint64(size) || read.claim->bytes() > platform::PictureClaim::limit())
                __builtin_trap();
        }
    }
    if (platform::PictureClaim::inUse() != heldBefore)
        __builtin_trap();
    return 0;
}
