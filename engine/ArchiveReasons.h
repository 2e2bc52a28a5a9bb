#pragma once

#include <QString>

// Why the archive reader stopped, in the words of the messages of adding a skin. The reader
// (libarchive) gives an error number and an English text: a number of the system's (a missing
// file, no rights, a disk error) is said in Russian; an archive that is encrypted or packed by a
// method the reader lacks is recognised by the reader's text; anything else is damage, and the
// reader's text follows in parentheses, as the only detail there is.
namespace engine::ArchiveReasons {

// The message when the archive cannot be opened at all (`readerText` may be null).
QString unreadableMessage(const QString &source, int readerErrno, const char *readerText);

// The message when reading stops inside the archive.
QString damagedMessage(const QString &source, int readerErrno, const char *readerText);

} // namespace engine::ArchiveReasons
