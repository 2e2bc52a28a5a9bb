#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <functional>
#include <sys/types.h>

// The low-level steps shared by the whole-file writes (SafeFile) and the flat copy (ShellCopy).
// Each returns 0 or the system's error number.
namespace platform::detail {

// Creates a new file with a name nobody uses, ".replace-…", in the folder open as `folder` (or,
// with AT_FDCWD, in the folder `prefix` ends in, "…/"); never opens an existing file or link.
// The descriptor, or -1 with errno set; the name (with `prefix`) in `name`.
int createTemporary(int folder, const QByteArray &prefix, QByteArray *name);

// Whether `name` (without its folder) has the shape of the names createTemporary and
// createTemporaryLink give: ".replace-" and 13 lower-case letters and digits, nothing else.
bool isTemporaryName(QByteArrayView name);

// Makes a link to `linkTarget` under a new ".replace-…" name, as createTemporary does.
int createTemporaryLink(int folder, const QByteArray &prefix, const QByteArray &linkTarget, QByteArray *name);

// A new file that takes another's place only once it is complete. Where the file system can
// (O_TMPFILE), it has no name at all while it is written, so a crash in the middle leaves
// nothing behind; it gets a ".replace-…" name only for the moment of the rename. Elsewhere
// (FUSE file systems such as ntfs-3g, older kernels) it is a ".replace-…" file from the start,
// which a crash can leave behind for the program's sweep to find.
struct NewFile
{
    int fd = -1;
    QByteArray name; // with `prefix`; empty while the file has no name
};

// Opens `file` in the folder open as `folder` (or, with AT_FDCWD, the folder `prefix` ends in).
// 0, or the system's error number.
int openNewFile(int folder, const QByteArray &prefix, NewFile *file);

// Puts the complete file at `target` (relative to `folder`, like the name), replacing what
// stands there, and closes it. On failure the file is closed and its name removed, the target
// untouched. 0, or the system's error number.
int putNewFileInPlace(int folder, const QByteArray &prefix, NewFile *file, const QByteArray &target);

// Closes a file that will not be used and removes its name, when it has one.
void discardNewFile(int folder, NewFile *file);

// Claims `size` bytes for the file before anything is written, so that a full disk or a
// file-size limit stops a write before the old content is touched. File systems without
// fallocate go on unprotected.
int claimSpace(int fd, off_t size);

// Writes all of `bytes` at the file's position, or at `offset` when it is not negative (the
// position then stays where it was).
int writeAll(int fd, QByteArrayView bytes, qint64 offset = -1);

// Whether a failure to create a file in a folder leaves the in-place write to try: the folder
// takes no new file (the user may not write it, or it lies on a read-only mount into which a
// writable file is bound), yet a file already there may still be writable.
bool folderRefusesNewFile(int error);

// Writes the regular file `name` in the folder open as `folder` (AT_FDCWD: `name` is a path) in
// place, never through a link: claims `size` bytes first, lets `fill` write from the start, cuts
// the file where `fill` stopped and, with `flush`, flushes it to the disk.
int writeInPlace(int folder, const char *name, off_t size, const std::function<int(int fd)> &fill, bool flush);

} // namespace platform::detail
