// Unpacking an archive (or copying a folder) into a package of the staging folder: the
// package's name, entry names in their code pages, entries that must not land, the limits that
// stop archive bombs, damaged archives, cancelling, and putting the package in place.

#include "tests/support/ArchiveFixtures.h"

#include "engine/ArchiveNames.h"
#include "engine/PackageStaging.h"
#include "platform/Error.h"
#include "platform/PutInPlace.h"
#include "tests/support/FileChecks.h"
#include "tests/support/FileEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

using namespace archiveFixtures;
using namespace engine;

namespace {

// The rename of a file system that refuses the rename flags (ntfs-3g, vfat, NFS), whose plain
// rename number `failingRename` (from 1) fails, as on a disk that goes away.
int failingRename = 0;
// Counts the calls that pass no flags. Tests reset it to 0 before installing the hook, so the
// number compared with failingRename starts at 1. With failingRename at 0 no call fails, since the
// count is at least 1 after the increment.
int plainRenames = 0;
int renameWithoutFlags(int fromFolder, const char *from, int toFolder, const char *to, unsigned flags)
{
    // Any flag is refused with EINVAL, so the code under test has to fall back to plain renames.
    if (flags != 0) {
        errno = EINVAL;
        return -1;
    }
    if (++plainRenames == failingRename) {
        errno = EIO;
        return -1;
    }
    // Every other call does the real move with no flags.
    return ::renameat2(fromFolder, from, toFolder, to, 0);
}

int openDescriptors()
{
    // Listing /proc/self/fd opens one descriptor of its own, but every call does the same, so two
    // counts can still be compared.
    return int(QDir(u"/proc/self/fd"_qs).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size());
}

// Every file and folder below `folder`, relative and sorted; folders end in '/'.
QStringList pathsUnder(const QString &folder)
{
    QStringList tree;
    // Hidden and system entries are included so that hidden leftovers, pipes and links show up in
    // the tree.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        // A symbolic link to a folder gets no trailing '/', so a linked folder is told apart from
        // a real one.
        tree << QDir(folder).relativeFilePath(info.filePath())
                + (info.isDir() && !info.isSymLink() ? u"/"_qs : QString());
    }
    // Sorting makes the result independent of the order the directory is read in.
    tree.sort();
    return tree;
}

