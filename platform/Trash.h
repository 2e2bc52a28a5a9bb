#pragma once

#include <QDateTime>
#include <QString>

// The desktop's Trash (the freedesktop.org trash): a folder moved there shows in the file
// manager's Trash with its .trashinfo and can be restored from it. A folder in the home's file
// system goes to $XDG_DATA_HOME/Trash; one on another file system to that file system's own
// trash at its top ($topdir/.Trash/$uid when the administrator made .Trash, else
// $topdir/.Trash-$uid), so that it is renamed, never copied.
namespace platform {

struct TrashedEntry
{
    QString trashedPath; // where the entry now lies (…/files/NAME)
    QString infoPath; // its .trashinfo (…/info/NAME.trashinfo)
};

// Moves the file or folder at the native path `path` to the Trash: the .trashinfo first (its
// name taken with O_EXCL), then one rename. 0 with `entry` filled, else the system's error
// number, with nothing left behind.
int moveToTrash(const QString &path, TrashedEntry *entry);

// The same in two halves, so that a caller can write down where the entry will lie before it
// moves: reserveInTrash writes the .trashinfo and fills `entry`; putInTrash renames `path` to
// it, or removes the .trashinfo again when it cannot. Each returns 0 or the system's error number.
int reserveInTrash(const QString &path, TrashedEntry *entry);
int putInTrash(const QString &path, const TrashedEntry &entry);

// The text of a .trashinfo for `path`, deleted at `when` (local time): Path percent-encoded,
// relative to `topFolder` when that is not empty.
QByteArray trashInfoText(const QString &path, const QString &topFolder, const QDateTime &when);

} // namespace platform
