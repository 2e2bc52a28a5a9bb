#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The record an installation leaves in the per-user data folder before it writes anything, so
// that it can be undone: the folders it creates, and for every file it writes what stood there
// before (with a saved copy of a replaced file) and the checksum of what it writes. Paths are
// native; checksums are SHA-256.
namespace InstallRecord {

// What stands at one path.
struct FileState
{
    enum Kind { Absent, File, Link, Folder };
    Kind kind = Absent;
    QByteArray hash; // File: checksum of the content
    uint mode = 0; // File: permission bits (not compared)
    QByteArray linkTarget; // Link: where it points

    bool sameAs(const FileState &other) const;
};

// Reads what stands at `path` (a file's content is hashed). False, with the reason, when it
// cannot be read, or when it is something the program never writes over (a device, a pipe).
bool readState(const QString &path, FileState *state, QString *reason);

// The checksum of a file's content, or an empty array when it cannot be read.
QByteArray hashOfFile(const QString &path);

struct FileEntry
{
    QString path;
    bool isConfig = false; // QIP's current.cfg rather than a file of the skin
    FileState before;
    QString saved; // the saved copy's name in the record, for a replaced file
    QByteArray written; // checksum of what the installation writes there
};

struct FolderEntry
{
    QString path;
    bool existed = false;
};

struct Record
{
    QString skin;
    QString root;
    QDateTime time;
    QList<FolderEntry> folders; // in the order the installation creates them
    QList<FileEntry> files;
};

// What an installation is about to write: each target and where its content comes from.
struct PlannedWrite
{
    QString target;
    QString source; // a file whose content is copied there...
    QByteArray content; // ...or these bytes, when `source` is empty
    bool isConfig = false;
};

struct Plan
{
    QString skin;
    QString root;
    QStringList folders; // native paths, in the order they are created
    QList<PlannedWrite> writes;
};

// The folder holding the records: <per-user data folder>/undo. Empty when there is none.
QString storeFolder();
// How many records are kept; older ones are removed when a new one is written.
constexpr int KeptRecords = 10;

// Writes the record of `plan` whole, or nothing: it appears under its final name only once
// complete and on disk. False when it could not be written; else `folder`, when given, names it.
bool write(const Plan &plan, QString *folder = nullptr);

// Removes the record in `folder` when everything it covers still stands as it stood before the
// installation: no folder made, no file changed. True when it was removed.
bool discardIfUnchanged(const QString &folder);

// The kept records' folders, oldest first.
QStringList recordFolders();

// Reads the record in `folder`. False with the reason when it is damaged (cut short, a
// checksum that does not match, a saved copy missing or altered).
bool read(const QString &folder, Record *record, QString *reason);
// Reads only the record's manifest, without checking the saved copies against it.
bool readManifest(const QString &folder, Record *record, QString *reason);

// Removes a record: it leaves the list in one step, then is deleted.
void removeRecord(const QString &folder);

// Removes what a crash left in the store: records not finished, or not finished being removed.
// Only while no other copy of the program runs (see platform/RunningCopies.h).
void removeUnfinishedRecords();

// Moves a damaged record out of the list into the store's "damaged" folder, where the user can
// look at it; returns where it went, or an empty text when it could not be moved.
QString setAside(const QString &folder);

// The text of the manifest for `record` and back; used by write() and read().
QByteArray manifestText(const Record &record);
bool parseManifest(const QByteArray &text, Record *record, QString *reason);

} // namespace InstallRecord
