#pragma once

#include <QString>

// Building a folder under a hidden name beside its place, flushing it to the disk, putting it
// into place by renaming it on every file system, and sweeping what a crash left of this: the one
// way the program brings whole folders into place (packages, undo records) and takes them away.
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

// A folder made under a hidden name in `parent` (`prefix`, which starts with a dot, and six
// random letters and digits), to be built there and put into place once whole. It is removed,
// with everything in it, when the object goes, unless it was kept.
class HiddenFolder
{
public:
    HiddenFolder(const QString &parent, const QString &prefix);
    ~HiddenFolder();
    HiddenFolder(const HiddenFolder &) = delete;
    HiddenFolder &operator=(const HiddenFolder &) = delete;

    // 0, or why the folder could not be made (its path is empty then).
    int error() const { return m_error; }
    const QString &path() const { return m_path; }
    // From now on the folder stays; returns its path.
    QString keep();

private:
    QString m_path;
    int m_error = 0;
};

// Puts everything in `folder` on the disk (its files, and the lists of names of its sub-folders
// and its own), so that the folder, renamed into place afterwards, arrives whole or not at all.
// 0, or the system's error number.
int flushToDisk(const QString &folder);
// Puts `folder`'s own list of names on the disk: an entry just renamed into it stays there.
int flushNames(const QString &folder);

// Takes `path` (a file or a folder) out of its folder's list in one step, by renaming it to
// `hiddenName` beside it, then removes it with everything in it. When the rename fails nothing
// is removed and its error is returned.
int removeThroughHiddenName(const QString &path, const QString &hiddenName);

// After a crash: sweepSetAside(folder), then removes the hidden folders named `prefix`… in
// `folder` (never a link). Only while no other work on that folder can be under way.
void sweepLeftovers(const QString &folder, const QString &prefix);

// The rename every step above calls, renameat2's signature; tests put one in its place that
// refuses the flags or fails a given step. nullptr restores the system's.
using RenameCall = int (*)(int fromFolder, const char *from, int toFolder, const char *to, unsigned flags);
void setRenameForTesting(RenameCall call);

} // namespace platform
