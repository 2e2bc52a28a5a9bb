/*
 * Computes SHA-256 through libcrypto's EVP functions when that library can be opened at run time,
 * and through QCryptographicHash when it cannot. The library is opened and its symbols looked up
 * once, on first need. Each Sha256 holds a Context that picks one of the two paths when it is made
 * and keeps it until result(). Device reads go through readInBlocks, which ContentSum calls as
 * well.
 */
#include "platform/Checksum.h"

#include <QCryptographicHash>
#include <QIODevice>

#include <atomic>
#include <dlfcn.h>
#include <optional>

namespace platform {

namespace {

// The few functions of libcrypto a checksum needs, found when it is first loaded.
struct Libcrypto
{
    void *(*newContext)() = nullptr;
    void (*freeContext)(void *) = nullptr;
    const void *(*sha256)() = nullptr;
    int (*init)(void *, const void *, void *) = nullptr;
    int (*update)(void *, const void *, size_t) = nullptr;
    int (*final)(void *, unsigned char *, unsigned int *) = nullptr;

    // A symbol that is not found leaves its pointer null, and any null makes the whole table
    // unusable, so no call is made through a null pointer.
    bool complete() const { return newContext && freeContext && sha256 && init && update && final; }
};

template <typename Function> void find(void *library, const char *name, Function &function)
{
    function = reinterpret_cast<Function>(::dlsym(library, name));
}

// Set inside the one-time loader, so hash() can tell whether the library was already asked for
// without causing the load itself.
std::atomic_bool libcryptoLoaded = false;

const Libcrypto *libcrypto()
{
    // A function-local static: the lambda runs on the first call only, and every later call gets
    // the same outcome, found or not.
    static const std::optional<Libcrypto> loaded = []() -> std::optional<Libcrypto> {
        libcryptoLoaded = true; // or found missing: either way, asked once
        void *library = ::dlopen("libcrypto.so.3", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return std::nullopt;
        Libcrypto functions;
        find(library, "EVP_MD_CTX_new", functions.newContext);
        find(library, "EVP_MD_CTX_free", functions.freeContext);
        find(library, "EVP_sha256", functions.sha256);
        find(library, "EVP_DigestInit_ex", functions.init);
        find(library, "EVP_DigestUpdate", functions.update);
        find(library, "EVP_DigestFinal_ex", functions.final);
        return functions.complete() ? std::optional(functions) : std::nullopt;
    }();
    return loaded ? &*loaded : nullptr;
}

} // namespace

struct Sha256::Context
{
    const Libcrypto *crypto = libcrypto();
    void *evp = nullptr;
    QCryptographicHash qt{QCryptographicHash::Sha256};

    Context()
    {
        // When the context cannot be made or initialised, evp stays null and this object falls
        // back to Qt's hash for its whole life.
        if (crypto && (!(evp = crypto->newContext()) || crypto->init(evp, crypto->sha256(), nullptr) != 1)) {
            crypto->freeContext(evp);
            evp = nullptr;
        }
    }
    ~Context()
    {
        if (evp)
            crypto->freeContext(evp);
    }
};

Sha256::Sha256()
    : m_context(std::make_unique<Context>())
{
}

Sha256::~Sha256() = default;

void Sha256::addData(QByteArrayView bytes)
{
    if (m_context->evp)
        m_context->crypto->update(m_context->evp, bytes.data(), size_t(bytes.size()));
    else
        m_context->qt.addData(bytes);
}

// A read of zero bytes ends the loop, and it counts as success only at the device's end. A 600 KiB
// file, for example, is handed over as blocks of 256, 256 and 88 KiB.
bool detail::readInBlocks(QIODevice *device, const std::function<void(QByteArrayView)> &add)
{
    QByteArray block(256 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 got = device->read(block.data(), block.size());
        if (got < 0)
            return false;
        if (got == 0)
            return device->atEnd();
        add(QByteArrayView(block.constData(), got));
    }
}

bool Sha256::addData(QIODevice *device)
{
    return detail::readInBlocks(device, [this](QByteArrayView bytes) { addData(bytes); });
}

QByteArray Sha256::result()
{
    if (!m_context->evp)
        return m_context->qt.result();
    // 64 bytes leaves room for any EVP digest; `size` reports how many were written, 32 for
    // SHA-256, and the array is cut to that.
    QByteArray digest(64, Qt::Uninitialized);
    unsigned int size = 0;
    m_context->crypto->final(m_context->evp, reinterpret_cast<unsigned char *>(digest.data()), &size);
    digest.resize(size);
    return digest;
}

QByteArray Sha256::hash(QByteArrayView bytes)
{
    // A small text (the check of a small undo record's manifest at start) is not worth loading
    // the library for: Qt's SHA-256 reads 256 KiB in about as long as the library takes to load.
    constexpr qsizetype Small = 256 * 1024;
    // Both paths give the same digest. Reading the flag does not load the library, so a small text
    // stays on Qt until some streaming checksum has asked for libcrypto.
    if (bytes.size() < Small && !libcryptoLoaded)
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    Sha256 sha;
    sha.addData(bytes);
    return sha.result();
}

bool Sha256::usesLibcrypto()
{
    return libcrypto() != nullptr;
}

} // namespace platform
