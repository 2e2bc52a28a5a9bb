#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <atomic>
#include <thread>

namespace engine {

// The checksums of the files an installation copies, made on a thread of their own while it
// copies them, so that the copy does not wait for them to be read twice in a row.
class WrittenChecksums
{
public:
    // Starts checksumming `sources` in order; an empty path gets no checksum.
    explicit WrittenChecksums(QStringList sources);
    // Stops at the next file when nothing was taken.
    ~WrittenChecksums();

    WrittenChecksums(const WrittenChecksums &) = delete;
    WrittenChecksums &operator=(const WrittenChecksums &) = delete;

    // Waits for the last one: a checksum per source, empty where a file could not be read.
    QList<QByteArray> take();

private:
    QStringList m_sources;
    QList<QByteArray> m_checksums;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace engine
