#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Replaces the file at `nativePath` with `bytes`, whole or not at all: the bytes go to a
// temporary file beside it, which is renamed over it; a link standing at that name is
// replaced, its target untouched. Where the folder cannot be written but the file can, the
// file is written in place. Returns false (and leaves no temporary file) when it fails,
// with the reason in `reason`.
bool replaceFileContents(const QString &nativePath, const QByteArray &bytes, QString *reason = nullptr);

// Reads the regular file at `nativePath` whole into `bytes`. A folder, a device or a pipe is
// refused rather than read (a pipe could block for ever). Returns false with the system's
// reason in `reason` when it fails.
bool readFileContents(const QString &nativePath, QByteArray *bytes, QString *reason = nullptr);

// Reads at most `limit` bytes from the start of the regular file at `nativePath` into `bytes`,
// and gives the file's whole size in `size`; refuses what readFileContents refuses.
bool readFileStart(const QString &nativePath, qint64 limit, QByteArray *bytes, qint64 *size, QString *reason = nullptr);

} // namespace platform
