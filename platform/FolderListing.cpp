#include "platform/FolderListing.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace platform {

namespace {

bool isDotOrDotDot(const char *name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

void setType(int folder, const dirent &system, FolderEntry &entry)
{
    entry.isFolder = system.d_type == DT_DIR;
    entry.isLink = system.d_type == DT_LNK;
    struct stat st;
    if (system.d_type == DT_UNKNOWN && ::fstatat(folder, system.d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        entry.isFolder = S_ISDIR(st.st_mode);
        entry.isLink = S_ISLNK(st.st_mode);
    }
    if (entry.isLink)
        entry.isFolder = ::fstatat(folder, system.d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

bool isAscii(const QByteArray &bytes)
{
    for (const char c : bytes)
        if (uchar(c) >= 0x80)
            return false;
    return true;
}

bool sameNoCase(const QByteArray &entry, const QByteArray &encoded, const QString &name)
{
    if (entry.size() == encoded.size() && qstricmp(entry.constData(), encoded.constData()) == 0)
        return true;
    // Letters beyond ASCII compare without regard to case only as text.
    return !(isAscii(entry) && isAscii(encoded)) && QFile::decodeName(entry).compare(name, Qt::CaseInsensitive) == 0;
}

} // namespace

QList<FolderEntry> listFolder(const QString &nativePath)
{
    QList<FolderEntry> entries;
    DIR *dir = ::opendir(QFile::encodeName(nativePath).constData());
    if (!dir)
        return entries;
    while (const dirent *system = ::readdir(dir)) {
        if (isDotOrDotDot(system->d_name))
            continue;
        FolderEntry entry;
        entry.name = QByteArray(system->d_name);
        setType(::dirfd(dir), *system, entry);
        entries.append(std::move(entry));
    }
    ::closedir(dir);
    return entries;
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
