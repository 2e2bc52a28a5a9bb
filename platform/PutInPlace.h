#pragma once

#include <QString>

// Putting a finished entry (a file or a folder written under a hidden name beside its place, on
// the same file system) into place by renaming it, on every file system. Where the system's
// rename flags are refused (ntfs-3g, vfat, NFS and CIFS answer RENAME_NOREPLACE and
// RENAME_EXCHANGE with EINVAL), each step falls back to plain renames that never lose what stood
// at the name. Every rename into place belongs here.
// Each returns 0 or the system's error number (errno).
namespace platform {

// Renames `from` to `to` unless something stands at `to` (EEXIST then, nothing changed). Without
// the flag: a file is linked to its new name and unlinked from the old, which never replaces; a
// folder is renamed once `to` is found free.
int putInPlace(const QString &from, const QString &to);

// Puts `from` in the place of the existing `to` and removes what stood there. Where the file
// system exchanges two names, in one step. Elsewhere the old entry is moved aside into a hidden
// folder beside `to` (".lumeno-aside-…"), the new one moved in, and only then is the old one
// removed; when the new one cannot be moved in, the old one goes back to `to` before the error
// is returned, and `from` stays as it was.
int putInPlaceOver(const QString &from, const QString &to);

// After a crash in the middle of putInPlaceOver: an old entry set aside whose place is still
// free goes back to it; the rest of the hidden folders it leaves in `folder` is removed.
void sweepSetAside(const QString &folder);

// The rename every step above calls, renameat2's signature; tests put one in its place that
// refuses the flags or fails a given step. nullptr restores the system's.
using RenameCall = int (*)(int fromFolder, const char *from, int toFolder, const char *to, unsigned flags);
void setRenameForTesting(RenameCall call);

} // namespace platform
