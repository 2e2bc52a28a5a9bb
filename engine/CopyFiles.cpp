/*
 * Passes the installation's flat wildcard copy straight to the platform shell copy and returns its
 * status.
 */
#include "engine/CopyFiles.h"

#include "platform/ShellCopy.h"

namespace engine {

int CopyFiles(const QString &sourceMask, const QString &destination, bool copy)
{
    return platform::shellCopyFiles(sourceMask, destination, copy);
}

} // namespace engine
