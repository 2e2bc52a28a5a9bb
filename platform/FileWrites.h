#pragma once

#include <QByteArray>
#include <QByteArrayView>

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

} // namespace platform::detail
