#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A folder's entries as one pass over it gives them, for searches that visit many folders and
// look at a few names in each: no stat per entry, as the file system tells each entry's type.
namespace platform {

struct FolderEntry
{
    QByteArray name; // as the file system holds it
    bool isFolder = false; // a folder, or a link that leads to one
    bool isLink = false;
};

// The entries of the folder `nativePath`, "." and ".." left out, in the order the file system
// gives them. Only a link (to learn where it leads) and an entry of a file system that tells no
// types cost a stat. Nothing when the folder cannot be read.
QList<FolderEntry> listFolder(const QString &nativePath);

// The entry of `entries` named `name` in any letter case, the exact spelling first; nothing
// when there is none.
const FolderEntry *entryNamed(const QList<FolderEntry> &entries, const QString &name);

} // namespace platform
