/*
 * Forwards to the platform shell copy and returns its result unchanged.
 */
#include "skins/CopyFiles.h"

#include "platform/ShellCopy.h"

int CopyFiles(const QString &sourceMask, const QString &destination, bool copy)
{
    return platform::shellCopyFiles(sourceMask, destination, copy);
}
