#include "skins/CopyFiles.h"

#include "platform/FileSystem.h"

int CopyFiles(const QString &sourceMask, const QString &destination, bool copy)
{
    return platform::shellCopyFiles(sourceMask, destination, copy);
}
