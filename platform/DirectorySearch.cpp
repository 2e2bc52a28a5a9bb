#include "platform/DirectorySearch.h"
#include "platform/WildcardMask.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace platform {

namespace {

// Folders and plain files count, links by what they point to; a dangling link, a link loop
// and anything else (pipes, sockets, devices) do not. Only links and file systems that give
// no entry type cost a stat.
bool isFolderOrFile(int folder, const dirent &entry)
{
    if (entry.d_type == DT_DIR || entry.d_type == DT_REG)
        return true;
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN)
        return false;
    struct stat st;
    return ::fstatat(folder, entry.d_name, &st, 0) == 0 && (S_ISDIR(st.st_mode) || S_ISREG(st.st_mode));
}

// Wine keeps the DOS attributes of a file in this attribute, as text such as "0x22". Once the
// file system says it keeps no such attributes, `asked` turns false and it is not asked again.
bool markedHiddenByWine(const QByteArray &path, bool &asked)
{
    constexpr unsigned long Hidden = 0x2, System = 0x4;
    if (!asked)
        return false;
    char value[256]; // room for Samba's longer form of the same attribute
    const ssize_t size = ::getxattr(path.constData(), "user.DOSATTRIB", value, sizeof value - 1);
    if (size < 0 && errno == ENOTSUP)
        asked = false;
    if (size <= 0)
        return false;
    value[size] = '\0';
    char *end = nullptr;
    const unsigned long attributes = std::strtoul(value, &end, 16); // takes the "0x" too
    return end != value && (attributes & (Hidden | System)) != 0;
}

} // namespace

QStringList findEntries(const QString &maskPath, UndecodableNames undecodable)
{
    const detail::MaskPath where = detail::splitMaskPath(maskPath);
    const detail::WildcardMask mask(where.mask);
    const QByteArray folder = QFile::encodeName(where.nativeFolder) + '/';
    QStringList names;
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return names;
    bool askAttributes = true;
    while (const dirent *entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.') // hidden, and "." and ".."
            continue;
        if (!mask.matches(entry->d_name) || !isFolderOrFile(::dirfd(dir), *entry)
            || markedHiddenByWine(folder + entry->d_name, askAttributes))
            continue;
        const QString name = QFile::decodeName(entry->d_name);
        if (undecodable == UndecodableNames::LeftOut && !detail::isAscii(entry->d_name)
            && QFile::encodeName(name) != entry->d_name)
            continue;
        names.append(name);
    }
    ::closedir(dir);
    return names;
}

} // namespace platform
