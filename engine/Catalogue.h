#pragma once

#include <QString>
#include <QStringList>

namespace engine {

// The skin packages in the staging folder of `qipRoot`: the mask "*.VX", any letter case,
// folders and plain files alike, hidden entries skipped, in the order the search yields them;
// names that could leave the skin folder, and names not valid in the file system's encoding,
// are left out. Empty for a missing or unreadable folder.
QStringList usableSkinPackages(const QString &qipRoot);

} // namespace engine
