#pragma once

#include <QString>

namespace engine {

// At start: counts this copy of the program as running and, when no other copy runs (its work
// in progress would look the same), removes what work cut short by a crash left behind: the
// hidden folders of additions in the staging folder of `qipRoot` (none when it is empty), unfinished undo
// records, and the temporary files in the folders the newest recorded installation writes;
// that installation's record gets the checksums it was still waiting for. An addition, removal or
// switch whose record was written but which never took place is forgotten (an addition cut short
// after the package it replaced went to the Trash puts that package back first).
// Those are the only folders a crash can have left them in: every installation writes its
// record before its first change, and an undo works on the newest record and keeps it until
// it is done.
void clearUnfinishedWork(const QString &qipRoot);

} // namespace engine
