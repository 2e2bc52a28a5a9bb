/*
 * Wraps single POSIX calls on native paths so that each returns 0 or errno, with paths encoded
 * through Qt's local file-name encoding. Entry checks use lstat and statx without following a
 * final link, so a link is reported as itself. OpenFile owns one descriptor: a move hands the
 * source -1, and the destructor closes it. m_error holds the errno of a failed open or of the last
 * failed read.
 */
#include "platform/NativeFiles.h"

#include "platform/FileWrites.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

int resultOf(int status)
{
    return status == 0 ? 0 : errno;
}

// readlink neither ends the text nor reports that it cut it short. A result that fills the whole
// buffer (the lstat size plus 256) is therefore taken as cut off and gives ENAMETOOLONG.
int readLinkTarget(const QByteArray &path, qint64 size, QByteArray *target)
{
    // A link's size may be given as 0 (some file systems) or change meanwhile: room to spare.
    target->resize(qsizetype(size) + 256);
    const ssize_t length = ::readlink(path.constData(), target->data(), size_t(target->size()));
    if (length < 0)
        return errno;
    if (length == target->size())
        return ENAMETOOLONG;
    target->truncate(length);
    return 0;
}

} // namespace

int readEntryState(const QString &nativePath, EntryState *state)
{
    *state = {};
    const QByteArray path = encoded(nativePath);
    struct stat info;
    // A missing entry, or a non-folder along the path, leaves the cleared state (Absent) and
    // returns 0.
    if (::lstat(path.constData(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? 0 : errno;
    if (S_ISDIR(info.st_mode)) {
        state->kind = EntryState::Folder;
    } else if (S_ISLNK(info.st_mode)) {
        state->kind = EntryState::Link;
        // The kind stays Link even when reading the target fails.
        return readLinkTarget(path, info.st_size, &state->linkTarget);
    } else if (S_ISREG(info.st_mode)) {
        state->kind = EntryState::File;
        // 07777 keeps the permission, setuid, setgid and sticky bits and drops the type bits.
        state->mode = info.st_mode & 07777;
    } else {
        state->kind = EntryState::Other;
    }
    return 0;
}

int readEntryIdentity(const QString &nativePath, EntryIdentity *identity)
{
    *identity = {};
    struct statx info;
    if (::statx(AT_FDCWD, encoded(nativePath).constData(), AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_INO | STATX_BTIME,
                &info)
        != 0)
        return errno;
    identity->device = makedev(info.stx_dev_major, info.stx_dev_minor);
    identity->inode = info.stx_ino;
    // Where the file system keeps no birth time, statx leaves this bit clear and bornNs stays 0.
    if (info.stx_mask & STATX_BTIME)
        identity->bornNs = qint64(info.stx_btime.tv_sec) * 1000000000 + info.stx_btime.tv_nsec;
    identity->folder = S_ISDIR(info.stx_mode);
    return 0;
}

int setPermissions(const QString &nativePath, uint mode)
{
    return resultOf(::chmod(encoded(nativePath).constData(), mode_t(mode)));
}

int removeFile(const QString &nativePath)
{
    return resultOf(::unlink(encoded(nativePath).constData()));
}

int removeEmptyFolder(const QString &nativePath)
{
    return resultOf(::rmdir(encoded(nativePath).constData()));
}

int makeFolder(const QString &nativePath)
{
    const QByteArray path = encoded(nativePath);
    // EEXIST is passed over and the lstat decides, so a link to a folder, or a file, standing
    // there gives ENOTDIR.
    if (::mkdir(path.constData(), 0777) != 0 && errno != EEXIST)
        return errno;
    struct stat status;
    if (::lstat(path.constData(), &status) != 0)
        return errno;
    return S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
}

OpenFile OpenFile::forWriting(const QString &nativePath)
{
    // O_NOFOLLOW makes the open fail when the last component is a link; a new file gets 0666 less
    // the umask.
    const int fd = ::open(encoded(nativePath).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    return OpenFile(fd, fd < 0 ? errno : 0);
}

OpenFile OpenFile::forReading(const QString &nativePath)
{
    const int fd = ::open(encoded(nativePath).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    return OpenFile(fd, fd < 0 ? errno : 0);
}

OpenFile::OpenFile(OpenFile &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_error(other.m_error)
{
}

OpenFile &OpenFile::operator=(OpenFile &&other) noexcept
{
    // The check stops a move into itself from closing the descriptor it then keeps.
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_error = other.m_error;
    }
    return *this;
}

OpenFile::~OpenFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int OpenFile::writeAt(QByteArrayView bytes, qint64 offset)
{
    return detail::writeAll(m_fd, bytes, offset);
}

int OpenFile::resize(qint64 size)
{
    return resultOf(::ftruncate(m_fd, off_t(size)));
}

qint64 OpenFile::read(char *buffer, qint64 size)
{
    // Only EINTR is retried; any other failure is kept for error().
    for (;;) {
        const ssize_t got = ::read(m_fd, buffer, size_t(size));
        if (got >= 0)
            return got;
        if (errno != EINTR) {
            m_error = errno;
            return -1;
        }
    }
}

} // namespace platform
