#include "platform/PutInPlace.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {
namespace {

// Opens `path` and runs `flush` on it: 0, or the system's error number.
int flushOne(const QString &path, int flags, int (*flush)(int))
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int error = flush(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

// Everything written so far on the file system of `folder`, and the folder's own names.
int flushFileSystemOf(const QString &folder)
{
    return flushOne(folder, O_RDONLY | O_DIRECTORY, [](int fd) { return ::syncfs(fd) == 0 ? ::fsync(fd) : -1; });
}

const QString AsidePrefix = QStringLiteral(".lumeno-aside-");

RenameCall testRename = nullptr;

int renameWith(const QByteArray &from, const QByteArray &to, unsigned flags)
{
    const RenameCall call = testRename ? testRename : ::renameat2;
    return call(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), flags) == 0 ? 0 : errno;
}

// What a file system without the flag answers (EINVAL from FUSE and most network file systems).
bool flagRefused(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP;
}

int putInPlaceWithoutFlag(const QByteArray &from, const QByteArray &to)
{
    struct stat status;
    if (::lstat(from.constData(), &status) != 0)
        return errno;
    // A second name for a file is made only where none stands: no window for another writer.
    if (!S_ISDIR(status.st_mode)) {
        if (::link(from.constData(), to.constData()) == 0) {
            ::unlink(from.constData());
            return 0;
        }
        if (errno == EEXIST)
            return EEXIST;
        // vfat and others keep one name per file: as for a folder.
    }
    if (::lstat(to.constData(), &status) == 0)
        return EEXIST;
    if (errno != ENOENT)
        return errno;
    return renameWith(from, to, 0);
}

void removeEntry(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else
        ::unlink(QFile::encodeName(path).constData());
}

// Moves the old entry aside, the new one in, and the old one back when the new one cannot go in.
int putInPlaceThroughAside(const QString &from, const QString &to)
{
    const QFileInfo place(to);
    QByteArray aside = QFile::encodeName(place.absolutePath() + QLatin1Char('/') + AsidePrefix) + "XXXXXX";
    if (!::mkdtemp(aside.data()))
        return errno;
    const QString asideFolder = QFile::decodeName(aside);
    const QString old = asideFolder + QLatin1Char('/') + place.fileName();
    int error = renameWith(QFile::encodeName(to), QFile::encodeName(old), 0);
    if (error == 0) {
        error = putInPlace(from, to);
        if (error != 0 && putInPlace(old, to) != 0)
            return error; // the old entry waits aside, never removed, for sweepSetAside
    }
    QDir(asideFolder).removeRecursively();
    return error;
}

} // namespace

int putInPlace(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    const int error = renameWith(source, target, RENAME_NOREPLACE);
    return flagRefused(error) ? putInPlaceWithoutFlag(source, target) : error;
}

int putInPlaceOver(const QString &from, const QString &to)
{
    const int error = renameWith(QFile::encodeName(from), QFile::encodeName(to), RENAME_EXCHANGE);
    if (error == 0) {
        removeEntry(from); // the old entry, now under the hidden name
        return 0;
    }
    return flagRefused(error) ? putInPlaceThroughAside(from, to) : error;
}

void sweepSetAside(const QString &folder)
{
    const QStringList asides = QDir(folder).entryList(
        {AsidePrefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    for (const QString &name : asides) {
        const QString aside = folder + QLatin1Char('/') + name;
        const QStringList entries
            = QDir(aside).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        // Where the place is taken, the new entry arrived before the crash.
        for (const QString &entry : entries)
            putInPlace(aside + QLatin1Char('/') + entry, folder + QLatin1Char('/') + entry);
        QDir(aside).removeRecursively();
    }
}

HiddenFolder::HiddenFolder(const QString &parent, const QString &prefix)
{
    QByteArray pattern = QFile::encodeName(parent + QLatin1Char('/') + prefix) + "XXXXXX";
    if (::mkdtemp(pattern.data()))
        m_path = QFile::decodeName(pattern);
    else
        m_error = errno;
}

HiddenFolder::~HiddenFolder()
{
    if (!m_path.isEmpty())
        QDir(m_path).removeRecursively();
}

QString HiddenFolder::keep()
{
    return std::exchange(m_path, QString());
}

int flushToDisk(const QString &folder)
{
    // A few files are flushed one by one, and nothing else: flushing the whole file system would
    // also wait for whatever other programs (or an installation a moment ago) left unwritten.
    // Beyond a few, each file's own flush costs a journal commit, and one flush of all is cheaper.
    constexpr int FewFiles = 32;
    QStringList files;
    QStringList folders{folder};
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext() && files.size() <= FewFiles) {
        const QString path = it.next();
        (it.fileInfo().isDir() ? folders : files) << path;
    }
    if (files.size() > FewFiles)
        return flushFileSystemOf(folder);
    for (const QString &file : files)
        if (const int error = flushOne(file, O_RDONLY, &::fdatasync))
            return error;
    // The deepest folders first: each one's list of names is on the disk before its parent's.
    for (auto path = folders.crbegin(); path != folders.crend(); ++path)
        if (const int error = flushOne(*path, O_RDONLY | O_DIRECTORY, &::fsync))
            return error;
    return 0;
}

int flushNames(const QString &folder)
{
    return flushOne(folder, O_RDONLY | O_DIRECTORY, &::fsync);
}

int removeThroughHiddenName(const QString &path, const QString &hiddenName)
{
    const QString hidden = QFileInfo(path).absolutePath() + QLatin1Char('/') + hiddenName;
    if (const int error = renameWith(QFile::encodeName(path), QFile::encodeName(hidden), 0))
        return error;
    removeEntry(hidden);
    return 0;
}

void sweepLeftovers(const QString &folder, const QString &prefix)
{
    sweepSetAside(folder); // a package being replaced goes back first
    const QStringList leftovers = QDir(folder).entryList(
        {prefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    for (const QString &leftover : leftovers)
        QDir(folder + QLatin1Char('/') + leftover).removeRecursively();
}

void setRenameForTesting(RenameCall call)
{
    testRename = call;
}

} // namespace platform
