#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// A directory search over a program path ending in a mask ("...\\*.VX"): the names (no path)
// of the folders and plain files that match, without regard to letter case, in the order the
// file system yields them; hidden entries (a leading dot, or marked hidden or system by Wine)
// are skipped. An unreadable or missing folder yields nothing.
// - A name whose bytes are not valid in the file system's encoding (UTF-8), such as one
//   unpacked as is from a Windows archive, is decoded with replacement characters, so its text
//   names no file; with `undecodable` LeftOut such names are skipped.
enum class UndecodableNames { Decoded, LeftOut };
QStringList findEntries(const QString &maskPath, UndecodableNames undecodable = UndecodableNames::Decoded);

} // namespace platform