QStringList entriesOf(const QString &folder)
{
    // Sorted by name and including hidden entries, so the hidden temporary folder inside the
    // staging folder is counted.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

// Registered so that Archive and StagingLimits can be QTest data columns and be read with QFETCH.
Q_DECLARE_METATYPE(archiveFixtures::Archive)
Q_DECLARE_METATYPE(StagingLimits)

class PackageStagingTest : public QObject
{
    Q_OBJECT

private:
    // One temporary folder serves the whole test object; init empties and rebuilds it before each
    // test.
    QTemporaryDir m_dir;
    QString m_staging;
    QString m_archives;

    QString write(const QString &name, const Archive &archive)
    {
        const QString path = m_archives + QLatin1Char('/') + name;
        // This uses qFatal rather than QVERIFY, because QVERIFY can only return from a void
        // function and this helper returns the path. A fixture that cannot be written stops the
        // run.
        if (!writeArchive(path, archive))
            qFatal("cannot write the archive %s", qPrintable(name));
        return path;
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // Staging is appended to the temporary path. The check in unpacks shows it puts the
        // staging folder, StagingName, inside a Skins folder.
        m_staging = m_dir.path() + Staging;
        m_archives = m_dir.path() + u"/archives"_qs;
        // removeRecursively removes the temporary folder itself too; the mkpath calls below then
        // recreate empty staging and archives folders.
        QDir(m_dir.path()).removeRecursively();
        QVERIFY(QDir().mkpath(m_staging));
        QVERIFY(QDir().mkpath(m_archives));
    }

    void unpacks_data()
    {
        // Each row gives the archive's file name and contents, the expected package name, the tree
        // below the content folder, and the skip messages in entry order.
        QTest::addColumn<QString>("archiveName");
        QTest::addColumn<Archive>("archive");
        QTest::addColumn<QString>("package");
        QTest::addColumn<QStringList>("tree");
        QTest::addColumn<QStringList>("skipped");

        const QList<Entry> blue = {folder("Blue/"), file("Blue/skin.ini", "[skin]"), file("Blue/Extras/readme.txt")};
        const QStringList blueTree = {"Extras/", "Extras/readme.txt", "skin.ini"};
        // An Archive is a format, a compression, writer options and entries. The single top folder
        // Blue makes the package Blue.VX, and Blue's contents become the tree.
        QTest::newRow("zip, one top folder")
            << u"any.zip"_qs << Archive{"zip", "none", nullptr, blue} << u"Blue.VX"_qs << blueTree << QStringList{};
        QTest::newRow("tar.gz") << u"any.tar.gz"_qs << Archive{"pax", "gzip", nullptr, blue} << u"Blue.VX"_qs
                                << blueTree << QStringList{};
        QTest::newRow("tar.bz2") << u"any.tbz2"_qs << Archive{"ustar", "bzip2", nullptr, blue} << u"Blue.VX"_qs
                                 << blueTree << QStringList{};
        QTest::newRow("tar.xz") << u"any.tar.xz"_qs << Archive{"gnutar", "xz", nullptr, blue} << u"Blue.VX"_qs
                                << blueTree << QStringList{};
        QTest::newRow("7z") << u"any.7z"_qs << Archive{"7zip", "none", nullptr, blue} << u"Blue.VX"_qs << blueTree
                            << QStringList{};
        // A top folder that already ends in the package extension, in any letter case, is used as
        // the name unchanged.
        QTest::newRow("top folder named as a package, any case")
            << u"any.zip"_qs << Archive{"zip", "none", nullptr, {file("Blue.vx/skin.ini")}} << u"Blue.vx"_qs
            << QStringList{"skin.ini"} << QStringList{};
        // With no top folder, the name comes from the archive's file name without its extension,
        // here Aurora.
        QTest::newRow("no top folder: the archive's name")
            << u"Aurora.zip"_qs << Archive{"zip", "none", nullptr, {file("clbg.bmp"), file("Extras/a.txt")}}
            << u"Aurora.VX"_qs << QStringList{"Extras/", "Extras/a.txt", "clbg.bmp"} << QStringList{};
        // A file beside the one top folder means there is no single top folder. Both extensions
        // are then dropped, so Mixed.tar.gz gives Mixed.VX.
        QTest::newRow("a top folder and a file beside it")
            << u"Mixed.tar.gz"_qs << Archive{"pax", "gzip", nullptr, {file("Blue/a.bmp"), file("b.bmp")}}
            << u"Mixed.VX"_qs << QStringList{"Blue/", "Blue/a.bmp", "b.bmp"} << QStringList{};
        // Two.VX.zip loses only .zip and already ends in the package extension, so no second .VX
        // is added.
        QTest::newRow("two top folders") << u"Two.VX.zip"_qs
                                         << Archive{"zip", "none", nullptr, {file("A/a.bmp"), file("B/b.bmp")}}
                                         << u"Two.VX"_qs << QStringList{"A/", "A/a.bmp", "B/", "B/b.bmp"}
                                         << QStringList{};
        // The leading dot of .hidden.zip is dropped, so the package is not a hidden folder.
        QTest::newRow("leading dots never hide the package")
            << u".hidden.zip"_qs << Archive{"zip", "none", nullptr, {file("a.bmp")}} << u"hidden.VX"_qs
            << QStringList{"a.bmp"} << QStringList{};

        // Each entry that climbs out of the package is skipped with its own message, including
        // Blue/../../, which escapes once Blue is undone. Only Blue/ok.bmp lands, so Blue is still
        // the one top folder.
        QTest::newRow("dot dot") << u"Evil.zip"_qs
                                 << Archive{"zip",
                                            "none",
                                            nullptr,
                                            {file("../outside.txt"), file("Blue/../../outside2.txt"),
                                             file("Blue/ok.bmp")}}
                                 << u"Blue.VX"_qs << QStringList{"ok.bmp"}
                                 << QStringList{u"../outside.txt — путь ведёт за пределы папки скина"_qs,
                                                u"Blue/../../outside2.txt — путь ведёт за пределы папки скина"_qs};
        // A leading '/' is stripped, which leaves Blue as the single top folder.
        QTest::newRow("absolute paths are taken from the package")
            << u"Abs.tar"_qs << Archive{"pax", "none", nullptr, {file("/Blue/a.bmp"), file("/Blue/b.bmp")}}
            << u"Blue.VX"_qs << QStringList{"a.bmp", "b.bmp"} << QStringList{};
        // The drive letter is dropped and backslashes act as separators, so C:\Blue\a.bmp lands as
        // Blue/a.bmp. The skip message shows the path with forward slashes.
        QTest::newRow("backslashes and a drive letter")
            << u"Win.zip"_qs
            << Archive{"zip",
                       "none",
                       nullptr,
                       {file("C:\\Blue\\a.bmp"), file("Blue\\Smilies\\s.gif"), file("Blue\\..\\..\\x")}}
            << u"Blue.VX"_qs << QStringList{"Smilies/", "Smilies/s.gif", "a.bmp"}
            << QStringList{u"Blue/../../x — путь ведёт за пределы папки скина"_qs};
        // Soft links, a hard link and a pipe never land; each is skipped with its own reason,
        // leaving only a.bmp.
        QTest::newRow("links and special files")
            << u"Links.tar"_qs
            << Archive{"pax",
                       "none",
                       nullptr,
                       {file("Blue/a.bmp"), softLink("Blue/passwd", "/etc/passwd"), softLink("Blue/up", "../.."),
                        hardLink("Blue/hard", "Blue/a.bmp"), pipe("Blue/pipe")}}
            << u"Blue.VX"_qs << QStringList{"a.bmp"}
            << QStringList{u"Blue/passwd — ссылка"_qs, u"Blue/up — ссылка"_qs, u"Blue/hard — жёсткая ссылка"_qs,
                           u"Blue/pipe — особый файл (устройство или канал)"_qs};

        // The same Cyrillic names are stored in several code pages, and every row must yield the
        // same package name and tree.
        const QList<Entry> russian
            = {file("Зимний лес/Фон окна.bmp"), file("Зимний лес/скин.ini"), file("Зимний лес/база.txt")};
        // The expected order is by UTF-16 code unit, so the capital letter starting the first name
        // sorts before the two lowercase ones.
        const QStringList russianTree = {u"Фон окна.bmp"_qs, u"база.txt"_qs, u"скин.ini"_qs};
        QTest::newRow("zip, CP866 names") << u"r.zip"_qs << Archive{"zip", "none", "zip:hdrcharset=CP866", russian}
                                          << u"Зимний лес.VX"_qs << russianTree << QStringList{};
        QTest::newRow("zip, Windows-1251 names")
            << u"r.zip"_qs << Archive{"zip", "none", "zip:hdrcharset=CP1251", russian} << u"Зимний лес.VX"_qs
            << russianTree << QStringList{};
        QTest::newRow("zip, UTF-8 names") << u"r.zip"_qs << Archive{"zip", "none", nullptr, russian}
                                          << u"Зимний лес.VX"_qs << russianTree << QStringList{};
        QTest::newRow("tar, Windows-1251 bytes")
            << u"r.tar"_qs << Archive{"ustar", "none", "hdrcharset=CP1251", russian} << u"Зимний лес.VX"_qs
            << russianTree << QStringList{};
        // Re-encodes each entry name with the engine's DOS encoder, so the RAR 4 row stores its
        // names in that code page.
        const auto dos = [](const QList<Entry> &entries) {
            QList<Entry> inDos = entries;
            for (Entry &entry : inDos)
                engine::ArchiveNames::encodeDos(QString::fromUtf8(entry.name), entry.name);
            return inDos;
        };
        QTest::newRow("rar 4, DOS names") << u"r.rar"_qs << Archive{"rar4", "none", nullptr, dos(russian)}
                                          << u"Зимний лес.VX"_qs << russianTree << QStringList{};
        // Here the name bytes are Windows-1251, so both code pages must come out as the same
        // Cyrillic names.
        QTest::newRow("rar 4, Windows-1251 names")
            << u"r.rar"_qs
            << Archive{"rar4", "none", nullptr, {file(QStringEncoder("windows-1251").encode(u"Скин/фон.bmp"_qs))}}
            << u"Скин.VX"_qs << QStringList{u"фон.bmp"_qs} << QStringList{};
        QTest::newRow("7z, Unicode names") << u"r.7z"_qs << Archive{"7zip", "none", nullptr, russian}
                                           << u"Зимний лес.VX"_qs << russianTree << QStringList{};
    }
    void unpacks()
    {
        QFETCH(QString, archiveName);
        QFETCH(Archive, archive);
        QFETCH(QString, package);
        QFETCH(QStringList, tree);
        QFETCH(QStringList, skipped);

        // The staged package carries its name, its content folder and the skipped entries.
        const StagedPackage staged = unpackArchive(write(archiveName, archive), m_staging);
        QCOMPARE(staged.packageName, package);
        QCOMPARE(pathsUnder(staged.contentFolder), tree);
        QCOMPARE(staged.skipped, skipped);
        // Nothing landed beside the staging folder, and the temporary folder is hidden.
        QCOMPARE(entriesOf(m_dir.path() + u"/Skins"_qs), QStringList{StagingName});
        QCOMPARE(entriesOf(m_staging).size(), 1);
        // Before placing, the only entry in the staging folder is the hidden temporary folder.
        QVERIFY(entriesOf(m_staging).first().startsWith(QLatin1Char('.')));

        // Placing returns the name used, and afterwards no temporary folder is left beside the
        // package.
        QCOMPARE(placePackage(staged, m_staging, package), package);
        QCOMPARE(entriesOf(m_staging), QStringList{package});
        QCOMPARE(pathsUnder(m_staging + QLatin1Char('/') + package), tree);
    }

    // Only the entries that land decide the package's name and shape: a skipped entry beside or
    // inside the one top folder leaves that folder the package, with its desc.txt at the top.
    void skippedEntriesDecideNothing_data()
    {
        QTest::addColumn<QString>("archiveName");
        QTest::addColumn<Archive>("archive");
        QTest::addColumn<QStringList>("skipped");

        // The archive's own name would give Delta skin.VX. Getting Delta.VX shows the skipped
        // entries did not break up the one top folder.
        const QList<Entry> delta = {file("Delta/desc.txt", "Дельта"), file("Delta/clbg.bmp", "BM")};
        // Appends the extra entries after Delta's, or puts them first, so the order of entries
        // does not decide anything either.
        const auto with
            = [&](const QList<Entry> &more, bool first = false) { return first ? more + delta : delta + more; };
        const QString outside = u" — путь ведёт за пределы папки скина"_qs;
        QTest::newRow("a hostile entry inside the top folder")
            << u"Delta skin.zip"_qs << Archive{"zip", "none", nullptr, with({file("Delta/../../../evil.txt")})}
            << QStringList{u"Delta/../../../evil.txt"_qs + outside};
        // The backslash entry is reported with '/', and a name made only of dots is skipped for
        // that reason.
        QTest::newRow("hostile entries at the top level, first")
            << u"Delta skin.zip"_qs
            << Archive{"zip", "none", nullptr, with({file("../evil.txt"), file("..\\evil2.txt"), file("...")}, true)}
            << QStringList{u"../evil.txt"_qs + outside, u"../evil2.txt"_qs + outside, u"... — имя из одних точек"_qs};
        // Both ./ and / reduce to an empty name and are skipped.
        QTest::newRow("an entry without a name")
            << u"Delta skin.zip"_qs << Archive{"zip", "none", nullptr, with({file("./"), folder("/")})}
            << QStringList{u"./ — пустое имя"_qs, u"/ — пустое имя"_qs};
        QTest::newRow("links and a pipe beside the top folder")
            << u"Delta skin.tar"_qs
            << Archive{"pax", "none", nullptr,
                       with({softLink("passwd", "/etc/passwd"), hardLink("hard", "Delta/desc.txt"), pipe("pipe")})}
            << QStringList{u"passwd — ссылка"_qs, u"hard — жёсткая ссылка"_qs,
                           u"pipe — особый файл (устройство или канал)"_qs};
        // Every entry of Extra is skipped, so Extra never lands and Delta stays the only top
        // folder.
        QTest::newRow("every entry of a second top folder skipped")
            << u"Delta skin.tar.gz"_qs
            << Archive{"pax", "gzip", nullptr,
                       with({softLink("Extra/up", "../.."), pipe("Extra/pipe"), file("Extra/../../x")}, true)}
            << QStringList{u"Extra/up — ссылка"_qs, u"Extra/pipe — особый файл (устройство или канал)"_qs,
                           u"Extra/../../x"_qs + outside};
        QTest::newRow("an encrypted file in a second top folder")
            << u"Delta skin.rar"_qs << Archive{"rar4", "none", nullptr, with({encryptedFile("Extra/secret.bmp")})}
            << QStringList{u"Extra/secret.bmp — зашифрован"_qs};
    }
    void skippedEntriesDecideNothing()
    {
        QFETCH(QString, archiveName);
        QFETCH(Archive, archive);
        QFETCH(QStringList, skipped);

        const StagedPackage staged = unpackArchive(write(archiveName, archive), m_staging);
        QCOMPARE(staged.packageName, u"Delta.VX"_qs);
        // desc.txt sits at the top of the content folder, not inside a Delta subfolder.
        QCOMPARE(pathsUnder(staged.contentFolder), (QStringList{"clbg.bmp", "desc.txt"}));
        QCOMPARE(contentsOf(staged.contentFolder + u"/desc.txt"_qs), QByteArray("Дельта"));
        QCOMPARE(staged.skipped, skipped);
        QCOMPARE(placePackage(staged, m_staging, staged.packageName), u"Delta.VX"_qs);
        QCOMPARE(entriesOf(m_staging), QStringList{u"Delta.VX"_qs});
    }

    void contentsArrive()
    {
        // 3 << 20 is 3,145,728 bytes. The pattern varies along the file, so a misplaced or dropped
        // block would change the contents.
        QByteArray big(3 << 20, '\0');
        for (qsizetype i = 0; i < big.size(); ++i)
            big[i] = char((i * 7919) >> 5);
        const StagedPackage staged = unpackArchive(
            write(u"c.zip"_qs, {"zip", "none", nullptr, {file("a.bmp", big), file("e.txt", QByteArray())}}), m_staging);
        QCOMPARE(contentsOf(staged.contentFolder + u"/a.bmp"_qs), big);
        QCOMPARE(contentsOf(staged.contentFolder + u"/e.txt"_qs), QByteArray());
        // discardStaged removes the temporary folder and leaves the staging folder empty.
        discardStaged(staged);
        QCOMPARE(entriesOf(m_staging), QStringList{});
    }

    void refuses_data()
    {
        QTest::addColumn<QString>("archiveName");
        QTest::addColumn<Archive>("archive");
        QTest::addColumn<StagingLimits>("limits");
        QTest::addColumn<QString>("message");

        const StagingLimits defaults;
        // 64 << 20 zero bytes in one entry compress under xz far beyond the 1000:1 ratio the
        // message names.
        QTest::newRow("a bomb: one entry packed far tighter than 1000:1")
            << u"bomb.tar.xz"_qs << Archive{"pax", "xz", nullptr, {file("Blue/zeros.bmp", QByteArray(64 << 20, '\0'))}}
            << defaults
            << u"Файл «Blue/zeros.bmp» в «bomb.tar.xz» сжат больше чем в 1000 раз. Скин не добавлен: такой архив похож на архивную бомбу."_qs;
        StagingLimits smallTotal;
        // Worked total: two files of 600 << 10 = 614,400 bytes each fit on their own, but together
        // make 1,228,800, past 1 << 20 = 1,048,576. So the running total trips the limit, not
        // either file alone.
        smallTotal.totalBytes = 1 << 20;
        QTest::newRow("more than the total")
            << u"big.zip"_qs
            << Archive{"zip",
                       "none",
                       nullptr,
                       {file("a.bmp", QByteArray(600 << 10, 'a')), file("b.bmp", QByteArray(600 << 10, 'b'))}}
            << smallTotal
            << u"Файлы из «big.zip» заняли бы больше 1 МБ. Скин не добавлен: такой архив похож на архивную бомбу."_qs;
        StagingLimits fewEntries;
        // Four entries against a limit of 3.
        fewEntries.entries = 3;
        QTest::newRow("more entries than allowed")
            << u"many.7z"_qs << Archive{"7zip", "none", nullptr, {file("a"), file("b"), file("c"), file("d")}}
            << fewEntries
            << u"В «many.7z» больше 3 файлов и папок. Скин не добавлен: такой архив похож на архивную бомбу."_qs;
        // An archive whose only entry is a link has nothing to land and is refused outright.
        QTest::newRow("nothing but links")
            << u"links.tar"_qs << Archive{"pax", "none", nullptr, {softLink("a", "/etc/passwd")}} << defaults
            << u"В «links.tar» нет ни одного файла, который можно добавить как скин."_qs;
    }
    void refuses()
    {
        QFETCH(QString, archiveName);
        QFETCH(Archive, archive);
        QFETCH(StagingLimits, limits);
        QFETCH(QString, message);

        const QString path = write(archiveName, archive);
        try {
            unpackArchive(path, m_staging, limits);
            QFAIL("the archive was unpacked");
        } catch (const platform::Error &error) {
            QCOMPARE(error.message(), message);
        }
        // A refused archive leaves the staging folder empty, temporary folder included.
        QCOMPARE(entriesOf(m_staging), QStringList{});
    }

    void damaged_data()
    {
        QTest::addColumn<QString>("archiveName");
        QTest::addColumn<Archive>("archive");
        QTest::addColumn<QString>("message");
        QByteArray noise(400 << 10, '\0');
        for (qsizetype i = 0; i < noise.size(); ++i)
            noise[i] = char((i * 2654435761u) >> 13);
        const QList<Entry> entries = {file("Blue/a.bmp", noise), file("Blue/b.bmp", noise)};
        QTest::newRow("zip cut short") << u"cut.zip"_qs << Archive{"zip", "none", nullptr, entries}
                                       << u"Архив «cut.zip» повреждён или записан не до конца. Скин не добавлен."_qs;
        QTest::newRow("tar.gz cut short")
            << u"cut.tar.gz"_qs << Archive{"pax", "gzip", nullptr, entries}
            << u"Архив «cut.tar.gz» повреждён или записан не до конца. Скин не добавлен."_qs;
        QTest::newRow("7z cut short") << u"cut.7z"_qs << Archive{"7zip", "none", nullptr, entries}
                                      << u"Архив «cut.7z» повреждён или записан не до конца. Скин не добавлен."_qs;
    }
    void damaged()
    {
        QFETCH(QString, archiveName);
        QFETCH(Archive, archive);
        QFETCH(QString, message);
        const QString path = write(archiveName, archive);
        QFile file(path);
        // Cut to two thirds of its length, so the end of the archive is missing.
        QVERIFY(file.resize(file.size() * 2 / 3));
        try {
            unpackArchive(path, m_staging);
            QFAIL("a cut-short archive was unpacked");
        } catch (const platform::Error &error) {
            // Either the damaged-archive message or the general read failure is accepted.
            QVERIFY2(error.message().startsWith(message)
                         || error.message().startsWith(u"Не удалось прочитать архив"_qs),
                     qPrintable(error.message()));
        }
        QCOMPARE(entriesOf(m_staging), QStringList{});
    }

    void notAnArchive()
    {
        const QString path = m_archives + u"/skin.zip"_qs;
        // A text file with a .zip name is refused, with a read failure that names the file.
        writeFile(path, "plain text, no archive");
        try {
            unpackArchive(path, m_staging);
            QFAIL("a text file was unpacked");
        } catch (const platform::Error &error) {
            QVERIFY(error.message().startsWith(u"Не удалось прочитать архив «skin.zip»"_qs));
        }
        QCOMPARE(entriesOf(m_staging), QStringList{});
    }

    void cancelLeavesNothing()
    {
        QByteArray data(2 << 20, 'x');
        const QString path = write(u"c.zip"_qs, {"zip", "none", nullptr, {file("Blue/a", data), file("Blue/b", data)}});
        int calls = 0;
        // The callback returns true on calls 1 and 2 and false on call 3 (++calls < 3), which must
        // cancel with StagingCancelled.
        QVERIFY_THROWS_EXCEPTION(StagingCancelled, unpackArchive(path, m_staging, {}, [&](qint64 done, qint64 total) {
                                     // QVERIFY is wrapped in a void lambda because it returns from
                                     // the enclosing function, and this callback must return bool.
                                     [&] { QVERIFY(done <= total); }();
                                     return ++calls < 3;
                                 }));
        // Exactly 3 calls, so no progress is reported after the cancel.
        QCOMPARE(calls, 3);
        QCOMPARE(entriesOf(m_staging), QStringList{});
    }

    void names()
    {
        writeFile(m_staging + u"/Blue.VX/skin.ini"_qs, "");
        writeFile(m_staging + u"/blue (2).vx"_qs, ""); // a plain file counts as a package
        // Lookup ignores letter case and returns the spelling on disk, or an empty string when
        // nothing matches.
        QCOMPARE(existingPackage(m_staging, u"BLUE.vx"_qs), u"Blue.VX"_qs);
        QCOMPARE(existingPackage(m_staging, u"Red.VX"_qs), QString());
        // Blue.VX and blue (2).vx are both taken whatever their case, so number 3 is used with the
        // requested spelling.
        QCOMPARE(freePackageName(m_staging, u"Blue.VX"_qs), u"Blue (3).VX"_qs);
        // Even a free name gets a number, starting at 2, and keeps the given extension's case.
        QCOMPARE(freePackageName(m_staging, u"Red.vx"_qs), u"Red (2).vx"_qs);
        // The package extension is added only when missing; an existing one in any case is kept.
        QCOMPARE(withPackageExtension(u"Blue"_qs), u"Blue.VX"_qs);
        QCOMPARE(withPackageExtension(u"Blue.vX"_qs), u"Blue.vX"_qs);
    }

    // Runs after every test, so a rename hook installed by one test never outlives it, even when
    // that test fails.
    void cleanup() { platform::setRenameForTesting(nullptr); }

    void placing_data()
    {
        // oneTopFolder picks whether the package is the archive's top folder or the temporary
        // folder itself. flagsRefused installs the rename that refuses flags.
        QTest::addColumn<bool>("oneTopFolder");
        QTest::addColumn<bool>("flagsRefused");
        QTest::newRow("the top folder becomes the package") << true << false;
        QTest::newRow("the temporary folder becomes the package") << false << false;
        QTest::newRow("the top folder, no rename flags") << true << true;
        QTest::newRow("the temporary folder, no rename flags") << false << true;
    }
    void placing()
    {
        QFETCH(bool, oneTopFolder);
        QFETCH(bool, flagsRefused);
        // Zero means no rename fails, so here the hook only refuses flags.
        failingRename = 0;
        if (flagsRefused)
            platform::setRenameForTesting(renameWithoutFlags);
        writeFile(m_staging + u"/Blue.VX/old.bmp"_qs, "old");
        const Archive archive{"zip", "none", nullptr, {file(oneTopFolder ? "blue.vx/new.bmp" : "new.bmp", "new")}};

        // Never replaced without being asked to.
        const StagedPackage first = unpackArchive(write(u"Blue.zip"_qs, archive), m_staging);
        // Without a replace target, an existing Blue.VX makes this an error. Blue.VX stays
        // untouched and the staged temporary folder is gone.
        QVERIFY_THROWS_EXCEPTION(platform::Error, placePackage(first, m_staging, u"Blue.VX"_qs));
        QCOMPARE(entriesOf(m_staging), QStringList{u"Blue.VX"_qs});
        QCOMPARE(pathsUnder(m_staging + u"/Blue.VX"_qs), QStringList{"old.bmp"});

        // Replacing takes the existing package's spelling; the old files are gone.
        const StagedPackage second = unpackArchive(write(u"Blue.zip"_qs, archive), m_staging);
        // The fourth argument names the package to replace. The result takes that package's
        // spelling, Blue.VX, even where the staged name is blue.vx.
        QCOMPARE(placePackage(second, m_staging, second.packageName, u"Blue.VX"_qs), u"Blue.VX"_qs);
        QCOMPARE(entriesOf(m_staging), QStringList{u"Blue.VX"_qs});
        QCOMPARE(pathsUnder(m_staging + u"/Blue.VX"_qs), QStringList{"new.bmp"});

        // A new name is taken as it is.
        const StagedPackage third = unpackArchive(write(u"Blue.zip"_qs, archive), m_staging);
        // A free name is used exactly as given.
        QCOMPARE(placePackage(third, m_staging, u"Blue (2).VX"_qs), u"Blue (2).VX"_qs);
        QCOMPARE(entriesOf(m_staging), (QStringList{u"Blue (2).VX"_qs, u"Blue.VX"_qs}));
        QCOMPARE(pathsUnder(m_staging + u"/Blue (2).VX"_qs), QStringList{"new.bmp"});
    }

    // Where the file system cannot exchange two names and the new package cannot be moved in,
    // the old one is back in its place before the error is shown, and nothing hidden is left.
    void oldPackageSurvivesAFailedReplace_data()
    {
        // Selects which plain rename fails: 1 is moving the old package aside, 2 is moving the new
        // one in.
        QTest::addColumn<int>("failing");
        QTest::newRow("moving the old package aside fails") << 1;
        QTest::newRow("moving the new package in fails") << 2;
    }
    void oldPackageSurvivesAFailedReplace()
    {
        QFETCH(int, failing);
        writeFile(m_staging + u"/Blue.VX/old.bmp"_qs, "old");
        const StagedPackage staged
            = unpackArchive(write(u"Blue.zip"_qs, {"zip", "none", nullptr, {file("Blue/new.bmp", "new")}}), m_staging);
        // The hook is installed only after unpacking, with the counter at zero, so unpacking's own
        // renames do not shift the numbering.
        failingRename = failing;
        plainRenames = 0;
        platform::setRenameForTesting(renameWithoutFlags);
        const QString message = errorOf([&] { placePackage(staged, m_staging, staged.packageName, u"Blue.VX"_qs); });
        // After either failure only Blue.VX is left, holding its old file, and no hidden folder
        // remains.
        QCOMPARE(entriesOf(m_staging), QStringList{u"Blue.VX"_qs});
        QCOMPARE(pathsUnder(m_staging + u"/Blue.VX"_qs), QStringList{"old.bmp"});
        QCOMPARE(contentsOf(m_staging + u"/Blue.VX/old.bmp"_qs), QByteArray("old"));
        QVERIFY2(message.startsWith(u"Не удалось заменить скин «Blue.VX»: "_qs), qPrintable(message));
    }

    void leftoversRemoved()
    {
        // A hidden staging folder from an earlier run gets removed, while Blue.VX and the
        // unrelated hidden .other stay.
        writeFile(m_staging + u"/.lumeno-staging-abc123/Blue/a.bmp"_qs, "half");
        writeFile(m_staging + u"/Blue.VX/a.bmp"_qs, "whole");
        writeFile(m_staging + u"/.other/a"_qs, "not ours");
        // A crash while a package was being replaced: the old one set aside, its place free.
        writeFile(m_staging + u"/.lumeno-aside-x1y2z3/Red.VX/a.bmp"_qs, "old red");
        // The set-aside Red.VX returns to its place because nothing took that name, and its aside
        // folder is gone.
        removeUnfinishedStaging(m_staging);
        QCOMPARE(entriesOf(m_staging), (QStringList{u".other"_qs, u"Blue.VX"_qs, u"Red.VX"_qs}));
        QCOMPARE(contentsOf(m_staging + u"/Red.VX/a.bmp"_qs), QByteArray("old red"));
    }

    void copiesAFolder()
    {
        const QString source = m_dir.path() + u"/Frost"_qs;
        writeFile(source + u"/skin.ini"_qs, "[skin]");
        writeFile(source + u"/Extras/a.txt"_qs, "a");
        // A symbolic link and a pipe in the source are skipped, not copied.
        QVERIFY(QFile::link(u"/etc/passwd"_qs, source + u"/passwd"_qs));
        QVERIFY(::mkfifo(QFile::encodeName(source + u"/pipe"_qs).constData(), 0600) == 0);
        const StagedPackage staged = copyPackageFolder(source, m_staging);
        // The package name is the folder's name plus the package extension.
        QCOMPARE(staged.packageName, u"Frost.VX"_qs);
        QCOMPARE(pathsUnder(staged.contentFolder), (QStringList{"Extras/", "Extras/a.txt", "skin.ini"}));
        QCOMPARE(contentsOf(staged.contentFolder + u"/skin.ini"_qs), QByteArray("[skin]"));
        // Compared sorted, because the order in which a folder is read is not fixed.
        QCOMPARE(sorted(staged.skipped),
                 sorted({u"passwd — ссылка"_qs, u"pipe — особый файл (устройство или канал)"_qs}));
        discardStaged(staged);
        QCOMPARE(entriesOf(m_staging), QStringList{});
    }

    // A folder that passes a limit ends with the limit's message, leaves nothing in the staging
    // folder and keeps no file open.
    void folderLimits_data()
    {
        QTest::addColumn<StagingLimits>("limits");
        QTest::addColumn<QString>("message");
        StagingLimits smallTotal;
        // Worked total: four files of 60 bytes make 240, past the limit of 100.
        smallTotal.totalBytes = 100;
        QTest::newRow("more than the total")
            << smallTotal
            << u"Файлы из «Frost» заняли бы больше 100 байт. Скин не добавлен: такой архив похож на архивную бомбу."_qs;
        StagingLimits fewEntries;
        fewEntries.entries = 3;
        QTest::newRow("more entries than allowed")
            << fewEntries
            << u"В «Frost» больше 3 файлов и папок. Скин не добавлен: такой архив похож на архивную бомбу."_qs;
    }
    void folderLimits()
    {
        QFETCH(StagingLimits, limits);
        QFETCH(QString, message);
        const QString source = m_dir.path() + u"/Frost"_qs;
        // Four files of 60 bytes each, so this one folder passes both limits.
        for (const QString &name : {u"a.bmp"_qs, u"b.bmp"_qs, u"c.bmp"_qs, u"d.bmp"_qs})
            writeFile(source + u"/"_qs + name, QByteArray(60, 'x'));
        // Counted before the copy, so a descriptor left open by the failed copy would raise the
        // count.
        const int descriptors = openDescriptors();
        try {
            copyPackageFolder(source, m_staging, limits);
            QFAIL("the folder was copied");
        } catch (const platform::Error &error) {
            QCOMPARE(error.message(), message);
        }
        QCOMPARE(entriesOf(m_staging), QStringList{});
        QCOMPARE(openDescriptors(), descriptors);
    }

private:
    // Takes the list by value and returns it sorted, leaving the caller's list as it was.
    static QStringList sorted(QStringList list)
    {
        list.sort();
        return list;
    }
};

QTEST_GUILESS_MAIN(PackageStagingTest)
#include "tst_packagestaging.moc"
