#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

class QIODevice;

namespace platform {

class Sha256;

// What the checksums of an undo record are made with.
enum class SumKind {
    Sha256, // records written before XXH3 was taken
    Xxh3, // 128-bit XXH3: every record written now
};

// The checksum an undo record keeps of a file's content, made as the installation copies it and
// compared later to tell whether the file changed since. It has to notice a change, not resist
// a forger (the record lies in the user's own folder, which whoever could forge it can write
// anyway), so XXH3's 128 bits do, at a small part of SHA-256's cost. Records written before are
// still read with SHA-256.
class ContentSum
{
public:
    explicit ContentSum(SumKind kind = SumKind::Xxh3);
    ~ContentSum();
    ContentSum(const ContentSum &) = delete;
    ContentSum &operator=(const ContentSum &) = delete;

    void addData(QByteArrayView bytes);
    // Adds what is left to read of an open device; false when reading fails.
    bool addData(QIODevice *device);
    // The checksum's bytes (see size()); the object is done with afterwards.
    QByteArray result();

    static QByteArray hash(QByteArrayView bytes, SumKind kind = SumKind::Xxh3);
    // How many bytes a checksum of this kind has.
    static qsizetype size(SumKind kind);

private:
    struct Xxh3State;
    std::unique_ptr<Xxh3State> m_xxh3;
    std::unique_ptr<Sha256> m_sha256;
};

} // namespace platform
