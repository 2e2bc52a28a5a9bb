#pragma once

#include "engine/StepRecord.h"
#include "engine/Undo.h"

#include <QString>

namespace engine {

// Undoes the addition, removal or switch whose record lies in `folder`, the newest (an addition:
// engine/AdditionUndo.h): a removed skin comes
// back from the Trash (its .trashinfo goes), current.cfg gets back what it held. Refused, with
// nothing changed, when the skin's place is taken, the trashed folder is gone or changed, or
// current.cfg was changed since.
UndoResult undoStep(const QString &folder);

// The refusal of the undo of `record`'s step: «Последнее действие (…) отменить нельзя: `why`».
UndoResult refusedStep(UndoKind kind, const StepRecord::Record &record, const QString &why);

// After a crash: forgets the step recorded in `folder` when it never took place (the skin's
// folder still in its place and nothing at the place taken for it in the Trash, whose
// .trashinfo goes too; current.cfg as it was before the switch; the added package not in place,
// engine/AdditionUndo.h). True when it was forgotten.
bool dropStepNeverTaken(const QString &folder);

} // namespace engine
