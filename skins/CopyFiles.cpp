#include "skins/CopyFiles.h"

#include "platform/FileSystem.h"

// The texts arrive as private copies: the caller's strings are never touched.
int CopyFiles(QString sourceMask, QString destination, bool copy)
{
    return platform::shellCopyFiles(sourceMask, destination, copy);
}
