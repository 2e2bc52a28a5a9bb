#pragma once

#include "engine/InstallPlan.h"
#include "engine/InstallRecord.h"

#include <QString>
#include <QStringList>
#include <functional>

// Where the undo records lie, and how one is written, read, set aside and removed.
namespace engine::InstallRecord {

// The folder holding the records: <per-user data folder>/undo. Empty when there is none.
QString storeFolder();
// How many records (steps of every kind) are kept; older ones are removed when a new one is written.
constexpr int KeptRecords = 20;

// Writes a record of any kind whole, or nothing: `fill` writes its files into the hidden folder
// it is given (0, or the system's error number); the folder is then flushed and given the next
// number. 0 with `folder` (when given) naming it, else the system's error number.
int writeRecord(const std::function<int(const QString &folder)> &fill, QString *folder = nullptr);

// Writes the record of `plan` whole, or nothing: it appears under its final name only once
// complete and on disk. What stood before is all in it; the checksums of the files copied are
// still pending (finishRecord adds them once they are copied). 0, with `folder` (when given)
// naming it and `written` (when given) holding what it says; else the system's error number
// (EIO where a file to be saved could not be read or saved).
int write(const InstallPlan &plan, QString *folder = nullptr, Record *written = nullptr);

// At the end of an installation, its record `record` (as write() gave it) in `folder`: removed
// when everything it covers still stands as it stood before (no folder made, no file changed),
// else given the checksums of the files it copied, in the order of the plan's writes (an empty
// one leaves its file pending). 0, or the system's error number (EIO when the record cannot be
// rewritten).
int finishRecord(const QString &folder, Record record, const QList<QByteArray> &written);

// After a crash cut an installation short: every file still pending in its record `record`
// (read from `folder`) that no longer stands as before gets the checksum of what stands there
// now (the installation put each file in place whole). Only while no other copy of the program
// runs. 0, or EIO when the record cannot be rewritten.
int completeFromDisk(const QString &folder, Record record);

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

} // namespace engine::InstallRecord
