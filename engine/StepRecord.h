#pragma once

#include "platform/NativeFiles.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// The undo record of a step other than an installation: adding a package to the staging folder,
// removing an installed skin to the Trash, or making a skin QIP's current one. It lies in the same store as the
// installations' records (engine/InstallRecordStore.h), numbered among them, and is written before the step's first
// change. Paths are native.
namespace engine::StepRecord {

enum class Kind { Removal, Switch, Addition };

struct Record
{
    Kind kind = Kind::Removal;
    QString skin; // the skin removed, the one made current, or the package as added
    QString root;
    QDateTime time;

    // Removal, and Addition
    QString path; // where the skin's folder stood; where the added package lies
    QString trashed; // where it (a package replaced) lies in the Trash, its place taken before it moves
    QString trashInfo; // its .trashinfo
    platform::EntryIdentity identity; // of the removed folder, taken before it moved
    QByteArray tree; // the added package's fingerprint (treeFingerprint); for a removal, only in
                     // records of older versions, in place of the identity

    // Addition replacing a package: the replaced package's fingerprint (it goes to `trashed`).
    QByteArray replacedTree;

    // Switch: current.cfg before and after. Its content before is saved as "before" in the record.
    QString config;
    bool existed = false;
    uint mode = 0;
    QByteArray before; // checksum of the content before
    QByteArray after; // checksum of what the switch writes
};

// A folder tree's entries, one line each (its path inside the folder, a tab, its kind, size and
// modification time or link target), sorted. Empty when the folder cannot be read.
QStringList treeListing(const QString &folder);

// The listing checksummed: what a move to the Trash and back keeps, and what any change to the
// tree alters. Empty when the folder cannot be read.
QByteArray treeFingerprint(const QString &folder);
QByteArray fingerprintOf(const QStringList &listing);

// Writes the record whole (with `saved`: current.cfg's content before a switch, the added
// package's treeListing for an addition). 0 with `folder`, else the system's error number.
int write(const Record &record, const QByteArray &saved, QString *folder);

// True when the manifest in `folder` is a record of this kind (not an installation's).
bool isStepRecord(const QString &folder);
// Reads the record; false with the reason when it is damaged.
bool read(const QString &folder, Record *record, QString *reason);
// A switch's saved current.cfg; false when it is missing or altered.
bool readSavedBefore(const QString &folder, const Record &record, QByteArray *bytes);
// An addition's saved listing of the package; false when it is missing or altered.
bool readSavedListing(const QString &folder, const Record &record, QStringList *listing);

} // namespace engine::StepRecord
