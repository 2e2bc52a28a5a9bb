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

// Claims `size` bytes for the file before anything is written, so that a full disk or a
// file-size limit stops a write before the old content is touched. File systems without
// fallocate go on unprotected.
int claimSpace(int fd, off_t size);

// Writes all of `bytes` at the file's position.
int writeAll(int fd, QByteArrayView bytes);

// Whether a failure to create a file in a folder leaves the in-place write to try: the folder
// takes no new file (the user may not write it, or it lies on a read-only mount into which a
// writable file is bound), yet a file already there may still be writable.
bool folderRefusesNewFile(int error);

// Writes the regular file `name` in the folder open as `folder` (AT_FDCWD: `name` is a path) in
// place, never through a link: claims `size` bytes first, lets `fill` write from the start, cuts
// the file where `fill` stopped and, with `flush`, flushes it to the disk.
int writeInPlace(int folder, const char *name, off_t size, const std::function<int(int fd)> &fill, bool flush);

} // namespace platform::detail
