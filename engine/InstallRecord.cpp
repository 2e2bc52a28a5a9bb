/*
 * Writes and reads the manifest of an installation's undo record. The manifest is a header line,
 * then skin, root and time lines, one line per folder and per file, and a closing "end <hash>"
 * line that seals everything before it. Paths are percent-encoded, so every field splits cleanly
 * on single spaces. manifestText and parseManifest are inverses, and the header chooses SHA-256 or
 * XXH3 for both the seal and each file's hash. readState and hashOfFile capture a path's state
 * before the change, so that FileState::sameAs can later tell whether it was touched.
 */
#include "engine/InstallRecord.h"

#include "platform/ContentSum.h"
#include "platform/NativeFiles.h"
#include "platform/SystemReason.h"

#include <QFile>

#include <utility>

namespace engine::InstallRecord {

QByteArray encoded(const QString &text)
{
    // Percent encoding leaves no space or line break inside a field; for example, "My Skin"
    // becomes "My%20Skin".
    return QFile::encodeName(text).toPercentEncoding();
}

namespace {

// encoded(), appended to `text`: an ASCII path (nearly all of them) straight from its
// characters, sparing the conversions and copies of thousands of paths in a record.
void appendEncoded(QByteArray &text, const QString &path)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    const qsizetype start = text.size();
    text.resize(start + 3 * path.size()); // the most an ASCII path can take
    char *out = text.data() + start;
    for (const QChar c : path) {
        const char16_t u = c.unicode();
        // At the first non-ASCII character, the partial output is discarded and the whole path
        // goes through encoded() instead.
        if (u >= 0x80) {
            text.truncate(start);
            text += encoded(path);
            return;
        }
        // The characters kept and the uppercase hex match QByteArray::toPercentEncoding's
        // defaults, so both paths write the same bytes for an ASCII path.
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' || u == '.'
            || u == '_' || u == '~') {
            *out++ = char(u);
        } else {
            *out++ = '%';
            *out++ = Hex[u >> 4];
            *out++ = Hex[u & 0xF];
        }
    }
    // This trims the unused reserve; for "a b", 5 of the 9 reserved bytes remain.
    text.truncate(out - text.constData());
}

} // namespace

QString decoded(const QByteArray &field)
{
    return QFile::decodeName(QByteArray::fromPercentEncoding(field));
}

QByteArray sealed(QByteArray text, platform::SumKind sums)
{
    // The last line vouches for all before it: a manifest cut short or altered is noticed.
    const QByteArray checksum = platform::ContentSum::hash(text, sums).toHex();
    // The hex is lowercase, which is the form isHash accepts when reading back.
    text += "end " + checksum + '\n';
    return text;
}

bool unsealed(const QByteArray &text, const QByteArray &header, QList<QByteArray> *lines, QString *reason,
              platform::SumKind sums)
{
    const qsizetype endAt = text.lastIndexOf("\nend ");
    // The header must be the first line, and the text must hold an end marker and end in a line
    // break; otherwise the record counts as cut short.
    if (!text.startsWith(header + '\n') || endAt < 0 || !text.endsWith('\n')) {
        *reason = QStringLiteral("запись оборвана");
        return false;
    }
    // The body keeps the line break before "end", exactly the bytes sealed hashed.
    const QByteArray body = text.left(endAt + 1);
    // mid skips the five characters "\nend ", and chopped drops the final line break, leaving just
    // the hex.
    if (text.mid(endAt + 5).chopped(1) != platform::ContentSum::hash(body, sums).toHex()) {
        *reason = QStringLiteral("контрольная сумма записи не сходится");
        return false;
    }
    *lines = body.split('\n').mid(1);
    lines->removeLast(); // after the last line break
    return true;
}

