#pragma once

#include <QString>

namespace engine {

// The flat wildcard copy installation runs four times: every file matching `sourceMask`
// ("<folder>\*.*") into the folder `destination`, overwriting without asking, sub-folders left
// out; with `copy` false the files are moved. 0 when everything was copied, non-zero otherwise
// (a missing source or destination folder, a mask matching no file, a file that could not be
// written). Nothing is shown or raised.
int CopyFiles(const QString &sourceMask, const QString &destination, bool copy);

} // namespace engine
