#include "engine/PackageStaging.h"

#include "engine/ArchiveNames.h"
#include "engine/ArchiveReasons.h"
#include "engine/Outcome.h"
#include "platform/Error.h"
#include "platform/NativeFiles.h"
#include "platform/PutInPlace.h"
#include "platform/SystemReason.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <archive.h>
#include <archive_entry.h>
#include <cerrno>
#include <locale.h>
#include <memory>
#include <optional>

namespace engine {

using platform::systemReason;

namespace {

// Hidden (a leading dot), so neither the catalogue nor the user's file manager lists it.
const QString TemporaryPrefix = QStringLiteral(".lumeno-staging-");
// The archive is read in blocks of this size; it also bounds how far the packed size of one
// entry can be misjudged, which the ratio check allows for.
constexpr size_t ReadBlock = 16 * 1024;

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

QString sizeText(qint64 bytes)
{
    if (bytes >= (qint64(1) << 30) && bytes % (qint64(1) << 30) == 0)
        return QString::number(bytes >> 30) + QStringLiteral(" ГБ");
    if (bytes >= (qint64(1) << 20))
        return QString::number(bytes >> 20) + QStringLiteral(" МБ");
    return QString::number(bytes) + QStringLiteral(" байт");
}

// The hidden folder a package is written into: it goes away unless it is kept.
void requireMade(const platform::HiddenFolder &temporary, const QString &stagingFolder)
{
    if (temporary.error() != 0)
        throw platform::Error(QStringLiteral("Не удалось создать временную папку в папке «") + stagingFolder
                              + QStringLiteral("»: ") + systemReason(temporary.error()));
}

// Writes the entries of one package into its temporary folder, keeping count against the
// limits and noting whether all entries share one top folder.
class PackageWriter
{
public:
    PackageWriter(const QString &root, const QString &source, const StagingLimits &limits)
        : m_root(root)
        , m_source(source)
        , m_limits(limits)
    {
    }

    // Counts one entry against the limit of entries.
    void countEntry()
    {
        if (++m_entries > m_limits.entries)
            throw Refusal(QStringLiteral("В «") + m_source + QStringLiteral("» больше ")
                          + QString::number(m_limits.entries)
                          + QStringLiteral(" файлов и папок. Скин не добавлен: такой архив похож на "
                                           "архивную бомбу."));
    }

    void skip(const QString &name, const QString &reason) { m_skipped << name + QStringLiteral(" — ") + reason; }

    // Notes where an unpacked entry lies, for the package's name and shape. Only what landed
    // counts: a skipped entry is not in the package, so it must not move the package's files
    // a level down or take its name.
    void noteTop(const QStringList &parts, bool isFolder)
    {
        if (parts.size() == 1 && !isFolder)
            m_oneTop = false;
        if (m_top.isEmpty())
            m_top = parts.first();
        else if (parts.first() != m_top)
            m_oneTop = false;
    }

    // Creates a folder entry; false, and the entry listed as skipped, when it cannot be made.
    bool makeFolder(const QString &name, const QStringList &parts)
    {
        if (ensureFolder(parts, parts.size()))
            return true;
        skip(name, QStringLiteral("не удалось создать папку"));
        return false;
    }

    // Opens a new file at `parts`; one not open, and the entry listed as skipped, when it cannot
    // be made (a folder of that name, or a file where a folder should be).
    std::optional<platform::OpenFile> openFile(const QString &name, const QStringList &parts)
    {
        if (!ensureFolder(parts, parts.size() - 1)) {
            skip(name, QStringLiteral("не удалось создать папку для файла"));
            return std::nullopt;
        }
        platform::OpenFile file
            = platform::OpenFile::forWriting(m_root + QLatin1Char('/') + parts.join(QLatin1Char('/')));
        if (!file.isOpen()) {
            const int error = file.error();
            if (error == ENOSPC || error == EDQUOT || error == EMFILE || error == ENFILE)
                fail(name, error);
            skip(name, QStringLiteral("не удалось создать файл"));
            return std::nullopt;
        }
        ++m_files;
        return file;
    }

    // Adds `bytes` to the total of all files, stopping past the limit.
    void countBytes(qint64 bytes)
    {
        m_total += bytes;
        if (m_total > m_limits.totalBytes)
            throw Refusal(QStringLiteral("Файлы из «") + m_source + QStringLiteral("» заняли бы больше ")
                          + sizeText(m_limits.totalBytes)
                          + QStringLiteral(". Скин не добавлен: такой архив похож на архивную бомбу."));
    }

