#include "platform/RunningCopies.h"

#include "platform/UserStore.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

namespace {

struct LockFile
{
    QString path;
    int fd = -1;
    bool running = false;
};

LockFile &lockFile()
{
    static LockFile lock;
    return lock;
}

int lockWaiting(int fd, int operation)
{
    while (::flock(fd, operation) != 0) {
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

// The open lock file of the current per-user store folder (which tests move), or -1.
int openLock()
{
    LockFile &lock = lockFile();
    const QString store = userStoreFolder();
    const QString path = store.isEmpty() ? QString() : store + QStringLiteral("/running.lock");
    if (path == lock.path && lock.fd >= 0)
        return lock.fd;
    if (lock.fd >= 0)
        ::close(lock.fd);
    lock = LockFile{path, -1, false};
    if (!path.isEmpty() && QDir().mkpath(store))
        lock.fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    return lock.fd;
}

} // namespace

void markRunning()
{
    const int fd = openLock();
    if (fd >= 0 && lockWaiting(fd, LOCK_SH) == 0)
        lockFile().running = true;
}

bool whileNoOtherCopyRuns(const std::function<void()> &work)
{
    const int fd = openLock();
    if (fd < 0)
        return false;
    // Taking the lock exclusively gives up this copy's shared hold first, whether or not it
    // succeeds: the hold is taken again below, after any other copy's lone work.
    const bool alone = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (alone) {
        struct Release
        {
            int fd;
            ~Release() { lockWaiting(fd, lockFile().running ? LOCK_SH : LOCK_UN); }
        } release{fd};
        work();
    } else if (lockFile().running) {
        lockWaiting(fd, LOCK_SH);
    }
    return alone;
}

} // namespace platform
