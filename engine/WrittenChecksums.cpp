/*
 * Hashes the sources on one worker thread. take() joins that thread and hands over the list, while
 * the destructor sets m_stop so that the loop ends before the next file.
 */
#include "engine/WrittenChecksums.h"

#include "engine/InstallRecord.h"

#include <exception>
#include <utility>

namespace engine {

WrittenChecksums::WrittenChecksums(QStringList sources)
    : m_sources(std::move(sources))
{
    // Sized up front so that each index matches its source, and skipped or unhashed entries stay
    // empty.
    m_checksums.resize(m_sources.size());
    const auto work = [this] {
        for (qsizetype i = 0; i < m_sources.size() && !m_stop; ++i)
            if (!m_sources.at(i).isEmpty())
                m_checksums[i] = InstallRecord::hashOfFile(m_sources.at(i));
    };
    try {
        m_thread = std::thread(work);
    } catch (const std::exception &) {
        work(); // no thread to be had: the checksums come first, as they always did
    }
}

WrittenChecksums::~WrittenChecksums()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

QList<QByteArray> WrittenChecksums::take()
{
    if (m_thread.joinable())
        m_thread.join();
    return std::exchange(m_checksums, {});
}

} // namespace engine
