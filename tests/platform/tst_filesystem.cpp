// CreateDir and the directory search over a mask.

#include "platform/DirectorySearch.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

// Each test runs in a fresh temporary root holding a small Wine prefix whose drives C and D lead
// to folders in that same root, so drive-letter paths resolve there.
class TestFileSystem : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void createDir_data();
    void createDir();

    void findEntries_data();
    void findEntries();
    void findEntriesThroughProgramPaths_data();
    void findEntriesThroughProgramPaths();
    void findEntriesKeepsTheFileSystemsOrder();
    void findEntriesDecodesNamesThatAreNotUtf8();
    void findEntriesInNoFolder_data();
    void findEntriesInNoFolder();

private:
    // Joins with a forward slash, giving a native path below the temporary root.
    QString path(const QString &relative) const { return m_root->path() + QLatin1Char('/') + relative; }
    // Fills the <root> placeholder of data rows, which are built before the temporary folder
    // exists.
    QString expand(QString text) const { return text.replace(QStringLiteral("<root>"), m_root->path()); }
    void makeEntries(const QString &folder, const QStringList &entries);

    // Recreated in init and released in cleanup, which deletes the folder and everything a test
    // made in it.
    std::unique_ptr<QTemporaryDir> m_root;
    // Set by makeEntries when the file system refuses Wine's attributes; MAKE_ENTRIES turns it
    // into a skip.
    QString m_skipReason;
};

// Makes the entries; a row that needs what the file system cannot keep is skipped.
#define MAKE_ENTRIES(folder, entries)                                                                                  \
    do {                                                                                                               \
        makeEntries(folder, entries);                                                                                  \
        if (QTest::currentTestFailed())                                                                                \
            return;                                                                                                    \
        if (!m_skipReason.isEmpty())                                                                                   \
            QSKIP(qPrintable(m_skipReason));                                                                           \
    } while (false)

void TestFileSystem::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    m_skipReason.clear();
    QVERIFY(m_root->isValid());
    QVERIFY(QDir().mkpath(path(QStringLiteral("wine/dosdevices"))));
    QVERIFY(QDir().mkpath(path(QStringLiteral("wine/drive_c"))));
    QVERIFY(QDir().mkpath(path(QStringLiteral("disk_d"))));
    // The links are relative to the dosdevices folder: ../drive_c reaches wine/drive_c and
    // ../../disk_d reaches disk_d at the root, so C: and D: resolve as Wine lays them out.
    QVERIFY(QFile::link(QStringLiteral("../drive_c"), path(QStringLiteral("wine/dosdevices/c:"))));
    QVERIFY(QFile::link(QStringLiteral("../../disk_d"), path(QStringLiteral("wine/dosdevices/d:"))));
    // Points the platform code at this prefix; cleanup sets it back to an empty string before the
    // folder is deleted.
    platform::setWinePrefixForTesting(path(QStringLiteral("wine")));
}

void TestFileSystem::cleanup()
{
    platform::setWinePrefixForTesting(QString());
    m_root.reset();
}

// Each entry is "kind|name[|extra]" below `folder`: d a folder, f a file, l a link to extra,
// p a named pipe; for d and f, extra is the Wine attribute text stored in user.DOSATTRIB.
void TestFileSystem::makeEntries(const QString &folder, const QStringList &entries)
{
    // mkpath also makes the folder when entries is empty, so a search then meets an existing,
    // empty folder.
    QVERIFY(QDir().mkpath(folder));
    for (const QString &entry : entries) {
        const QStringList parts = entry.split(QLatin1Char('|'));
        // Names reach the system calls as bytes in the file-name encoding, so Cyrillic names and
        // names holding backslashes are stored as they stand.
        const QByteArray name = QFile::encodeName(folder + QLatin1Char('/') + parts.at(1));
        const QByteArray extra = parts.size() > 2 ? QFile::encodeName(parts.at(2)) : QByteArray();
        const QChar kind = parts.at(0).at(0);
        // A failing QVERIFY2 only returns from this helper, which is why MAKE_ENTRIES checks
        // currentTestFailed afterwards.
        if (kind == QLatin1Char('d'))
            QVERIFY2(::mkdir(name.constData(), 0755) == 0, name.constData());
        else if (kind == QLatin1Char('f'))
            QVERIFY2(QFile(QFile::decodeName(name)).open(QIODevice::WriteOnly), name.constData());
        else if (kind == QLatin1Char('l'))
            QVERIFY2(::symlink(extra.constData(), name.constData()) == 0, name.constData());
        else if (kind == QLatin1Char('p'))
            QVERIFY2(::mkfifo(name.constData(), 0644) == 0, name.constData());
        // Only folders and files carry attribute text; a failing setxattr stops making entries and
        // records errno's text, since the skip has to come from the test function.
        if ((kind == QLatin1Char('d') || kind == QLatin1Char('f')) && !extra.isEmpty()
            && ::setxattr(name.constData(), "user.DOSATTRIB", extra.constData(), size_t(extra.size()), 0) != 0) {
            m_skipReason
                = QStringLiteral("this file system keeps no user attributes (%1), so Wine's marks cannot be set")
                      .arg(QString::fromLocal8Bit(strerror(errno)));
            return;
        }
    }
}

