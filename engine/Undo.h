#pragma once

#include "engine/InstallRecord.h"
#include "engine/Outcome.h"

#include <QString>

namespace engine {

// How an undo ended.
enum class UndoKind {
    Undone, // everything put back, the record removed
    Incomplete, // some files or folders could not be put back; the record is kept for another try
    NothingToUndo, // no installation is remembered
    RecordDamaged, // the newest record is damaged: set aside (when it could be), nothing else changed
    ChangedSince, // files the installation wrote were changed since: nothing changed
    AddedSince, // new files appeared in folders the installation created: nothing changed
    PathTaken, // a removed skin's place is taken by another folder or file: nothing changed
};

struct UndoResult
{
    UndoKind kind = UndoKind::NothingToUndo;
    QString message; // what the window tells the user: what was done, or why nothing was

    // Undone: Done; Incomplete: DoneWithRemarks; the others: Refused.
    Outcome outcome() const;
};

// Puts everything back as it was before the newest recorded installation, when nothing it
// wrote has been changed since, and removes its record. Nothing is thrown: every end is a kind.
UndoResult undoNewestInstallation();

// Removes the temporary files that writes cut short by a crash left in the folders the recorded
// installation writes (its own, or an undo's). Only when no other write can be under way there.
void removeUnfinishedWrites(const InstallRecord::Record &record);

} // namespace engine
