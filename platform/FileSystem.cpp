#include "platform/FileSystem.h"
#include "platform/Paths.h"

#include <QFile>

#include <sys/stat.h>

namespace platform {

bool createDir(const QString &path)
{
    const QString folder = nativePath(path);
    if (folder.isEmpty())
        return false;
    // One level only: a missing parent makes mkdir fail, as it should.
    return ::mkdir(QFile::encodeName(folder).constData(), 0777) == 0;
}

bool isFolder(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(nativePath(path)).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace platform
