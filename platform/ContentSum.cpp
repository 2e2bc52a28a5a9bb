/*
 * Computes either a 128-bit XXH3 or a SHA-256 checksum behind one interface. The constructor
 * creates exactly one of two states, and every later call branches on which pointer is set. Device
 * reads use the same block loop as Sha256.
 */
#include "platform/ContentSum.h"
#include "platform/Checksum.h"

// Inlined from Debian's header: no library to load, and the compiler sees the whole loop.
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace platform {

struct ContentSum::Xxh3State
{
    XXH3_state_t state;
};

ContentSum::ContentSum(SumKind kind)
{
    if (kind == SumKind::Sha256) {
        m_sha256 = std::make_unique<Sha256>();
        return;
    }
    m_xxh3 = std::make_unique<Xxh3State>();
    // The state has to be reset before its first update.
    XXH3_128bits_reset(&m_xxh3->state);
}

ContentSum::~ContentSum() = default;

void ContentSum::addData(QByteArrayView bytes)
{
    if (m_sha256)
        m_sha256->addData(bytes);
    else
        XXH3_128bits_update(&m_xxh3->state, bytes.data(), size_t(bytes.size()));
}

bool ContentSum::addData(QIODevice *device)
{
    return detail::readInBlocks(device, [this](QByteArrayView bytes) { addData(bytes); });
}

namespace {

// The canonical bytes (big-endian), as xxhsum prints them.
QByteArray canonical(XXH128_hash_t hash)
{
    XXH128_canonical_t bytes;
    // The canonical form fixes the byte order regardless of the machine, so stored checksums
    // compare equal across machines.
    XXH128_canonicalFromHash(&bytes, hash);
    return QByteArray(reinterpret_cast<const char *>(bytes.digest), sizeof bytes.digest);
}

} // namespace

QByteArray ContentSum::result()
{
    if (m_sha256)
        return m_sha256->result();
    return canonical(XXH3_128bits_digest(&m_xxh3->state));
}

QByteArray ContentSum::hash(QByteArrayView bytes, SumKind kind)
{
    if (kind == SumKind::Sha256)
        return Sha256::hash(bytes);
    return canonical(XXH3_128bits(bytes.data(), size_t(bytes.size())));
}

qsizetype ContentSum::size(SumKind kind)
{
    // These match the lengths result() returns: a SHA-256 digest, or XXH3's 16 canonical bytes.
    return kind == SumKind::Sha256 ? 32 : 16;
}

} // namespace platform