void TestFileSystem::createDir_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("programPath");
    QTest::addColumn<bool>("created");
    QTest::addColumn<QString>("expectedFolder"); // relative to the root; must be a folder afterwards
    QTest::addColumn<QString>("absent"); // relative to the root; must not exist afterwards

    const QStringList skins{"d|QIP", "d|QIP/Skins"};
    // Only the last level is missing, so createDir makes it and returns true; the backslashes
    // after <root> act as separators.
    QTest::newRow("last level") << skins << "<root>/QIP\\Skins\\Blue.VX" << true << "QIP/Skins/Blue.VX"
                                << "";
    QTest::newRow("exists already") << QStringList{"d|QIP", "d|QIP/Skins", "d|QIP/Skins/Blue.VX"}
                                    << "<root>/QIP\\Skins\\Blue.VX" << false << "QIP/Skins/Blue.VX"
                                    << "";
    // A folder differing only in letter case counts as present: false comes back and no second
    // spelling appears.
    QTest::newRow("exists in another letter case") << QStringList{"d|QIP", "d|QIP/Skins", "d|QIP/Skins/Blue.VX"}
                                                   << "<root>/QIP\\Skins\\BLUE.vx" << false << "QIP/Skins/Blue.VX"
                                                   << "QIP/Skins/BLUE.vx";
    // Only one level is made: with Skins missing nothing is created and false comes back.
    QTest::newRow("parent missing") << QStringList{"d|QIP"} << "<root>/QIP\\Skins\\Blue.VX" << false << "QIP"
                                    << "QIP/Skins";
    // Existing levels are matched regardless of case and reused, while the new last level keeps
    // the spelling given.
    QTest::newRow("parent in another letter case") << skins << "<root>/qip\\SKINS\\Red.VX" << true << "QIP/Skins/Red.VX"
                                                   << "qip";
    QTest::newRow("created as spelled") << skins << "<root>/QIP\\Skins\\MiXeD.vx" << true << "QIP/Skins/MiXeD.vx"
                                        << "";
    // C: resolves through the prefix's dosdevices link to wine/drive_c.
    QTest::newRow("drive path through the prefix")
        << QStringList{"d|wine/drive_c/QIP"} << "C:\\QIP\\Skins" << true << "wine/drive_c/QIP/Skins"
        << "";
    // The C++ literal holds two backslashes after D:, and the empty level between them is passed
    // over, landing in disk_d/Skins.
    QTest::newRow("drive root with doubled separator") << QStringList() << "D:\\\\Skins" << true << "disk_d/Skins"
                                                       << "";
    // A file standing where a folder is needed makes the call fail.
    QTest::newRow("below a file") << QStringList{"d|QIP", "f|QIP/Skins"} << "<root>/QIP\\Skins\\Blue.VX" << false
                                  << "QIP"
                                  << "";
    // An empty path gives false; empty expectedFolder and absent columns mean that check is not
    // made.
    QTest::newRow("empty path") << QStringList() << "" << false << ""
                                << "";
}

void TestFileSystem::createDir()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, programPath);
    QFETCH(bool, created);
    QFETCH(QString, expectedFolder);
    QFETCH(QString, absent);

    MAKE_ENTRIES(m_root->path(), existing);
    // The <root> placeholder is filled in only now that the temporary root exists.
    QCOMPARE(platform::createDir(expand(programPath)), created);
    if (!expectedFolder.isEmpty())
        QVERIFY(QFileInfo(path(expectedFolder)).isDir());
    if (!absent.isEmpty())
        QVERIFY(!QFileInfo::exists(path(absent)));
}

