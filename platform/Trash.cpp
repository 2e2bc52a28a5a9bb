/*
 * Puts files and folders in the freedesktop.org trash using POSIX calls. chooseTrash picks the
 * home trash when the path shares its device, otherwise a per-user trash at the top of the path's
 * file system. prepareTrash makes and checks that trash's folders, and writeInfo claims a free
 * name by creating the .trashinfo exclusively. reserveInTrash runs these steps in that order and
 * fills the entry. putInTrash must come after it: it renames the path into files/ and removes the
 * .trashinfo again when that fails.
 */
#include "platform/Trash.h"

#include "platform/PutInPlace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The device a path lies on, or -1.
dev_t deviceOf(const QString &path)
{
    struct stat st
    {
    };
    // lstat, so a link is judged by where it lies, not its target; dev_t(-1) marks a failure and
    // leaves lstat's errno for the caller.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_dev : dev_t(-1);
}

// The highest folder above `path` still on its file system: where its own trash lies.
QString topFolderOf(const QString &path)
{
    const dev_t device = deviceOf(path);
    QString top = QFileInfo(path).absolutePath();
    // Climbs while the device stays the same and stops at / (its own parent) or below a mount
    // point. For /mnt/usb/a/f with /mnt/usb mounted, top goes /mnt/usb/a, then /mnt/usb.
    for (QString parent = QFileInfo(top).absolutePath(); parent != top && deviceOf(parent) == device;
         parent = QFileInfo(top).absolutePath())
        top = parent;
    return top;
}

int makePrivateFolder(const QString &path)
{
    // An existing entry counts as made here; prepareTrash's lstat check then rejects one that is
    // no folder of this user.
    if (::mkdir(QFile::encodeName(path).constData(), 0700) == 0 || errno == EEXIST)
        return 0;
    return errno;
}

// Makes `trash` with its files/ and info/ (owner only); a link, a file or another user's folder in
// their place fails.
int prepareTrash(const QString &trash)
{
    for (const QString &folder : {trash, trash + QStringLiteral("/files"), trash + QStringLiteral("/info")}) {
        if (const int error = makePrivateFolder(folder))
            return error;
        struct stat st
        {
        };
        // lstat does not follow a link put in the folder's place, so such a link fails the S_ISDIR
        // test with ENOTDIR.
        if (::lstat(QFile::encodeName(folder).constData(), &st) != 0)
            return errno;
        if (!S_ISDIR(st.st_mode))
            return ENOTDIR;
        // Someone else's folder in the place of ours could read what we trash.
        if (st.st_uid != ::getuid())
            return EPERM;
    }
    return 0;
}

// $topdir/.Trash/$uid, used only when .Trash is a real folder with the sticky bit.
QString sharedTopTrash(const QString &top)
{
    struct stat st
    {
    };
    const QString shared = top + QStringLiteral("/.Trash");
    if (::lstat(QFile::encodeName(shared).constData(), &st) != 0 || !S_ISDIR(st.st_mode) || !(st.st_mode & S_ISVTX))
        return QString();
    return shared + QLatin1Char('/') + QString::number(::getuid());
}

struct TrashPlace
{
    QString trash;
    QString top; // the file system's top, when the trash is the partition's own
};

int chooseTrash(const QString &path, TrashPlace *place)
{
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // The home trash is used only on the path's own device, so the later move is a rename; top
    // stays empty there, making Path= absolute.
    if (!dataHome.isEmpty() && QDir().mkpath(dataHome) && deviceOf(dataHome) == deviceOf(path)) {
        place->trash = dataHome + QStringLiteral("/Trash");
        return prepareTrash(place->trash);
    }
    place->top = topFolderOf(path);
    place->trash = sharedTopTrash(place->top);
    // A shared .Trash whose per-user folder cannot be prepared is passed over silently for
    // .Trash-$uid.
    if (!place->trash.isEmpty() && prepareTrash(place->trash) == 0)
        return 0;
    place->trash = place->top + QStringLiteral("/.Trash-") + QString::number(::getuid());
    return prepareTrash(place->trash);
}

bool exists(const QString &path)
{
    struct stat st
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// Takes a name free in files/ and in info/ by creating its .trashinfo exclusively; writes it.
int writeInfo(const QString &trash, const QString &name, const QByteArray &text, QString *taken)
{
    // Tries NAME, NAME.2, NAME.3 and so on up to 9999, skipping names taken in files/ or, by
    // EEXIST, in info/; EEXIST when none is free.
    for (int number = 1; number < 10000; ++number) {
        const QString candidate = number == 1 ? name : name + QStringLiteral(".%1").arg(number);
        if (exists(trash + QStringLiteral("/files/") + candidate))
            continue;
        const QString info = trash + QStringLiteral("/info/") + candidate + QStringLiteral(".trashinfo");
        const int fd = ::open(QFile::encodeName(info).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return errno;
        const bool written = ::write(fd, text.constData(), size_t(text.size())) == text.size();
        // A short write may leave errno unset, hence EIO; a failed write or close unlinks the
        // partial .trashinfo so no name stays claimed.
        const int error = written ? 0 : (errno != 0 ? errno : EIO);
        if (::close(fd) != 0 || error != 0) {
            ::unlink(QFile::encodeName(info).constData());
            return error != 0 ? error : EIO;
        }
        *taken = candidate;
        return 0;
    }
    return EEXIST;
}

} // namespace

QByteArray trashInfoText(const QString &path, const QString &topFolder, const QDateTime &when)
{
    QString shown = path;
    if (!topFolder.isEmpty())
        shown = QDir(topFolder).relativeFilePath(path);
    // Every byte of the encoded name except '/' that is not unreserved gets percent-encoded; the
    // date carries no zone, being local time.
    return "[Trash Info]\nPath=" + QFile::encodeName(shown).toPercentEncoding("/")
        + "\nDeletionDate=" + when.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1() + '\n';
}

int reserveInTrash(const QString &path, TrashedEntry *entry)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // A path that cannot be lstat'ed fails here with that errno, before any trash folder is made.
    if (deviceOf(absolute) == dev_t(-1))
        return errno;
    TrashPlace place;
    if (const int error = chooseTrash(absolute, &place))
        return error;
    QString name;
    const QByteArray info = trashInfoText(absolute, place.top, QDateTime::currentDateTime());
    if (const int error = writeInfo(place.trash, QFileInfo(absolute).fileName(), info, &name))
        return error;
    entry->trashedPath = place.trash + QStringLiteral("/files/") + name;
    entry->infoPath = place.trash + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo");
    return 0;
}

int putInTrash(const QString &path, const TrashedEntry &entry)
{
    const int error = putInPlace(QFileInfo(path).absoluteFilePath(), entry.trashedPath);
    // Without the rename the reserved .trashinfo would describe nothing, so it is removed and the
    // trash is left as before.
    if (error != 0)
        ::unlink(QFile::encodeName(entry.infoPath).constData());
    return error;
}

int moveToTrash(const QString &path, TrashedEntry *entry)
{
    if (const int error = reserveInTrash(path, entry))
        return error;
    return putInTrash(path, *entry);
}

} // namespace platform
