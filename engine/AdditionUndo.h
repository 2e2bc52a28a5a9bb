#pragma once

#include "engine/StepRecord.h"
#include "engine/Undo.h"

#include <QString>

namespace engine {

// Undoes the addition recorded in `folder` (read as `record`): the added package leaves the
// staging folder, and a package it replaced comes back from the Trash (its .trashinfo goes).
// Refused, with nothing changed, when the added package changed since (the changed entries
// named), the replaced one is gone from the Trash or changed, or its name is taken again.
UndoResult undoAddition(const QString &folder, const StepRecord::Record &record);

// After a crash: true when the recorded addition never took place or was cut short before the
// new package was in place; a replaced package already in the Trash is put back first (false
// when that fails). Its .trashinfo is left to the caller.
bool additionNeverTaken(const StepRecord::Record &record);

} // namespace engine