    // Stops an entry that unpacks to far more than it took in the archive.
    void checkRatio(const QString &name, qint64 unpacked, qint64 packedAtMost) const
    {
        if (unpacked > m_limits.ratioFloor && unpacked / std::max<qint64>(packedAtMost, 1) > m_limits.ratio)
            throw Refusal(QStringLiteral("Файл «") + name + QStringLiteral("» в «") + m_source
                          + QStringLiteral("» сжат больше чем в ") + QString::number(m_limits.ratio)
                          + QStringLiteral(" раз. Скин не добавлен: такой архив похож на архивную бомбу."));
    }

    // Stops the package at a file that could not be written.
    [[noreturn]] static void fail(const QString &name, int error)
    {
        throw platform::Error(QStringLiteral("Не удалось записать файл «") + name + QStringLiteral("»: ")
                              + systemReason(error));
    }

    static void write(platform::OpenFile &file, const QString &name, QByteArrayView bytes, qint64 offset)
    {
        if (const int error = file.writeAt(bytes, offset))
            fail(name, error);
    }

    bool oneTopFolder() const { return m_oneTop && !m_top.isEmpty(); }
    const QString &top() const { return m_top; }
    int files() const { return m_files; }
    const QStringList &skipped() const { return m_skipped; }

private:
    // Creates the first `count` components of `parts` below the root; false when one of them
    // is taken by a file.
    bool ensureFolder(const QStringList &parts, qsizetype count)
    {
        QString path = m_root;
        for (qsizetype i = 0; i < count; ++i) {
            path += QLatin1Char('/') + parts.at(i);
            if (m_folders.contains(path))
                continue;
            if (platform::makeFolder(path) != 0)
                return false;
            m_folders.insert(path);
        }
        return true;
    }

    QString m_root;
    QString m_source;
    StagingLimits m_limits;
    int m_entries = 0;
    int m_files = 0;
    qint64 m_total = 0;
    QString m_top;
    bool m_oneTop = true;
    QSet<QString> m_folders;
    QStringList m_skipped;
};

// Names come out of the reader as UTF-8 whatever the user's locale: names with a Unicode mark
// as they are, zip and rar names without one from CP866.
class Utf8Names
{
public:
    Utf8Names()
        : m_locale(::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr)))
    {
        if (m_locale)
            m_previous = ::uselocale(m_locale);
    }
    ~Utf8Names()
    {
        if (m_locale) {
            ::uselocale(m_previous);
            ::freelocale(m_locale);
        }
    }
    Utf8Names(const Utf8Names &) = delete;
    Utf8Names &operator=(const Utf8Names &) = delete;

private:
    locale_t m_locale;
    locale_t m_previous = LC_GLOBAL_LOCALE;
};

struct ArchiveCloser
{
    void operator()(archive *a) const { archive_read_free(a); }
};

QString entryName(archive_entry *entry)
{
    const char *raw = archive_entry_pathname(entry);
    return raw ? ArchiveNames::decodeEntryName(raw) : QString();
}

// The archive's name without its archive extensions ("Blue.tar.gz" gives "Blue").
QString archiveBaseName(const QString &archiveFile)
{
    QString name = QFileInfo(archiveFile).fileName();
    static const QStringList suffixes = {
        QStringLiteral(".tar.gz"),   QStringLiteral(".tar.bz2"), QStringLiteral(".tar.xz"), QStringLiteral(".tar.zst"),
        QStringLiteral(".tar.lzma"), QStringLiteral(".tar.lz4"), QStringLiteral(".tgz"),    QStringLiteral(".tbz2"),
        QStringLiteral(".tbz"),      QStringLiteral(".txz"),     QStringLiteral(".tzst"),   QStringLiteral(".tar"),
        QStringLiteral(".zip"),      QStringLiteral(".rar"),     QStringLiteral(".7z")};
    for (const QString &suffix : suffixes) {
        if (name.endsWith(suffix, Qt::CaseInsensitive) && name.size() > suffix.size()) {
            name.chop(suffix.size());
            break;
        }
    }
    return name;
}

// A package name from a folder's or an archive's name: never hidden, never empty.
QString packageNameFrom(QString base)
{
    while (base.startsWith(QLatin1Char('.')) || base.startsWith(QLatin1Char(' ')))
        base.remove(0, 1);
    if (base.isEmpty())
        base = QStringLiteral("Скин");
    return withPackageExtension(base);
}

QString damagedMessage(const QString &source, archive *a)
{
    return ArchiveReasons::damagedMessage(source, archive_errno(a), archive_error_string(a));
}

