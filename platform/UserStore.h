#pragma once

#include <QString>

// The per-user copies of files in the program folder: what Windows does for a program whose
// folder the user cannot write (a system-wide install), so that it behaves like a portable one.
namespace platform {

// The per-user folder that stands in for an unwritable program folder
// ($XDG_DATA_HOME/<application name>/).
QString userStoreFolder();
// Where to read a file of the program folder: its per-user copy once one exists, else itself.
QString pathForReading(const QString &nativeFile);
// Where to write a file of the program folder: the file itself while the program folder is
// writable; otherwise its per-user copy, made on the first write from the file when it exists.
QString pathForWriting(const QString &nativeFile);

} // namespace platform
