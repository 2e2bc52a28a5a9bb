#include "platform/DirectorySearch.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"

#include <QFile>

#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace platform {

namespace detail {

MaskPath splitMaskPath(const QString &maskPath)
{
    const qsizetype cut = std::max(maskPath.lastIndexOf(QLatin1Char('\\')), maskPath.lastIndexOf(QLatin1Char('/')));
    // The folder keeps its separator, so that "C:\" and "/" stay roots.
    const QString folder = nativePath(maskPath.left(cut + 1));
    return {folder.isEmpty() ? QStringLiteral(".") : folder, maskPath.mid(cut + 1)};
}

namespace {

// `mask` is case-folded already; the name is folded as it is compared.
bool wildcardMatch(QStringView mask, QStringView name)
{
    qsizetype m = 0, n = 0;
    qsizetype starAt = -1, resumeAt = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == QLatin1Char('*')) {
            starAt = m++;
            resumeAt = n;
        } else if (m < mask.size() && (mask[m] == QLatin1Char('?') || mask[m] == name[n].toCaseFolded())) {
            ++m;
            ++n;
        } else if (starAt >= 0) {
            m = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == QLatin1Char('*'))
        ++m;
    return m == mask.size();
}

} // namespace

WildcardMask::WildcardMask(const QString &mask)
    : m_folded(mask.toCaseFolded())
{
    m_anyExtension = m_folded.endsWith(QStringLiteral(".*"));
    if (m_anyExtension)
        m_foldedWithoutAnyExtension = m_folded.chopped(2);
}

bool WildcardMask::matches(const QString &name) const
{
    return wildcardMatch(m_folded, name) || (m_anyExtension && wildcardMatch(m_foldedWithoutAnyExtension, name));
}

} // namespace detail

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

// Wine keeps the DOS attributes of a file in this attribute, as text such as "0x22".
bool markedHiddenByWine(const QByteArray &path)
{
    constexpr unsigned long Hidden = 0x2, System = 0x4;
    char value[256]; // room for Samba's longer form of the same attribute
    const ssize_t size = ::getxattr(path.constData(), "user.DOSATTRIB", value, sizeof value - 1);
    if (size <= 0)
        return false;
    value[size] = '\0';
    char *end = nullptr;
    const unsigned long attributes = std::strtoul(value, &end, 16); // takes the "0x" too
    return end != value && (attributes & (Hidden | System)) != 0;
}

} // namespace

QStringList findEntries(const QString &maskPath)
{
    const detail::MaskPath where = detail::splitMaskPath(maskPath);
    const detail::WildcardMask mask(where.mask);
    const QByteArray folder = QFile::encodeName(where.nativeFolder) + '/';
    QStringList names;
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return names;
    while (const dirent *entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.') // hidden, and "." and ".."
            continue;
        const QString name = QFile::decodeName(entry->d_name);
        if (mask.matches(name) && isFolderOrFile(::dirfd(dir), *entry) && !markedHiddenByWine(folder + entry->d_name))
            names.append(name);
    }
    ::closedir(dir);
    return names;
}

} // namespace platform