void TestFileSystem::findEntries_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QStringList>("found");

    // C.VX carries the attribute text 0x2 and is left out, like h.VX below; D.txt fails the mask.
    QTest::newRow("catalogue example") << QStringList{"d|A.VX", "f|B.VX", "d|C.VX|0x2", "f|D.txt"} << "*.VX"
                                       << QStringList{"A.VX", "B.VX"};
    // Letter case is ignored in names and mask alike, but the whole name must match, so z.vxx and
    // w.VX.txt fail.
    QTest::newRow("mask ignores letter case")
        << QStringList{"f|x.vx", "d|Y.Vx", "f|z.vxx", "f|w.VX.txt"} << "*.VX" << QStringList{"Y.Vx", "x.vx"};
    QTest::newRow("plain name in another case") << QStringList{"f|X.VX", "f|xx.vx"} << "x.vx" << QStringList{"X.VX"};
    QTest::newRow("question mark is one character")
        << QStringList{"f|A.VX", "f|AB.VX", "f|b.vx"} << "?.VX" << QStringList{"A.VX", "b.vx"};
    // *.* also takes names with no dot, such as README and the folder S; only the dot name
    // .profile is left out.
    QTest::newRow("star dot star takes every visible name")
        << QStringList{"f|README", "f|a.b", "d|S", "f|.profile"} << "*.*" << QStringList{"README", "S", "a.b"};
    QTest::newRow("dot names are hidden")
        << QStringList{"d|.C.VX", "f|.B.VX", "d|A.VX"} << "*.VX" << QStringList{"A.VX"};
    // The texts 0x2, 0x4 and 0x22 keep an entry out, while 0x20, 0x1 and text that is no number
    // leave it listed.
    QTest::newRow("Wine's hidden and system marks")
        << QStringList{"f|h.VX|0x2", "d|s.VX|0x4", "f|hs.VX|0x22", "f|a.VX|0x20", "f|r.VX|0x1", "f|odd.VX|junk"}
        << "*.VX" << QStringList{"a.VX", "odd.VX", "r.VX"};
    // A link is listed when it reaches a file or folder; the dangling and looping links, the pipe
    // and the link to it are all left out.
    QTest::newRow("links count as what they point to") << QStringList{
        "d|A.VX",    "f|B.VX",         "l|LA.VX|A.VX", "l|LB.VX|B.VX", "l|dangling.VX|nowhere", "l|loop.VX|loop.VX",
        "p|pipe.VX", "l|LP.VX|pipe.VX"} << "*.VX" << QStringList{"A.VX", "B.VX", "LA.VX", "LB.VX"};
    // A backslash inside a stored name is an ordinary character here, not a separator, so the ..
    // parts are not followed.
    QTest::newRow("names holding backslashes as they are")
        << QStringList{"f|up\\..\\..\\x.VX", "d|a\\b.VX"} << "*.VX" << QStringList{"a\\b.VX", "up\\..\\..\\x.VX"};
    QTest::newRow("Cyrillic names") << QStringList{"d|Синий.VX", "f|зелёный.vx", "f|Красный.txt"} << "*.vx"
                                    << QStringList{"Синий.VX", "зелёный.vx"};
    QTest::newRow("Cyrillic mask") << QStringList{"d|Синий.VX", "f|синяя.vx", "f|Зелёный.VX", "f|Blue.VX"} << "СИН*"
                                   << QStringList{"Синий.VX", "синяя.vx"};
    // Letter case is compared one UTF-16 unit at a time, as Windows does: a character beyond the
    // basic plane matches only itself.
    QTest::newRow("characters beyond the basic plane")
        << QStringList{"f|\U00010400.VX", "f|\U00010428.VX", "f|A.VX"} << "\U00010400*" << QStringList{"\U00010400.VX"};
    QTest::newRow("no package") << QStringList{"f|D.txt", "d|E"} << "*.VX" << QStringList();
    // An empty mask finds nothing, even in a folder holding a file.
    QTest::newRow("empty mask") << QStringList{"f|D.txt"} << "" << QStringList();
}

void TestFileSystem::findEntries()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, mask);
    QFETCH(QStringList, found);

    // The folder name holds spaces and Cyrillic letters, so the path itself is part of what is
    // tested.
    const QString staging = path(QStringLiteral("Для установки через Lumeno"));
    MAKE_ENTRIES(staging, entries);
    // The mask is joined with a backslash as a program path would be; both lists are sorted
    // because this test does not fix the order.
    QStringList names = platform::findEntries(staging + QLatin1Char('\\') + mask);
    names.sort();
    found.sort();
    QCOMPARE(names, found);
}

void TestFileSystem::findEntriesThroughProgramPaths_data()
{
    QTest::addColumn<QString>("maskPath");

    // Each spelling must reach the same folder below drive C through the prefix, whatever the
    // letter case or separator.
    QTest::newRow("as spelled") << "C:\\QIP\\Skins\\Для установки через Lumeno\\*.VX";
    QTest::newRow("letter case looked up") << "c:\\qip\\SKINS\\для установки через lumeno\\*.vx";
    QTest::newRow("forward slashes") << "C:/QIP/Skins/Для установки через Lumeno/*.VX";
}

