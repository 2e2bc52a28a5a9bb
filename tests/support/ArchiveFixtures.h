#pragma once

// Archives made on the spot for the tests of adding a skin: any entry name (raw bytes, or text
// written in a chosen code page), any entry kind, any format libarchive writes.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <archive.h>
#include <archive_entry.h>
#include <locale.h>

namespace archiveFixtures {

struct Entry
{
    enum Kind { File, Folder, Symlink, Hardlink, Fifo };
    QByteArray name; // as the archive stores it (see Archive::options for code pages)
    QByteArray data = "data";
    Kind kind = File;
    QByteArray target = {}; // links only
    bool encrypted = false; // rar 4 only: the file marked as encrypted (its data stays as given)
};

inline Entry file(QByteArray name, QByteArray data = "data")
{
    return {std::move(name), std::move(data)};
}
inline Entry folder(QByteArray name)
{
    return {std::move(name), {}, Entry::Folder};
}
inline Entry softLink(QByteArray name, QByteArray target)
{
    return {std::move(name), {}, Entry::Symlink, std::move(target)};
}
inline Entry hardLink(QByteArray name, QByteArray target)
{
    return {std::move(name), {}, Entry::Hardlink, std::move(target)};
}
inline Entry pipe(QByteArray name)
{
    return {std::move(name), {}, Entry::Fifo};
}
inline Entry encryptedFile(QByteArray name, QByteArray data = "data")
{
    return {std::move(name), std::move(data), Entry::File, {}, true};
}

struct Archive
{
    const char *format = "zip"; // a libarchive format name (zip, 7zip, pax, ustar, gnutar), or rar4
    const char *filter = "none"; // none, gzip, bzip2, xz, zstd
    const char *options = nullptr; // e.g. "zip:hdrcharset=CP866": UTF-8 names written in CP866
    QList<Entry> entries;
};

inline quint32 crc32(QByteArrayView bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A RAR 4 archive of stored files and folders, written by hand (no free tool writes the format).
// Names are stored as given, without the Unicode flag: the DOS code page, as WinRAR writes them.
inline bool writeRar4(const QString &path, const QList<Entry> &entries)
{
    const auto le = [](QByteArray &out, quint64 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.append(char((value >> (8 * i)) & 0xFF));
    };
    const auto block = [&](QByteArray body) { // body starts at HEAD_TYPE
        QByteArray out;
        le(out, crc32(body) & 0xFFFF, 2);
        return out + body;
    };
    QByteArray rar("Rar!\x1a\x07\x00", 7);
    QByteArray main;
    main.append(char(0x73));
    le(main, 0, 2);
    le(main, 13, 2);
    le(main, 0, 6);
    rar += block(main);
    for (const Entry &e : entries) {
        const bool isFolder = e.kind == Entry::Folder;
        const QByteArray data = isFolder ? QByteArray() : e.data;
        QByteArray head;
        head.append(char(0x74));
        le(head, 0x8000 | (isFolder ? 0x00E0 : 0) | (e.encrypted ? 0x0004 : 0), 2);
        le(head, 32 + e.name.size(), 2);
        le(head, data.size(), 4); // packed
        le(head, data.size(), 4); // unpacked
        head.append(char(2)); // made on Windows
        le(head, crc32(data), 4);
        le(head, 0x5B8D6000, 4); // a DOS time
        head.append(char(20)); // version needed
        head.append(char(0x30)); // stored
        le(head, e.name.size(), 2);
        le(head, isFolder ? 0x10 : 0x20, 4);
        head += e.name;
        rar += block(head) + data;
    }
    QByteArray end;
    end.append(char(0x7B));
    le(end, 0x4000, 2);
    le(end, 7, 2);
    rar += block(end);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(rar) == rar.size();
}

// Writes the archive `contents` describes to `path` with UTF-8 names (converted where the options say). False on
// failure.
inline bool writeArchive(const QString &path, const Archive &contents)
{
    if (qstrcmp(contents.format, "rar4") == 0)
        return writeRar4(path, contents.entries);
    locale_t utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
    locale_t previous = ::uselocale(utf8);
    struct archive *a = archive_write_new();
    bool ok = archive_write_set_format_by_name(a, contents.format) == ARCHIVE_OK
        && (qstrcmp(contents.filter, "none") == 0 || archive_write_add_filter_by_name(a, contents.filter) == ARCHIVE_OK)
        && (!contents.options || archive_write_set_options(a, contents.options) == ARCHIVE_OK)
        && archive_write_open_filename(a, QFile::encodeName(path).constData()) == ARCHIVE_OK;
    for (const Entry &e : contents.entries) {
        if (!ok)
            break;
        archive_entry *entry = archive_entry_new();
        archive_entry_copy_pathname(entry, e.name.constData());
        archive_entry_set_mtime(entry, 1700000000, 0);
        switch (e.kind) {
        case Entry::File:
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_perm(entry, 0644);
            archive_entry_set_size(entry, e.data.size());
            break;
        case Entry::Folder:
            archive_entry_set_filetype(entry, AE_IFDIR);
            archive_entry_set_perm(entry, 0755);
            break;
        case Entry::Symlink:
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_copy_symlink(entry, e.target.constData());
            break;
        case Entry::Hardlink:
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_copy_hardlink(entry, e.target.constData());
            archive_entry_set_size(entry, 0);
            break;
        case Entry::Fifo:
            archive_entry_set_filetype(entry, AE_IFIFO);
            break;
        }
        ok = archive_write_header(a, entry) >= ARCHIVE_WARN;
        if (ok && e.kind == Entry::File && !e.data.isEmpty())
            ok = archive_write_data(a, e.data.constData(), size_t(e.data.size())) == e.data.size();
        archive_entry_free(entry);
    }
    ok = archive_write_close(a) == ARCHIVE_OK && ok;
    archive_write_free(a);
    ::uselocale(previous);
    ::freelocale(utf8);
    return ok;
}

} // namespace archiveFixtures