namespace {

// The first version's checksums are SHA-256; the second's XXH3.
const QByteArray HeaderSha256 = "Lumeno undo record 1";
const QByteArray Header = "Lumeno undo record 2";

// The written checksum of a file still being copied.
const QByteArray Pending = "-";

bool isHash(const QByteArray &hex, platform::SumKind sums)
{
    // Each digest byte takes two hex digits.
    if (hex.size() != 2 * platform::ContentSum::size(sums))
        return false;
    for (const char c : hex)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

QByteArray stateText(const FileEntry &entry)
{
    switch (entry.before.kind) {
    case FileState::Absent:
        return "absent";
    case FileState::File:
        // The mode is written in octal (0644 as "644"), followed by the encoded name under which
        // the old content was saved.
        return "file " + entry.before.hash.toHex() + ' ' + QByteArray::number(entry.before.mode, 8) + ' '
            + encoded(entry.saved);
    case FileState::Link:
        return "link " + entry.before.linkTarget.toPercentEncoding();
    case FileState::Folder:
        break;
    }
    return "folder";
}

bool parseState(const QList<QByteArray> &fields, platform::SumKind sums, FileEntry *entry)
{
    const QByteArray &kind = fields.value(0);
    if (kind == "absent" && fields.size() == 1) {
        entry->before.kind = FileState::Absent;
    } else if (kind == "folder" && fields.size() == 1) {
        entry->before.kind = FileState::Folder;
    } else if (kind == "link" && fields.size() == 2) {
        entry->before.kind = FileState::Link;
        entry->before.linkTarget = QByteArray::fromPercentEncoding(fields[1]);
    } else if (kind == "file" && fields.size() == 4 && isHash(fields[1], sums)) {
        bool ok = false;
        entry->before.kind = FileState::File;
        entry->before.hash = QByteArray::fromHex(fields[1]);
        entry->before.mode = fields[2].toUInt(&ok, 8);
        entry->saved = decoded(fields[3]);
        // The saved name must be a single non-empty entry name with no '/', and the mode must
        // parse as octal.
        return ok && !entry->saved.isEmpty() && !entry->saved.contains(QLatin1Char('/'));
    } else {
        return false;
    }
    return true;
}

bool parseLine(const QByteArray &line, Record *record)
{
    const QList<QByteArray> fields = line.split(' ');
    const QByteArray &kind = fields.value(0);
    if (kind == "skin" && fields.size() == 2) {
        record->skin = decoded(fields[1]);
    } else if (kind == "root" && fields.size() == 2) {
        record->root = decoded(fields[1]);
    } else if (kind == "time" && fields.size() == 2) {
        record->time = QDateTime::fromString(QString::fromLatin1(fields[1]), Qt::ISODate);
        return record->time.isValid();
    } else if (kind == "folder" && fields.size() == 3 && (fields[1] == "0" || fields[1] == "1")) {
        record->folders.append({decoded(fields[2]), fields[1] == "1"});
    } else if ((kind == "file" || kind == "cfg") && fields.size() >= 4
               && (isHash(fields[2], record->sums) || fields[2] == Pending)) {
        FileEntry entry;
        entry.path = decoded(fields[1]);
        entry.isConfig = kind == "cfg";
        // "-" marks a file whose copy had not finished, read back as an empty written hash.
        entry.written = fields[2] == Pending ? QByteArray() : QByteArray::fromHex(fields[2]);
        if (entry.path.isEmpty() || !parseState(fields.mid(3), record->sums, &entry))
            return false;
        record->files.append(std::move(entry));
    } else {
        // An unknown keyword or a wrong field count rejects the whole manifest.
        return false;
    }
    return true;
}

} // namespace

bool FileState::sameAs(const FileState &other) const
{
    // For a file only the content hash is compared, not the mode or the saved name; a folder or an
    // absence is the same by kind alone.
    if (kind != other.kind)
        return false;
    switch (kind) {
    case File:
        return hash == other.hash;
    case Link:
        return linkTarget == other.linkTarget;
    case Absent:
    case Folder:
        break;
    }
    return true;
}

QByteArray hashOfFile(const QString &path, platform::SumKind sums)
{
    QFile file(path);
    // An empty result means the file could not be opened or read; readState reports this as
    // unreadable.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    platform::ContentSum hash(sums);
    if (!hash.addData(&file))
        return {};
    return hash.result();
}

bool readState(const QString &path, FileState *state, QString *reason, platform::SumKind sums)
{
    *state = {};
    platform::EntryState entry;
    const int error = platform::readEntryState(path, &entry);
    if (error != 0) {
        *reason = entry.kind == platform::EntryState::Link ? QStringLiteral("не удалось прочитать ссылку")
                                                           : platform::systemReason(error);
        return false;
    }
    switch (entry.kind) {
    case platform::EntryState::Absent:
        return true;
    case platform::EntryState::Folder:
        state->kind = FileState::Folder;
        return true;
    case platform::EntryState::Link:
        state->kind = FileState::Link;
        state->linkTarget = entry.linkTarget;
        return true;
    case platform::EntryState::File:
        state->kind = FileState::File;
        state->mode = entry.mode;
        state->hash = hashOfFile(path, sums);
        if (state->hash.isEmpty()) {
            *reason = QStringLiteral("файл не читается");
            return false;
        }
        return true;
    case platform::EntryState::Other:
        break;
    }
    *reason = QStringLiteral("это не файл и не папка");
    return false;
}

QByteArray manifestText(const Record &record)
{
    // The header follows record.sums, so parseManifest later picks the same checksum kind.
    QByteArray text = (record.sums == platform::SumKind::Sha256 ? HeaderSha256 : Header) + '\n';
    // The reserve assumes about 256 bytes per line, four of them fixed.
    text.reserve(256 * (record.folders.size() + record.files.size() + 4)); // a line of a record is mostly a path
    text += "skin " + encoded(record.skin) + '\n';
    text += "root " + encoded(record.root) + '\n';
    // The time is written in UTC, so reading it back does not depend on the local zone.
    text += "time " + record.time.toUTC().toString(Qt::ISODate).toLatin1() + '\n';
    for (const FolderEntry &folder : record.folders)
        text += "folder " + QByteArray(folder.existed ? "1 " : "0 ") + encoded(folder.path) + '\n';
    for (const FileEntry &entry : record.files) {
        text += entry.isConfig ? "cfg " : "file ";
        // File lines can number in the thousands, so they take the faster ASCII encoder.
        appendEncoded(text, entry.path);
        text += ' ';
        text += entry.written.isEmpty() ? Pending : entry.written.toHex();
        text += ' ';
        text += stateText(entry);
        text += '\n';
    }
    return sealed(std::move(text), record.sums);
}

bool parseManifest(const QByteArray &text, Record *record, QString *reason)
{
    *record = {};
    QList<QByteArray> lines;
    // Any text that does not open with the SHA-256 header is checked as XXH3 against the other
    // header.
    record->sums = text.startsWith(HeaderSha256 + '\n') ? platform::SumKind::Sha256 : platform::SumKind::Xxh3;
    if (!unsealed(text, record->sums == platform::SumKind::Sha256 ? HeaderSha256 : Header, &lines, reason,
                  record->sums))
        return false;
    record->files.reserve(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!parseLine(lines[i], record)) {
            *reason = QStringLiteral("строка %1 записи не читается").arg(i + 2);
            return false;
        }
    }
    // Every line may parse and still leave no time line, and such a record is rejected.
    if (!record->time.isValid()) {
        *reason = QStringLiteral("в записи нет времени установки");
        return false;
    }
    return true;
}

} // namespace engine::InstallRecord