void TestFileSystem::findEntriesThroughProgramPaths()
{
    QFETCH(QString, maskPath);
    MAKE_ENTRIES(path(QStringLiteral("wine/drive_c/QIP/Skins/Для установки через Lumeno")),
                 (QStringList{"d|Blue.VX", "f|desc.txt"}));
    // desc.txt fails the mask, leaving the one folder.
    QCOMPARE(platform::findEntries(maskPath), QStringList{QStringLiteral("Blue.VX")});
}

void TestFileSystem::findEntriesKeepsTheFileSystemsOrder()
{
    QStringList entries;
    for (int i = 0; i < 200; ++i)
        entries << QStringLiteral("f|%1.VX").arg(i * 7919 % 1000);
    MAKE_ENTRIES(m_root->path(), entries);

    QStringList order;
    // The expected order is read straight from readdir and never sorted, so findEntries must
    // return entries in the order the file system gives them.
    DIR *dir = ::opendir(QFile::encodeName(m_root->path()).constData());
    QVERIFY(dir);
    while (const dirent *entry = ::readdir(dir)) {
        if (QByteArray(entry->d_name).endsWith(".VX"))
            order << QFile::decodeName(entry->d_name);
    }
    ::closedir(dir);
    QCOMPARE(platform::findEntries(m_root->path() + QStringLiteral("\\*.VX")), order);
}

void TestFileSystem::findEntriesDecodesNamesThatAreNotUtf8()
{
    const QByteArray name = "\xcf\xf0\xe8\xe2\xe5\xf2.VX"; // Windows-1251 bytes
    const QByteArray file = QFile::encodeName(m_root->path()) + '/' + name;
    // The file is made with POSIX open on the raw byte name, so exactly those bytes reach the
    // disk.
    const int fd = ::open(file.constData(), O_CREAT | O_WRONLY, 0644);
    QVERIFY(fd >= 0);
    ::close(fd);
    QVERIFY(QFile(m_root->path() + QStringLiteral("/Привет.VX")).open(QIODevice::WriteOnly)); // UTF-8
    const QString maskPath = m_root->path() + QStringLiteral("\\*.VX");
    // By default a name that does not decode is still listed as QFile::decodeName renders it,
    // while LeftOut drops it and keeps only the UTF-8 name.
    QStringList names = platform::findEntries(maskPath);
    const QStringList usable = platform::findEntries(maskPath, platform::UndecodableNames::LeftOut);
    ::unlink(file.constData()); // Qt cannot remove a name it cannot decode
    // The expected name goes through the same decodeName, so the comparison does not rest on how
    // its replacement characters look.
    QStringList expected{QFile::decodeName(name), QStringLiteral("Привет.VX")};
    names.sort();
    expected.sort();
    QCOMPARE(names, expected);
    QCOMPARE(usable, QStringList{QStringLiteral("Привет.VX")});
}

void TestFileSystem::findEntriesInNoFolder_data()
{
    QTest::addColumn<QString>("maskPath");
    QTest::addColumn<bool>("unreadable");

    // Each row must give an empty list rather than an error: a missing folder, a path passing
    // through a file, and a folder that cannot be read.
    QTest::newRow("missing folder") << "<root>/QIP\\Skins\\Для установки через Lumeno\\*.VX" << false;
    QTest::newRow("root is a file") << "<root>/file\\Skins\\Для установки через Lumeno\\*.VX" << false;
    QTest::newRow("unreadable folder") << "<root>/closed\\*.VX" << true;
}

void TestFileSystem::findEntriesInNoFolder()
{
    QFETCH(QString, maskPath);
    QFETCH(bool, unreadable);

    MAKE_ENTRIES(m_root->path(), (QStringList{"f|file", "d|closed", "f|closed/A.VX"}));
    if (unreadable) {
        // A process running as root reads folders whatever their mode, so the unreadable case can
        // only be checked for other users.
        if (::geteuid() == 0)
            QSKIP("root reads a folder whatever its mode");
        // Leaving only the owner's write right removes read and search rights, so listing closed
        // fails.
        QVERIFY(QFile::setPermissions(path(QStringLiteral("closed")), QFileDevice::WriteOwner));
    }
    const QStringList names = platform::findEntries(expand(maskPath));
    // Rights come back before the comparison so cleanup can delete the temporary root even when
    // the check fails.
    QFile::setPermissions(path(QStringLiteral("closed")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(names, QStringList());
}

QTEST_GUILESS_MAIN(TestFileSystem)
#include "tst_filesystem.moc"
