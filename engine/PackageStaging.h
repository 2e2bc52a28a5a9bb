#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace engine {

// Bringing a skin package into the staging folder from outside (an archive, or a folder the
// user dropped): everything is first written into a hidden temporary folder beside the
// packages and renamed into place at the end, so a failure, a cancel or a crash never leaves
// half a package. All paths here are native.

// What stops an archive from filling the disk: an archive bomb ends with a message.
struct StagingLimits
{
    qint64 totalBytes = qint64(1) << 30; // all files together
    int entries = 20000; // files and folders
    qint64 ratio = 1000; // unpacked bytes per packed byte, for one entry
    qint64 ratioFloor = qint64(1) << 20; // an entry is judged by its ratio beyond this size
};

// Bytes done and the whole; returns false to cancel.
using StagingProgress = std::function<bool(qint64 done, qint64 total)>;

// Raised when the progress callback cancels. The temporary folder is gone by then.
struct StagingCancelled
{
};

// A package written into its temporary folder, waiting to be put in place.
struct StagedPackage
{
    QString temporaryFolder; // hidden, directly inside the staging folder
    QString contentFolder; // what becomes the package: the temporary folder or its one sub-folder
    QString packageName; // ends in ".VX" in some letter case
    QStringList skipped; // entries left out, each with the reason, in the user's words
};

// Unpacks an archive (zip, rar, 7z, tar and its compressed forms) into a temporary folder
// inside `stagingFolder`. The package is named after the archive's single top folder when all
// entries share one, else after the archive's base name, ".VX" appended when missing. Links,
// hard links and device entries are skipped and listed. Throws, with a message for the user,
// engine::Refusal (a limit passed, nothing to add) or platform::Error (a damaged or cut-short
// archive, a write that failed), or StagingCancelled; nothing is left behind then.
StagedPackage unpackArchive(const QString &archiveFile, const QString &stagingFolder, const StagingLimits &limits = {},
                            const StagingProgress &progress = {});

// Copies a package folder (files and sub-folders; links and special files skipped and listed)
// into a temporary folder inside `stagingFolder`, under the same limits.
StagedPackage copyPackageFolder(const QString &folder, const QString &stagingFolder, const StagingLimits &limits = {},
                                const StagingProgress &progress = {});

// The name of the package in `stagingFolder` that `name` would land on, in any letter case
// (the program finds package files without regard to case); empty when there is none.
QString existingPackage(const QString &stagingFolder, const QString &name);

// "Name (2).VX", "Name (3).VX", ...: the first that names no entry of `stagingFolder`.
QString freePackageName(const QString &stagingFolder, const QString &name);

// `base` with ".VX" appended unless it ends with it in some letter case.
QString withPackageExtension(const QString &base);

// Puts a staged package in place as `stagingFolder`/`name` and returns the name it took. With
// `replacing` (an existing package, as spelled on disk), that package is exchanged for the new
// one, then removed; the new one takes its spelling. Never replaces anything else, and on a file
// system without the rename flags (a Windows partition) too the old package is back in its place
// whenever this fails. Throws platform::Error; the staged package is discarded either way.
QString placePackage(const StagedPackage &staged, const QString &stagingFolder, const QString &name,
                     const QString &replacing = {});

// Removes a staged package that will not be put in place.
void discardStaged(const StagedPackage &staged);

// The name with which the hidden folders additions work in begin; removeUnfinishedStaging
// removes them.
QString stagingTemporaryPrefix();

// Removes the temporary folders an interrupted run left in `stagingFolder`, and puts back a
// package it was replacing (or removes it when the new one is in place).
void removeUnfinishedStaging(const QString &stagingFolder);

} // namespace engine