// Writes the data of the current entry to `file` (or only reads it, for none).
void readEntryData(archive *a, archive_entry *entry, platform::OpenFile *file, const QString &source,
                   const QString &name, PackageWriter &writer, const StagingProgress &progress, qint64 fileSize)
{
    const qint64 packedBefore = archive_filter_bytes(a, -1);
    qint64 end = 0;
    for (;;) {
        const void *block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        const int result = archive_read_data_block(a, &block, &size, &offset);
        if (result == ARCHIVE_EOF)
            break;
        if (result < ARCHIVE_WARN)
            throw platform::Error(damagedMessage(source, a));
        if (offset + qint64(size) > end) {
            writer.countBytes(offset + qint64(size) - end);
            end = offset + qint64(size);
        }
        // What the entry took in the archive is at most what was read since its header, plus
        // the block that held the header.
        writer.checkRatio(name, end, archive_filter_bytes(a, -1) - packedBefore + qint64(ReadBlock));
        if (file)
            PackageWriter::write(*file, name, QByteArrayView(static_cast<const char *>(block), qsizetype(size)),
                                 offset);
        if (progress && !progress(archive_filter_bytes(a, -1), fileSize))
            throw StagingCancelled();
    }
    // A sparse file's hole at its end has no data block.
    if (file && archive_entry_size_is_set(entry) && archive_entry_size(entry) > end) {
        writer.countBytes(archive_entry_size(entry) - end);
        if (const int error = file->resize(archive_entry_size(entry)))
            PackageWriter::fail(name, error);
    }
}

std::unique_ptr<archive, ArchiveCloser> openArchive(const QString &archiveFile, const QString &source)
{
    std::unique_ptr<archive, ArchiveCloser> a(archive_read_new());
    archive_read_support_format_zip(a.get());
    archive_read_support_format_rar(a.get());
    archive_read_support_format_rar5(a.get());
    archive_read_support_format_7zip(a.get());
    archive_read_support_format_tar(a.get());
    archive_read_support_filter_all(a.get());
    // Names without a Unicode mark in zip and rar archives are in the DOS code page.
    archive_read_set_options(a.get(), "zip:hdrcharset=CP866,rar:hdrcharset=CP866");
    if (archive_read_open_filename(a.get(), encoded(archiveFile).constData(), ReadBlock) != ARCHIVE_OK)
        throw platform::Error(
            ArchiveReasons::unreadableMessage(source, archive_errno(a.get()), archive_error_string(a.get())));
    return a;
}

// Unpacks one entry: a folder, a file, or a note of what was skipped.
void unpackEntry(archive *a, archive_entry *entry, const QString &source, PackageWriter &writer,
                 const StagingProgress &progress, qint64 fileSize)
{
    writer.countEntry();
    const QString name = entryName(entry);
    const ArchiveNames::EntryPath path = ArchiveNames::safeEntryPath(name);
    if (!path.refusal.isEmpty()) {
        writer.skip(name, path.refusal);
        return;
    }
    const mode_t type = archive_entry_filetype(entry);
    if (archive_entry_hardlink(entry))
        writer.skip(name, QStringLiteral("жёсткая ссылка"));
    else if (type == AE_IFLNK)
        writer.skip(name, QStringLiteral("ссылка"));
    else if (type == AE_IFDIR) {
        if (writer.makeFolder(name, path.parts))
            writer.noteTop(path.parts, true);
    } else if (type != AE_IFREG)
        writer.skip(name, QStringLiteral("особый файл (устройство или канал)"));
    else if (archive_entry_is_encrypted(entry))
        writer.skip(name, QStringLiteral("зашифрован"));
    else {
        std::optional<platform::OpenFile> file = writer.openFile(name, path.parts);
        if (file)
            writer.noteTop(path.parts, false);
        readEntryData(a, entry, file ? &*file : nullptr, source, name, writer, progress, fileSize);
    }
}

StagedPackage stagedFrom(platform::HiddenFolder &temporary, const PackageWriter &writer, const QString &fallbackName,
                         const QString &source)
{
    if (writer.files() == 0)
        throw Refusal(QStringLiteral("В «") + source
                      + QStringLiteral("» нет ни одного файла, который можно добавить как скин."));
    StagedPackage staged;
    staged.skipped = writer.skipped();
    staged.temporaryFolder = temporary.keep();
    if (writer.oneTopFolder()) {
        staged.contentFolder = staged.temporaryFolder + QLatin1Char('/') + writer.top();
        staged.packageName = packageNameFrom(writer.top());
    } else {
        staged.contentFolder = staged.temporaryFolder;
        staged.packageName = packageNameFrom(fallbackName);
    }
    return staged;
}

// Copies one file of a dropped folder; returns its size.
qint64 copyOneFile(const QString &from, const QString &name, const QStringList &parts, PackageWriter &writer)
{
    platform::OpenFile in = platform::OpenFile::forReading(from);
    if (!in.isOpen()) {
        writer.skip(name, QStringLiteral("не удалось прочитать"));
        return 0;
    }
    std::optional<platform::OpenFile> out = writer.openFile(name, parts);
    qint64 total = 0;
    constexpr qint64 BlockSize = 1 << 16;
    std::unique_ptr<char[]> buffer(new char[BlockSize]);
    for (;;) {
        const qint64 got = in.read(buffer.get(), BlockSize);
        if (got <= 0)
            break;
        writer.countBytes(got);
        if (out)
            PackageWriter::write(*out, name, QByteArrayView(buffer.get(), got), total);
        total += got;
    }
    return total;
}

} // namespace

