#pragma once

#include "platform/NativeFiles.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The undo record of a step other than an installation: removing an installed skin to the Trash,
// or making a skin QIP's current one. It lies in the same store as the installations' records
// (engine/InstallRecordStore.h), numbered among them, and is written before the step's first
// change. Paths are native.
namespace engine::StepRecord {

enum class Kind { Removal, Switch };

struct Record
{
    Kind kind = Kind::Removal;
    QString skin; // the skin removed, or the one made current
    QString root;
    QDateTime time;

    // Removal
    QString path; // where the skin's folder stood
    QString trashed; // where it lies in the Trash (its place is taken before it moves)
    QString trashInfo; // its .trashinfo
    platform::EntryIdentity identity; // of the folder, taken before it moved
    QByteArray tree; // records of older versions: the folder tree's fingerprint instead

    // Switch: current.cfg before and after. Its content before is saved as "before" in the record.
    QString config;
    bool existed = false;
    uint mode = 0;
    QByteArray before; // checksum of the content before
    QByteArray after; // checksum of what the switch writes
};

// A folder tree's names, kinds, sizes, modification times and link targets, checksummed: what
// a move to the Trash and back keeps, and what any change to the tree alters. Empty when the
// folder cannot be read.
QByteArray treeFingerprint(const QString &folder);

// Writes the record whole (with `savedBefore`, current.cfg's content before a switch). 0 with
// `folder`, else the system's error number.
int write(const Record &record, const QByteArray &savedBefore, QString *folder);

// True when the manifest in `folder` is a record of this kind (not an installation's).
bool isStepRecord(const QString &folder);
// Reads the record; false with the reason when it is damaged.
bool read(const QString &folder, Record *record, QString *reason);
// A switch's saved current.cfg; false when it is missing or altered.
bool readSavedBefore(const QString &folder, const Record &record, QByteArray *bytes);

} // namespace engine::StepRecord
