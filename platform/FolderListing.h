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
    bool holdsNoFolder = false; // a folder known to hold none (FolderLinkCounts)
};

class FolderLinkCounts;

// The entries of the folder `nativePath`, "." and ".." left out, in the order the file system
// gives them. Only a link (to learn where it leads) and an entry of a file system that tells no
// types cost a stat; with `counts`, each folder too, to tell whether it holds none. Nothing when
// the folder cannot be read.
QList<FolderEntry> listFolder(const QString &nativePath, const FolderLinkCounts *counts = nullptr);

// Tells that a folder holds no folder from its link count alone (one stat, no reading), on the
// file systems where that count is 2 plus the number of its subfolders: ext2/3/4, xfs and tmpfs.
// Elsewhere (btrfs, FAT, NTFS, FUSE, overlays) and on another file system mounted inside the
// tree it never tells.
class FolderLinkCounts
{
public:
    explicit FolderLinkCounts(const QString &treePath);

private:
    friend QList<FolderEntry> listFolder(const QString &, const FolderLinkCounts *);
    quint64 m_device = 0;
    bool m_counted = false;
};

// The entry of `entries` named `name` in any letter case, the exact spelling first; nothing
// when there is none.
const FolderEntry *entryNamed(const QList<FolderEntry> &entries, const QString &name);

} // namespace platform
