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

// Puts a link to `linkTarget` at `nativePath` in one step, replacing what stands there (a link
// standing there is replaced, never followed). False with the system's reason when it fails.
bool replaceWithLink(const QString &nativePath, const QByteArray &linkTarget, QString *reason = nullptr);

// Removes from the folder what writes of this program cut short by a crash left there: the
// temporary files and links it names ".replace-" and 13 lower-case letters and digits. Nothing
// else, not even a file whose name merely starts so. A write running at that moment in the
// folder would lose its file: call it only when no other write can be under way there.
// Returns how many were removed.
int removeUnfinishedWrites(const QString &nativeFolder);

// Reads the regular file at `nativePath` whole into `bytes`. A folder, a device or a pipe is
// refused rather than read (a pipe could block for ever). Returns false with the system's
// reason in `reason` when it fails.
bool readFileContents(const QString &nativePath, QByteArray *bytes, QString *reason = nullptr);

// Reads at most `limit` bytes from the start of the regular file at `nativePath` into `bytes`,
// and gives the file's whole size in `size`; refuses what readFileContents refuses.
bool readFileStart(const QString &nativePath, qint64 limit, QByteArray *bytes, qint64 *size, QString *reason = nullptr);

} // namespace platform
