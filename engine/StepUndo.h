#pragma once

#include "engine/Undo.h"

#include <QString>

namespace engine {

// Undoes the removal or switch whose record lies in `folder`, the newest: a removed skin comes
// back from the Trash (its .trashinfo goes), current.cfg gets back what it held. Refused, with
// nothing changed, when the skin's place is taken, the trashed folder is gone or changed, or
// current.cfg was changed since.
UndoResult undoStep(const QString &folder);

} // namespace engine