StagedPackage unpackArchive(const QString &archiveFile, const QString &stagingFolder, const StagingLimits &limits,
                            const StagingProgress &progress)
{
    const QString source = QFileInfo(archiveFile).fileName();
    const Utf8Names utf8Names;
    auto a = openArchive(archiveFile, source);
    const qint64 fileSize = QFileInfo(archiveFile).size();

    platform::HiddenFolder temporary(stagingFolder, TemporaryPrefix);
    requireMade(temporary, stagingFolder);
    PackageWriter writer(temporary.path(), source, limits);
    for (;;) {
        archive_entry *entry = nullptr;
        const int result = archive_read_next_header(a.get(), &entry);
        if (result == ARCHIVE_EOF)
            break;
        if (result < ARCHIVE_WARN)
            throw platform::Error(damagedMessage(source, a.get()));
        unpackEntry(a.get(), entry, source, writer, progress, fileSize);
        if (progress && !progress(archive_filter_bytes(a.get(), -1), fileSize))
            throw StagingCancelled();
    }
    return stagedFrom(temporary, writer, archiveBaseName(archiveFile), source);
}

StagedPackage copyPackageFolder(const QString &folder, const QString &stagingFolder, const StagingLimits &limits,
                                const StagingProgress &progress)
{
    const QString source = QFileInfo(folder).fileName();
    platform::HiddenFolder temporary(stagingFolder, TemporaryPrefix);
    requireMade(temporary, stagingFolder);
    PackageWriter writer(temporary.path(), source, limits);
    const QDir base(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    qint64 done = 0;
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        writer.countEntry();
        const QString name = base.relativeFilePath(info.filePath());
        const QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (info.isSymLink())
            writer.skip(name, QStringLiteral("ссылка"));
        else if (info.isDir())
            writer.makeFolder(name, parts);
        else if (!info.isFile())
            writer.skip(name, QStringLiteral("особый файл (устройство или канал)"));
        else
            done += copyOneFile(info.filePath(), name, parts, writer);
        if (progress && !progress(done, 0))
            throw StagingCancelled();
    }
    return stagedFrom(temporary, writer, source, source);
}

QString withPackageExtension(const QString &base)
{
    return base.endsWith(QStringLiteral(".VX"), Qt::CaseInsensitive) ? base : base + QStringLiteral(".VX");
}

QString existingPackage(const QString &stagingFolder, const QString &name)
{
    const QStringList entries
        = QDir(stagingFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString &entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    return QString();
}

QString freePackageName(const QString &stagingFolder, const QString &name)
{
    const qsizetype extension = name.size() - 3; // the name ends in ".VX", in some letter case
    for (int number = 2;; ++number) {
        const QString candidate = name.left(extension) + QStringLiteral(" (") + QString::number(number)
            + QLatin1Char(')') + name.mid(extension);
        if (existingPackage(stagingFolder, candidate).isEmpty())
            return candidate;
    }
}

QString placePackage(const StagedPackage &staged, const QString &stagingFolder, const QString &name,
                     const QString &replacing)
{
    struct Discard
    {
        const StagedPackage &staged;
        ~Discard() { discardStaged(staged); }
    } discard{staged};

    if (!replacing.isEmpty()) {
        // The old package is back in its place whenever this fails.
        const int error = platform::putInPlaceOver(staged.contentFolder, stagingFolder + QLatin1Char('/') + replacing);
        if (error != 0)
            throw platform::Error(QStringLiteral("Не удалось заменить скин «") + replacing + QStringLiteral("»: ")
                                  + systemReason(error));
        return replacing;
    }
    const int error = platform::putInPlace(staged.contentFolder, stagingFolder + QLatin1Char('/') + name);
    if (error != 0)
        throw platform::Error(QStringLiteral("Не удалось поместить скин «") + name
                              + QStringLiteral("» в папку для установки: ") + systemReason(error));
    return name;
}

void discardStaged(const StagedPackage &staged)
{
    if (!staged.temporaryFolder.isEmpty())
        QDir(staged.temporaryFolder).removeRecursively(); // gone already when it became the package
}

QString stagingTemporaryPrefix()
{
    return TemporaryPrefix;
}

void removeUnfinishedStaging(const QString &stagingFolder)
{
    platform::sweepLeftovers(stagingFolder, TemporaryPrefix);
}

} // namespace engine
