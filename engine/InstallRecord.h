#pragma once

#include "platform/ContentSum.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The record an installation leaves in the per-user data folder before it writes anything, so
// that it can be undone: the folders it creates, and for every file it writes what stood there
// before (with a saved copy of a replaced file) and the checksum of what it writes. Paths are
// native; checksums are XXH3 (SHA-256 in records written before; see platform/ContentSum.h).
namespace engine::InstallRecord {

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

// Reads what stands at `path` (a file's content is hashed as `sums` says). False, with the
// reason, when it cannot be read, or when it is something the program never writes over (a
// device, a pipe).
bool readState(const QString &path, FileState *state, QString *reason, platform::SumKind sums);

// The checksum of a file's content, or an empty array when it cannot be read.
QByteArray hashOfFile(const QString &path, platform::SumKind sums);

struct FileEntry
{
    QString path;
    bool isConfig = false; // QIP's current.cfg rather than a file of the skin
    FileState before;
    QString saved; // the saved copy's name in the record, for a replaced file
    // Checksum of what the installation writes there. Empty while the installation runs: it is
    // made as the files are copied and added when they are (see InstallRecordStore.h).
    QByteArray written;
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
    platform::SumKind sums = platform::SumKind::Xxh3; // what its checksums are made with
    QList<FolderEntry> folders; // in the order the installation creates them
    QList<FileEntry> files;
};

// A path or name as a manifest field (percent-encoded file-system bytes), and back.
QByteArray encoded(const QString &text);
QString decoded(const QByteArray &field);
// A manifest's text with its closing checksum line; and its lines after `header`, without that
// line, when the checksum matches (else false with the reason).
QByteArray sealed(QByteArray text, platform::SumKind sums = platform::SumKind::Sha256);
bool unsealed(const QByteArray &text, const QByteArray &header, QList<QByteArray> *lines, QString *reason,
              platform::SumKind sums = platform::SumKind::Sha256);

// The text of the manifest for `record` and back; used by write() and read(). A record is
// always written with XXH3; one written before with SHA-256 (the first version of the manifest)
// is read as it is.
QByteArray manifestText(const Record &record);
bool parseManifest(const QByteArray &text, Record *record, QString *reason);

} // namespace engine::InstallRecord
