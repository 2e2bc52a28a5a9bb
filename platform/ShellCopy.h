#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace platform {

// The shell's flat wildcard copy (or move, when `copy` is false): every regular file matching
// the mask in `fromMask` (a program path ending in a mask such as "*.*") into the folder `toFolder`,
// overwriting without asking, sub-folders neither copied nor entered. Each destination file is
// replaced whole; a link at a destination name is replaced, never written through. The files
// are not flushed to the disk one by one (a skin is thousands of files): across a crash the
// file system's own care for files replaced by renaming decides. 0 when
// everything was done, non-zero when any of it failed.
// - Links to files count as files: their content is copied (a moved link is copied, then removed).
// - A file of the same name in another letter case is overwritten, as on Windows.
// - Only the content is kept; a new file gets the usual mode (0666 less the umask).
// - A failed file keeps its old destination and leaves no temporary file; the other files are
//   still done and the files done before stay.
// - Where the destination folder takes no new file but a file there may be written, that file
//   is written in place (never through a link), its space claimed first.
// - Several files are copied at once on a machine with several cores; the call returns when
//   all are done. Source names differing only in letter case are written one after another,
//   in the folder's order, so the last one's content is the one kept.
// - A missing source or destination folder is a failure: the destination is not created.
// - A mask that matches no file in the source folder is a failure too: nothing was installed,
//   and the caller says so rather than reporting success.
// The non-zero result is the system's error number of the first failure in the folder's order
// (ENOENT when nothing matched).
int shellCopyFiles(const QString &fromMask, const QString &toFolder, bool copy);

// One file the flat copy writes: its name in the destination folder, and the native paths of
// the source files written to it, in the copy's order (the last one's content is kept).
struct PlannedCopy
{
    QString target;
    QStringList sources;
};
// What shellCopyFiles(fromMask, folder, true) would write into a folder holding the entries
// `destinationNames` by then, by the same rules of matching and of letter case. Empty when
// the source folder cannot be read.
QList<PlannedCopy> planShellCopy(const QString &fromMask, const QStringList &destinationNames);

namespace detail {
struct CopyJobs;
}

// A copy planned ahead: planShellCopy's list, with what copyPlannedFiles needs to write exactly
// those files later without listing and matching the folders again (a skin is thousands of
// names), and so that what a caller recorded of the plan is what gets written.
struct ShellCopyPlan
{
    QList<PlannedCopy> files;
    std::shared_ptr<const detail::CopyJobs> jobs;
};
ShellCopyPlan planFlatCopy(const QString &fromMask, const QStringList &destinationNames);

// Copies the files of `plan` into the folder `toFolder` as shellCopyFiles(fromMask, toFolder,
// true) does, with the same result. `checksums` gets, for each of the plan's files in its order,
// the checksum of its content (ContentSum's XXH3) made from the bytes as they were written, so
// the source is read once; empty where the file could not be written.
int copyPlannedFiles(const ShellCopyPlan &plan, const QString &toFolder, QList<QByteArray> *checksums);

} // namespace platform
