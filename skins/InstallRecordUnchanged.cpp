// An installation that changed nothing keeps no record: its undo would put nothing back, and
// would stand in front of the installation that did change something.

#include "skins/InstallRecord.h"

#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>

namespace InstallRecord {

namespace {

bool folderAppeared(const FolderEntry &folder)
{
    return !folder.existed && (QFileInfo::exists(folder.path) || QFileInfo(folder.path).isSymLink());
}

// A file that cannot be read counts as changed: its record is kept.
bool fileChanged(const FileEntry &entry)
{
    FileState now;
    QString reason;
    return !readState(entry.path, &now, &reason) || !now.sameAs(entry.before);
}

} // namespace

bool discardIfUnchanged(const QString &folder)
{
    QByteArray manifest;
    Record record;
    QString reason;
    if (!platform::readFileContents(folder + QStringLiteral("/manifest"), &manifest)
        || !parseManifest(manifest, &record, &reason))
        return false;
    // Folders first: a new skin's folder answers at once, before any file is hashed.
    if (std::any_of(record.folders.cbegin(), record.folders.cend(), folderAppeared)
        || std::any_of(record.files.cbegin(), record.files.cend(), fileChanged))
        return false;
    // Out of the list in one step; a crash meanwhile leaves a hidden folder the next record removes.
    const QString hidden
        = QFileInfo(folder).absolutePath() + QStringLiteral("/.new-unchanged-") + QFileInfo(folder).fileName();
    if (::rename(QFile::encodeName(folder).constData(), QFile::encodeName(hidden).constData()) != 0)
        return false;
    QDir(hidden).removeRecursively();
    return true;
}

} // namespace InstallRecord
