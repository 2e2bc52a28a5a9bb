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
};

inline Entry file(QByteArray name, QByteArray data = "data") { return {std::move(name), std::move(data)}; }
inline Entry folder(QByteArray name) { return {std::move(name), {}, Entry::Folder}; }
inline Entry softLink(QByteArray name, QByteArray target) { return {std::move(name), {}, Entry::Symlink, std::move(target)}; }
inline Entry hardLink(QByteArray name, QByteArray target) { return {std::move(name), {}, Entry::Hardlink, std::move(target)}; }
inline Entry pipe(QByteArray name) { return {std::move(name), {}, Entry::Fifo}; }

struct Archive
{
    const char *format = "zip";     // a libarchive format name: zip, 7zip, pax, ustar, gnutar
    const char *filter = "none";    // none, gzip, bzip2, xz, zstd
    const char *options = nullptr;  // e.g. "zip:hdrcharset=CP866": UTF-8 names written in CP866
    QList<Entry> entries;
};

// Writes `archive` to `path` with UTF-8 names (converted where the options say). False on failure.
inline bool writeArchive(const QString &path, const Archive &spec)
{
    locale_t utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
    locale_t previous = ::uselocale(utf8);
    struct archive *a = archive_write_new();
    bool ok = archive_write_set_format_by_name(a, spec.format) == ARCHIVE_OK
        && (qstrcmp(spec.filter, "none") == 0 || archive_write_add_filter_by_name(a, spec.filter) == ARCHIVE_OK)
        && (!spec.options || archive_write_set_options(a, spec.options) == ARCHIVE_OK)
        && archive_write_open_filename(a, QFile::encodeName(path).constData()) == ARCHIVE_OK;
    for (const Entry &e : spec.entries) {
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
