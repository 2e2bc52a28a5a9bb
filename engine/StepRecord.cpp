/*
 * Writes and reads the undo record of one step. The record is a sealed manifest of "key value"
 * lines, plus a saved file: for an addition, the new tree's listing; for a switch, the
 * configuration as it was before. A tree fingerprint is the SHA-256 of a sorted listing, so
 * comparing it later tells whether the tree has changed. write fills a temporary folder through a
 * callback given to InstallRecord::writeRecord; read parses the manifest back line by line and
 * refuses any line it does not know.
 */
#include "engine/StepRecord.h"

#include "engine/InstallRecord.h"
#include "engine/InstallRecordStore.h"
#include "platform/Checksum.h"
#include "platform/NativeFiles.h"
#include "platform/SafeFile.h"

#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

#include <cerrno>

namespace engine::StepRecord {

namespace {

using InstallRecord::decoded;
using InstallRecord::encoded;

// The manifest's first line: isStepRecord tests for it and unsealed is given it, so changing it
// makes every existing record unreadable as a step.
const QByteArray Header = "Lumeno undo step 1";
// In the order of Kind.
const QByteArray KindNames[] = {"removal", "switch", "addition"};
// It starts with a slash because it is joined to the folder by plain concatenation.
const QString ListingFile = QStringLiteral("/listing");

bool hasTree(Kind kind)
{
    // Removal and Addition concern a package's folder tree; Switch concerns the configuration
    // file, which is why manifestText writes the else branch for it.
    return kind == Kind::Removal || kind == Kind::Addition;
}

QByteArray manifestText(const Record &record)
{
    QByteArray text = Header + '\n';
    text += "kind " + KindNames[int(record.kind)] + '\n';
    text += "skin " + encoded(record.skin) + '\n';
    text += "root " + encoded(record.root) + '\n';
    // The time is written as UTC in ISO form, which the time line of parseLine reads back with the
    // same format.
    text += "time " + record.time.toUTC().toString(Qt::ISODate).toLatin1() + '\n';
    if (hasTree(record.kind)) {
        text += "path " + encoded(record.path) + '\n';
        // An inode of 0 means no identity, so none is written; parseIdentity in turn refuses 0.
        if (record.identity.inode != 0)
            text += "identity " + QByteArray::number(record.identity.device) + ' '
                + QByteArray::number(record.identity.inode) + ' ' + QByteArray::number(record.identity.bornNs) + '\n';
        if (!record.tree.isEmpty())
            text += "tree " + record.tree.toHex() + '\n';
        if (!record.trashed.isEmpty())
            text += "trashed " + encoded(record.trashed) + ' ' + encoded(record.trashInfo) + '\n';
        if (!record.replacedTree.isEmpty())
            text += "replaced " + record.replacedTree.toHex() + '\n';
    } else {
        text += "config " + encoded(record.config) + '\n';
        // The mode is written in octal (0644 as "644") and read back with base 8.
        text += (record.existed ? "before " + record.before.toHex() + ' ' + QByteArray::number(record.mode, 8)
                                : QByteArray("before absent"))
            + '\n';
        text += "after " + record.after.toHex() + '\n';
    }
    return InstallRecord::sealed(text);
}

// The caller has checked for exactly four fields. folder is always set true, since an identity is
// only written beside a tree's path.
bool parseIdentity(const QList<QByteArray> &fields, platform::EntryIdentity *identity)
{
    bool device = false, inode = false, born = false;
    identity->device = fields[1].toULongLong(&device);
    identity->inode = fields[2].toULongLong(&inode);
    identity->bornNs = fields[3].toLongLong(&born);
    identity->folder = true;
    return device && inode && born && identity->inode != 0;
}

// Returns false for an unknown key, an unknown kind, or a known key with the wrong number of
// fields or unparsable numbers; read then fails and names the line.
bool parseLine(const QList<QByteArray> &fields, Record *record)
{
    const QByteArray &key = fields.value(0);
    const QByteArray value = fields.value(1);
    if (key == "kind") {
        // An unknown kind name is not found, and the line fails.
        const auto *kind = std::find(std::begin(KindNames), std::end(KindNames), value);
        record->kind = Kind(kind - std::begin(KindNames));
        return kind != std::end(KindNames);
    }
    if (key == "skin")
        record->skin = decoded(value);
    else if (key == "root")
        record->root = decoded(value);
    else if (key == "time")
        record->time = QDateTime::fromString(QString::fromLatin1(value), Qt::ISODate);
    else if (key == "path")
        record->path = decoded(value);
    else if (key == "tree")
        record->tree = QByteArray::fromHex(value);
    else if (key == "identity" && fields.size() == 4)
        return parseIdentity(fields, &record->identity);
    else if (key == "replaced")
        record->replacedTree = QByteArray::fromHex(value);
    else if (key == "trashed" && fields.size() == 3) {
        record->trashed = decoded(value);
        record->trashInfo = decoded(fields[2]);
    } else if (key == "config")
        record->config = decoded(value);
    else if (key == "before" && value == "absent")
        record->existed = false;
    else if (key == "before" && fields.size() == 3) {
        // A mode that is not octal fails the line; the before bytes are not checked here.
        bool ok = false;
        record->existed = true;
        record->before = QByteArray::fromHex(value);
        record->mode = fields[2].toUInt(&ok, 8);
        return ok;
    } else if (key == "after")
        record->after = QByteArray::fromHex(value);
    else
        return false;
    return true;
}

bool readText(const QString &folder, QByteArray *text)
{
    return platform::readFileContents(folder + QStringLiteral("/manifest"), text);
}

} // namespace

QStringList treeListing(const QString &folder)
{
    // A missing folder, a file or a symlinked folder gives an empty listing.
    if (!QFileInfo(folder).isDir() || QFileInfo(folder).isSymLink())
        return {};
    QStringList lines;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // The path keeps its leading slash. A 120-byte file a.bmp lists as "/a.bmp", a tab, "F 120
        // " and its mtime in ms; a folder always shows size 0; a link shows "L " and its target.
        lines << it.filePath().mid(folder.size()) + QLatin1Char('\t')
                + (info.isSymLink() ? QStringLiteral("L ") + info.symLinkTarget()
                                    : QStringLiteral("%1 %2 %3")
                                          .arg(info.isDir() ? 'D' : 'F')
                                          .arg(info.isDir() ? 0 : info.size())
                                          .arg(info.lastModified().toMSecsSinceEpoch()));
    }
    // Sorting makes the listing, and so the fingerprint, independent of the iterator's order.
    lines.sort();
    return lines;
}

