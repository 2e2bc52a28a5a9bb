#include "platform/SafeFile.h"

#include "platform/FileWrites.h"
#include "platform/SystemReason.h"

#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

// Each step returns 0 or the system's error number, so the first failure is the one reported.
//
// The new contents are flushed to the disk before the rename: without it a crash soon after
// can leave an empty file under the old name on file systems that reorder the two. The files
// written are small, so the cost is small. The folder is not flushed: after a crash the name
// then holds the old or the new contents, both whole.

namespace platform {

namespace {

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

bool isRegularFile(const QByteArray &path, struct stat *info)
{
    return ::lstat(path.constData(), info) == 0 && S_ISREG(info->st_mode);
}

int replaceByRename(const QByteArray &target, QByteArrayView bytes)
{
    const QByteArray prefix = folderOf(target) + '/';
    detail::NewFile file;
    if (const int error = detail::openNewFile(AT_FDCWD, prefix, &file))
        return error;
    struct stat old;
    if (isRegularFile(target, &old))
        ::fchmod(file.fd, old.st_mode & 07777); // a replaced file keeps its permissions
    int error = detail::writeAll(file.fd, bytes);
    if (!error && ::fdatasync(file.fd) != 0)
        error = errno;
    if (error) {
        detail::discardNewFile(AT_FDCWD, &file);
        return error;
    }
    // A rename replaces a link standing at the target's name, never what it points to.
    return detail::putNewFileInPlace(AT_FDCWD, prefix, &file, target);
}

// Not an error number of the system's: a device or a pipe where a file was expected.
constexpr int NotRegularFile = -1;

int checkRegular(int fd, struct stat *info)
{
    if (::fstat(fd, info) != 0)
        return errno;
    if (!S_ISREG(info->st_mode))
        return S_ISDIR(info->st_mode) ? EISDIR : NotRegularFile;
    return 0;
}

// Reads into `bytes` until the end of the file or `limit` bytes, starting with room for
// `expected` bytes.
int readUpTo(int fd, QByteArray *bytes, qint64 expected, qint64 limit)
{
    bytes->resize(qsizetype(qMin(expected, limit)));
    qsizetype size = 0;
    for (;;) {
        if (size == bytes->size()) {
            if (size >= limit)
                break;
            bytes->resize(qsizetype(qMin(limit, qint64(size) * 2 + 4096)));
        }
        const ssize_t count = ::read(fd, bytes->data() + size, size_t(bytes->size() - size));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return errno;
        if (count == 0)
            break;
        size += count;
    }
    bytes->resize(size);
    return 0;
}

int readAll(int fd, QByteArray *bytes)
{
    struct stat info;
    if (const int error = checkRegular(fd, &info))
        return error;
    // One byte more than the size, to notice a file that grew meanwhile.
    return readUpTo(fd, bytes, qint64(info.st_size) + 1, std::numeric_limits<qsizetype>::max());
}

QString reasonFor(int error)
{
    return error == NotRegularFile ? QStringLiteral("это не обычный файл, а устройство или канал")
                                   : systemReason(error);
}

// Opens the file at `nativePath` for reading, runs `read` on it and fills `reason` when either fails.
template <typename Read> bool readFile(const QString &nativePath, QByteArray *bytes, QString *reason, Read read)
{
    bytes->clear();
    // Non-blocking, so that opening a pipe returns at once; it is refused just after.
    const int fd = ::open(QFile::encodeName(nativePath).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    int error = fd < 0 ? errno : read(fd);
    if (fd >= 0)
        ::close(fd);
    if (error) {
        bytes->clear();
        if (reason)
            *reason = reasonFor(error);
    }
    return error == 0;
}

} // namespace

bool replaceFileContents(const QString &nativePath, const QByteArray &bytes, QString *reason)
{
    const QByteArray target = QFile::encodeName(nativePath);
    int error = replaceByRename(target, bytes);
    struct stat info;
    // A folder the user cannot write may still hold a file the user can.
    if (detail::folderRefusesNewFile(error) && isRegularFile(target, &info)) {
        const auto fill = [&](int fd) { return detail::writeAll(fd, bytes); };
        error = detail::writeInPlace(AT_FDCWD, target.constData(), off_t(bytes.size()), fill, true);
    }
    if (error && reason)
        *reason = systemReason(error);
    return error == 0;
}

bool readFileContents(const QString &nativePath, QByteArray *bytes, QString *reason)
{
    return readFile(nativePath, bytes, reason, [bytes](int fd) { return readAll(fd, bytes); });
}

bool readFileStart(const QString &nativePath, qint64 limit, QByteArray *bytes, qint64 *size, QString *reason)
{
    *size = 0;
    return readFile(nativePath, bytes, reason, [&](int fd) {
        struct stat info;
        if (const int error = checkRegular(fd, &info))
            return error;
        const int error = readUpTo(fd, bytes, qint64(info.st_size) + 1, limit);
        *size = qMax(qint64(info.st_size), qint64(bytes->size()));
        return error;
    });
}

bool replaceWithLink(const QString &nativePath, const QByteArray &linkTarget, QString *reason)
{
    const QByteArray target = QFile::encodeName(nativePath);
    QByteArray temporary;
    int error = detail::createTemporaryLink(AT_FDCWD, folderOf(target) + '/', linkTarget, &temporary);
    if (!error && ::rename(temporary.constData(), target.constData()) != 0) {
        error = errno;
        ::unlink(temporary.constData());
    }
    if (error && reason)
        *reason = systemReason(error);
    return error == 0;
}

int removeUnfinishedWrites(const QString &nativeFolder)
{
    DIR *folder = ::opendir(QFile::encodeName(nativeFolder).constData());
    if (!folder)
        return 0;
    int removed = 0;
    while (const dirent *entry = ::readdir(folder)) {
        if (!detail::isTemporaryName(entry->d_name))
            continue;
        // Only files and links: a folder of that name is not one of ours.
        struct stat st;
        if (::fstatat(::dirfd(folder), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0
            || !(S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)))
            continue;
        if (::unlinkat(::dirfd(folder), entry->d_name, 0) == 0)
            ++removed;
    }
    ::closedir(folder);
    return removed;
}

} // namespace platform
