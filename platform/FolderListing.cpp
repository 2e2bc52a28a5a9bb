/*
 * Lists a folder in one pass of getdents64 and finds names among the entries. listFolder takes
 * each entry's type from the directory record and stats only for unknown types and links. With a
 * FolderLinkCounts built for the tree, it also stats each folder to mark one whose link count
 * shows it holds no subfolders. entryNamed then searches the list, preferring the exact bytes to a
 * case-insensitive match.
 */
#include "platform/FolderListing.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace platform {

namespace {

bool isDotOrDotDot(const char *name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// The type comes from the directory record; only DT_UNKNOWN costs a non-following fstatat. A link
// is then followed with a second fstatat, so isFolder tells whether it leads to a folder; a
// dangling link stays not a folder.
void setType(int folder, unsigned char type, const char *name, FolderEntry &entry)
{
    entry.isFolder = type == DT_DIR;
    entry.isLink = type == DT_LNK;
    struct stat st;
    if (type == DT_UNKNOWN && ::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        entry.isFolder = S_ISDIR(st.st_mode);
        entry.isLink = S_ISLNK(st.st_mode);
    }
    if (entry.isLink)
        entry.isFolder = ::fstatat(folder, name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

bool isAscii(const QByteArray &bytes)
{
    for (const char c : bytes)
        if (uchar(c) >= 0x80)
            return false;
    return true;
}

// Equal-length names are first compared byte by byte without case. Only when either name holds a
// byte of 0x80 or above are both compared as decoded text. Two pure-ASCII names that failed the
// first test could not match as text either.
bool sameNoCase(const QByteArray &entry, const QByteArray &encoded, const QString &name)
{
    if (entry.size() == encoded.size() && qstricmp(entry.constData(), encoded.constData()) == 0)
        return true;
    // Letters beyond ASCII compare without regard to case only as text.
    return !(isAscii(entry) && isAscii(encoded)) && QFile::decodeName(entry).compare(name, Qt::CaseInsensitive) == 0;
}

} // namespace

QList<FolderEntry> listFolder(const QString &nativePath, const FolderLinkCounts *counts)
{
    const bool counted = counts && counts->m_counted;
    QList<FolderEntry> entries;
    // Read with getdents64 straight away: opendir would also stat the folder.
    const int folder = ::open(QFile::encodeName(nativePath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return entries;
    alignas(dirent64) char buffer[32768];
    ssize_t size;
    // Stops at 0 (end of folder) or -1 (error); an error partway returns the entries read so far.
    while ((size = ::getdents64(folder, buffer, sizeof buffer)) > 0) {
        for (ssize_t at = 0; at < size;) {
            const auto *system = reinterpret_cast<const dirent64 *>(buffer + at);
            // Records vary in length, and d_reclen steps from one record to the next within the
            // bytes filled.
            at += system->d_reclen;
            if (isDotOrDotDot(system->d_name))
                continue;
            FolderEntry entry;
            entry.name = QByteArray(system->d_name);
            setType(folder, system->d_type, system->d_name, entry);
            struct stat st;
            // This stat follows links and counts only folders on the tree's own device. A count of
            // exactly 2 is "." plus the parent's entry, so there is no subfolder.
            entry.holdsNoFolder = counted && entry.isFolder && ::fstatat(folder, system->d_name, &st, 0) == 0
                && st.st_dev == counts->m_device && st.st_nlink == 2;
            entries.append(std::move(entry));
        }
    }
    ::close(folder);
    return entries;
}

FolderLinkCounts::FolderLinkCounts(const QString &treePath)
{
    const QByteArray path = QFile::encodeName(treePath);
    struct statfs system;
    struct stat st;
    if (::statfs(path.constData(), &system) != 0 || ::stat(path.constData(), &st) != 0)
        return;
    m_counted = system.f_type == EXT4_SUPER_MAGIC || system.f_type == XFS_SUPER_MAGIC
        || system.f_type == TMPFS_MAGIC; // EXT4_SUPER_MAGIC is ext2's and ext3's too
    m_device = st.st_dev;
}

const FolderEntry *entryNamed(const QList<FolderEntry> &entries, const QString &name)
{
    const QByteArray encoded = QFile::encodeName(name);
    const FolderEntry *anyCase = nullptr;
    for (const FolderEntry &entry : entries) {
        if (entry.name == encoded)
            return &entry;
        if (!anyCase && sameNoCase(entry.name, encoded, name))
            anyCase = &entry;
    }
    return anyCase;
}

} // namespace platform
