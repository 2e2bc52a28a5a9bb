#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// Creates the last folder of a program path, never its missing parents. True on success;
// never raises.
bool createDir(const QString &path);

// A directory search over a program path ending in a mask ("...\\*.VX"): the names (no path)
// of the folders and plain files that match, without regard to letter case, in the order the
// file system yields them; hidden entries (a leading dot, or marked hidden or system by Wine)
// are skipped. An unreadable or missing folder yields nothing.
QStringList findEntries(const QString &maskPath);

// The shell's flat wildcard copy (or move, when `copy` is false): every regular file matching
// the mask in `fromMask` (a program path ending in a mask such as "*.*") into the folder `toFolder`,
// overwriting without asking, sub-folders neither copied nor entered. Each destination file is
// replaced whole; a link at a destination name is replaced, never written through. 0 when
// everything was done, non-zero when any of it failed.
int shellCopyFiles(const QString &fromMask, const QString &toFolder, bool copy);

} // namespace platform
