#include "platform/FileWrites.h"

#include <QRandomGenerator>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform::detail {

namespace {

constexpr char TemporaryPrefix[] = ".replace-";
constexpr qsizetype RandomPart = 13; // a 64-bit number in base 36, zero-padded

QByteArray temporaryName(const QByteArray &prefix)
{
    const QByteArray random = QByteArray::number(QRandomGenerator::global()->generate64(), 36);
    return prefix + TemporaryPrefix + random.rightJustified(RandomPart, '0');
}

// Tries fresh names until `make` does not find one taken: 0, or the system's error number.
int withFreshName(const QByteArray &prefix, QByteArray *name, const std::function<int(const QByteArray &)> &make)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        *name = temporaryName(prefix);
        const int error = make(*name);
        if (error != EEXIST)
            return error;
    }
    return EEXIST;
}

// Naming an unnamed file goes through /proc; without it the files get names from the start.
bool canNameUnnamedFiles()
{
    static const bool procMounted = ::access("/proc/self/fd", X_OK) == 0;
    return procMounted;
}

} // namespace

int createTemporary(int folder, const QByteArray &prefix, QByteArray *name)
{
    int fd = -1;
    const int error = withFreshName(prefix, name, [&](const QByteArray &candidate) {
        fd = ::openat(folder, candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        return fd >= 0 ? 0 : errno;
    });
    errno = error;
    return fd;
}

bool isTemporaryName(QByteArrayView name)
{
    const QByteArrayView start(TemporaryPrefix);
    if (name.size() != start.size() + RandomPart || !name.startsWith(start))
        return false;
    for (const char c : name.sliced(start.size()))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')))
            return false;
    return true;
}

int createTemporaryLink(int folder, const QByteArray &prefix, const QByteArray &linkTarget, QByteArray *name)
{
    return withFreshName(prefix, name, [&](const QByteArray &candidate) {
        return ::symlinkat(linkTarget.constData(), folder, candidate.constData()) == 0 ? 0 : errno;
    });
}

int openNewFile(int folder, const QByteArray &prefix, NewFile *file)
{
    file->name.clear();
    if (canNameUnnamedFiles()) {
        const QByteArray where = prefix.isEmpty() ? QByteArrayLiteral(".") : prefix;
        file->fd = ::openat(folder, where.constData(), O_WRONLY | O_TMPFILE | O_CLOEXEC, 0666);
        // Refused where the file system has no unnamed files (EOPNOTSUPP, EISDIR on older
        // kernels); a folder that takes no new file refuses a named one just the same.
        if (file->fd >= 0)
            return 0;
    }
    file->fd = createTemporary(folder, prefix, &file->name);
    return file->fd >= 0 ? 0 : errno;
}

// Names an unnamed file. Kernels since 6.10 name it straight from its descriptor for the
// process that opened it, sparing the walk through /proc; older ones refuse (ENOENT) without a
// privilege, and /proc does it. 0, or -1 with errno set.
int linkUnnamed(int fd, const QByteArray &fdPath, int folder, const QByteArray &name)
{
    static std::atomic_bool descriptorRefused = false;
    if (!descriptorRefused) {
        if (::linkat(fd, "", folder, name.constData(), AT_EMPTY_PATH) == 0)
            return 0;
        if (errno != ENOENT && errno != EPERM)
            return -1;
        descriptorRefused = true;
    }
    return ::linkat(AT_FDCWD, fdPath.constData(), folder, name.constData(), AT_SYMLINK_FOLLOW);
}

// An unnamed file given the target's name at once, when that name is free: one step where a
// rename over it takes two, for each of the thousands of files an installation writes. Never
// replaces anything; false, with nothing changed, when the name is taken or the link fails.
bool linkedAtFreeName(int folder, NewFile *file, const QByteArray &fdPath, const QByteArray &target, int *error)
{
    if (linkUnnamed(file->fd, fdPath, folder, target) != 0)
        return false;
    *error = ::close(std::exchange(file->fd, -1)) == 0 ? 0 : errno;
    if (*error != 0) // what was written may be incomplete: the name goes back to being free
        ::unlinkat(folder, target.constData(), 0);
    return true;
}

int putNewFileInPlace(int folder, const QByteArray &prefix, NewFile *file, const QByteArray &target)
{
    int error = 0;
    if (file->name.isEmpty()) {
        const QByteArray fdPath = "/proc/self/fd/" + QByteArray::number(file->fd);
        if (linkedAtFreeName(folder, file, fdPath, target, &error))
            return error;
        error = withFreshName(prefix, &file->name, [&](const QByteArray &candidate) {
            return linkUnnamed(file->fd, fdPath, folder, candidate) == 0 ? 0 : errno;
        });
        if (error != 0)
            file->name.clear();
    }
    if (::close(std::exchange(file->fd, -1)) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::renameat(folder, file->name.constData(), folder, target.constData()) != 0)
        error = errno;
    if (error != 0 && !file->name.isEmpty())
        ::unlinkat(folder, file->name.constData(), 0);
    return error;
}

void discardNewFile(int folder, NewFile *file)
{
    if (file->fd >= 0)
        ::close(std::exchange(file->fd, -1));
    if (!file->name.isEmpty())
        ::unlinkat(folder, file->name.constData(), 0);
}

int claimSpace(int fd, off_t size)
{
    if (size <= 0 || ::fallocate(fd, 0, 0, size) == 0)
        return 0;
    return errno == EOPNOTSUPP ? 0 : errno;
}

int writeAll(int fd, QByteArrayView bytes, qint64 offset)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const char *data = bytes.data() + done;
        const size_t size = size_t(bytes.size() - done);
        const ssize_t written = offset < 0 ? ::write(fd, data, size) : ::pwrite(fd, data, size, off_t(offset + done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return written < 0 ? errno : EIO;
        done += written;
    }
    return 0;
}

bool folderRefusesNewFile(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

int writeInPlace(int folder, const char *name, off_t size, const std::function<int(int fd)> &fill, bool flush)
{
    const int fd = ::openat(folder, name, O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return errno;
    struct stat st;
    int error = ::fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : EISDIR;
    if (error == 0)
        error = claimSpace(fd, size);
    if (error == 0)
        error = fill(fd);
    const off_t written = ::lseek(fd, 0, SEEK_CUR);
    if (error == 0 && (written < 0 || ::ftruncate(fd, written) != 0))
        error = errno;
    if (error == 0 && flush && ::fdatasync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    return error;
}

} // namespace platform::detail
