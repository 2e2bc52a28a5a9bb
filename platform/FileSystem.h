#pragma once

#include <QString>

namespace platform {

// Creates the last folder of a program path, never its missing parents. True on success;
// never raises.
bool createDir(const QString &path);

// True when a program path names a folder (or a link to one), found as every path is: a name
// missing as spelled is looked up without regard to letter case.
bool isFolder(const QString &path);

} // namespace platform