QByteArray fingerprintOf(const QStringList &listing)
{
    // This is the same newline join writeRecord saves, so readSavedListing can split the file and
    // reach this same hash.
    return platform::Sha256::hash(listing.join(QLatin1Char('\n')).toUtf8());
}

QByteArray treeFingerprint(const QString &folder)
{
    // Returns empty bytes for a non-folder, unlike an empty folder, which gives the SHA-256 of
    // empty input.
    if (!QFileInfo(folder).isDir() || QFileInfo(folder).isSymLink())
        return {};
    return fingerprintOf(treeListing(folder));
}

namespace {

// A file of the record's folder, written once while that folder is still hidden: the store
// flushes the folder's files and names to the disk before it shows the folder, so each file
// needs no flush and no rename of its own.
int writeWhole(const QString &path, const QByteArray &bytes)
{
    platform::OpenFile file = platform::OpenFile::forWriting(path);
    // Gives the write's result, or the error from opening when the file cannot be opened.
    return file.isOpen() ? file.writeAt(bytes, 0) : file.error();
}

} // namespace

int write(const Record &record, const QByteArray &saved, QString *folder)
{
    return InstallRecord::writeRecord(
        [&](const QString &temporary) {
            // A switch from an existing file saves the old bytes as /before, and an addition saves
            // the listing. A switch from an absent file, and a removal, write the manifest alone.
            if ((record.kind == Kind::Switch && record.existed) || record.kind == Kind::Addition) {
                const QString name = record.kind == Kind::Switch ? QStringLiteral("/before") : ListingFile;
                if (const int error = writeWhole(temporary + name, saved))
                    return error;
            }
            // The manifest is written last, so a failed earlier write leaves no manifest to read.
            return writeWhole(temporary + QStringLiteral("/manifest"), manifestText(record));
        },
        folder);
}

bool isStepRecord(const QString &folder)
{
    QByteArray text;
    // The newline is required, so a longer first line that merely begins with the header does not
    // match.
    return readText(folder, &text) && text.startsWith(Header + '\n');
}

bool read(const QString &folder, Record *record, QString *reason)
{
    *record = {};
    QByteArray text;
    if (!readText(folder, &text)) {
        *reason = QStringLiteral("в записи нет её описания (manifest)");
        return false;
    }
    QList<QByteArray> lines;
    if (!InstallRecord::unsealed(text, Header, &lines, reason))
        return false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!parseLine(lines[i].split(' '), record)) {
            *reason = QStringLiteral("строка %1 записи не читается").arg(i + 2);
            return false;
        }
    }
    // Only time and skin are required; every other field may be absent.
    if (!record->time.isValid() || record->skin.isEmpty()) {
        *reason = QStringLiteral("в записи нет времени или имени скина");
        return false;
    }
    return true;
}

bool readSavedBefore(const QString &folder, const Record &record, QByteArray *bytes)
{
    // The saved bytes must hash to the recorded before, so a changed or damaged file is refused.
    return platform::readFileContents(folder + QStringLiteral("/before"), bytes)
        && platform::Sha256::hash(*bytes) == record.before;
}

bool readSavedListing(const QString &folder, const Record &record, QStringList *listing)
{
    QByteArray bytes;
    if (!platform::readFileContents(folder + ListingFile, &bytes))
        return false;
    *listing = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    return fingerprintOf(*listing) == record.tree;
}

} // namespace engine::StepRecord
