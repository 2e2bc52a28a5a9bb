#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <functional>
#include <memory>

class QIODevice;

namespace platform {

namespace detail {
// Hands what is left to read of an open device to `add`, a block at a time; false when
// reading fails.
bool readInBlocks(QIODevice *device, const std::function<void(QByteArrayView)> &add);
} // namespace detail

// SHA-256 with the processor's own instructions where it has them (OpenSSL's libcrypto): the
// seal and fingerprints of the step records, and the checksums of undo records written before
// XXH3 took over (see ContentSum.h), which can cover hundreds of megabytes; Qt's own SHA-256
// reads some 80 MB a second, a tenth of this. The
// library is loaded at the first checksum that streams (files), so that no start of the program
// pays for it; a text under 256 KiB alone is checksummed by Qt's SHA-256 until then. Without the
// library, Qt's gives the same checksums, slowly.
class Sha256
{
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256 &) = delete;
    Sha256 &operator=(const Sha256 &) = delete;

    void addData(QByteArrayView bytes);
    // Adds what is left to read of an open device; false when reading fails.
    bool addData(QIODevice *device);
    // The 32 bytes of the checksum; the object is done with afterwards.
    QByteArray result();

    // Bytes in memory: below a megabyte with Qt's SHA-256 unless libcrypto is loaded already.
    static QByteArray hash(QByteArrayView bytes);
    // True when the checksums that stream come from libcrypto (for the tests).
    static bool usesLibcrypto();

private:
    struct Context;
    std::unique_ptr<Context> m_context;
};

} // namespace platform
