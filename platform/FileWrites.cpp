#include "platform/FileWrites.h"

#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::detail {

int createTemporary(int folder, const QByteArray &prefix, QByteArray *name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        *name = prefix + ".replace-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        const int fd = ::openat(folder, name->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

int claimSpace(int fd, off_t size)
{
    if (size <= 0 || ::fallocate(fd, 0, 0, size) == 0)
        return 0;
    return errno == EOPNOTSUPP ? 0 : errno;
}

int writeAll(int fd, QByteArrayView bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, size_t(bytes.size() - done));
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
