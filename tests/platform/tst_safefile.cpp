// A file is replaced whole or not at all, never written through a link, and no temporary
// file is left behind, whatever fails.

#include "platform/FileWrites.h"
#include "platform/SafeFile.h"
#include "platform/SystemReason.h"
#include "tests/support/FileChecks.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/ReadOnlyMount.h"
#include "tests/support/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Expected reason text for an errno value, taken from platform::systemReason so that tests compare
// wording, not a fixed string.
QString reasonFor(int error)
{
    return platform::systemReason(error);
}

// Uses lstat, so a link yields its own inode and not its target's. Comparing inodes before and
// after a write tells an in-place write (same inode) from a replacement (new inode).
ino_t inodeOf(const QString &path)
{
    struct stat info
    {
    };
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info.st_ino;
}

} // namespace

// Each test runs in a fresh temporary folder that init makes. entries() lists that folder, so a
// test can check that no temporary file is left beside the expected names.
class TestSafeFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void replacesOrCreatesTheFile_data();
    void replacesOrCreatesTheFile();
    void keepsThePermissionsOfTheReplacedFile();
    void replacesALinkAndLeavesItsTargetAlone();
    void failureNamesTheReasonAndLeavesNothing_data();
    void failureNamesTheReasonAndLeavesNothing();
    void fileSizeLimitLeavesTheOldFileWhole();
    void fullDiskLeavesTheOldFileWhole();
    void writesInPlaceWhenOnlyTheFileIsWritable();
    void writesInPlaceInAReadOnlyMountWhereTheFileIsWritable();
    void inPlaceWriteOverTheSizeLimitLeavesTheOldFileWhole();
    void lockedFolderAndFileReportPermissionDenied();

    void killedWriteLeavesNoTemporary();
    void unfinishedWritesAreRemovedAndNothingElse();
    void linkPutInPlaceWhole();

    void readsAFileWhole();
    void refusesToRead_data();
    void refusesToRead();

private:
    QStringList entries() const;
    QString path(const QString &name) const { return m_dir->path() + QLatin1Char('/') + name; }

    // Reset by every init. Replacing it destroys the previous QTemporaryDir, which removes the
    // previous test's folder.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Runs after each test while m_dir still exists, before the next init's reset deletes that folder.
void TestSafeFile::cleanup()
{
    OrdinaryUser::unlockFolders(m_dir->path());
}

void TestSafeFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // In Qt's permission flags, 0x7777 sets read, write and execute for owner, user, group and
    // others. The test folder then stays reachable and writable while a test runs as OrdinaryUser.
    QVERIFY(QFile::setPermissions(m_dir->path(), QFileDevice::Permissions(0x7777)));
}

QStringList TestSafeFile::entries() const
{
    return namesIn(m_dir->path());
}

// Rows cover growing, shrinking from 100000 bytes to one (no old tail may survive), emptying, and
// creating a file that did not exist. In the created row, before is unused.
void TestSafeFile::replacesOrCreatesTheFile_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<bool>("existed");
    QTest::newRow("longer") << QByteArray("old") << QByteArray("new, and longer\r\n") << true;
    QTest::newRow("shorter") << QByteArray(100000, 'x') << QByteArray("y") << true;
    QTest::newRow("emptied") << QByteArray("old") << QByteArray() << true;
    QTest::newRow("created") << QByteArray() << QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2") << false;
}

void TestSafeFile::replacesOrCreatesTheFile()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(bool, existed);
    const QString target = path(QStringLiteral("current.cfg"));
    if (existed)
        writeFile(target, before);

    // Preset so the check below proves that success leaves the reason unwritten.
    QString reason = QStringLiteral("untouched");
    QVERIFY(platform::replaceFileContents(target, after, &reason));
    QCOMPARE(contentsOf(target), after);
    QCOMPARE(reason, QStringLiteral("untouched"));
    // Only the target is left: no temporary beside it.
    QCOMPARE(entries(), QStringList{QStringLiteral("current.cfg")});
}

void TestSafeFile::keepsThePermissionsOfTheReplacedFile()
{
    const QString target = path(QStringLiteral("settings.ini"));
    writeFile(target, "old");
    QVERIFY(::chmod(QFile::encodeName(target).constData(), 0640) == 0);
    QVERIFY(platform::replaceFileContents(target, "new"));
    struct stat info;
    QVERIFY(::stat(QFile::encodeName(target).constData(), &info) == 0);
    // The mask 07777 drops the file-type bits of st_mode, leaving the 0640 set above.
    QCOMPARE(info.st_mode & 07777, 0640u);
}

void TestSafeFile::replacesALinkAndLeavesItsTargetAlone()
{
    const QString elsewhere = path(QStringLiteral("elsewhere.txt"));
    const QString link = path(QStringLiteral("bar.bmp"));
    writeFile(elsewhere, "precious");
    // bar.bmp becomes a link to elsewhere.txt. Writing through the link would change
    // elsewhere.txt.
    QVERIFY(QFile::link(elsewhere, link));

    QVERIFY(platform::replaceFileContents(link, "skin file"));
    QCOMPARE(contentsOf(elsewhere), QByteArray("precious"));
    // The link itself was replaced by an ordinary file.
    QVERIFY(!QFileInfo(link).isSymLink());
    QCOMPARE(contentsOf(link), QByteArray("skin file"));
    QCOMPARE(entries(), (QStringList{QStringLiteral("bar.bmp"), QStringLiteral("elsewhere.txt")}));
}

void TestSafeFile::failureNamesTheReasonAndLeavesNothing_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("error");
    // Each row names a path that fails at a different step, with the errno whose text must come
    // back as the reason.
    QTest::newRow("folder missing") << QStringLiteral("missing/file.txt") << ENOENT;
    QTest::newRow("folder is a file") << QStringLiteral("plain/file.txt") << ENOTDIR;
    QTest::newRow("target is a folder") << QStringLiteral("folder") << EISDIR;
}

void TestSafeFile::failureNamesTheReasonAndLeavesNothing()
{
    QFETCH(QString, target);
    QFETCH(int, error);
    // Gives the "folder is a file" row its ENOTDIR: plain is a file, so plain/file.txt cannot
    // exist.
    writeFile(path(QStringLiteral("plain")), "a file, not a folder");
    // The subfolder makes "folder" a non-empty directory for the EISDIR row.
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("folder/inside")));
    const QStringList before = entries();

    QString reason;
    QVERIFY(!platform::replaceFileContents(path(target), "bytes", &reason));
    QCOMPARE(reason, reasonFor(error));
    QCOMPARE(entries(), before);
    // Nothing was put inside the target folder either.
    QCOMPARE(namesIn(path(QStringLiteral("folder"))), QStringList{QStringLiteral("inside")});
}

void TestSafeFile::fileSizeLimitLeavesTheOldFileWhole()
{
    const QString target = path(QStringLiteral("big.bmp"));
    const QByteArray old(1000, 'o');
    writeFile(target, old);

    QString reason;
    {
        // The limit holds only in this scope, so the reads below run without it. A 1 MiB write
        // under a 64 KiB limit must fail with EFBIG.
        FileSizeLimit limit(64 * 1024);
        QVERIFY(limit.ok());
        QVERIFY(!platform::replaceFileContents(target, QByteArray(1024 * 1024, 'n'), &reason));
    }
    QCOMPARE(reason, reasonFor(EFBIG));
    QCOMPARE(contentsOf(target), old);
    QCOMPARE(entries(), QStringList{QStringLiteral("big.bmp")});
}

void TestSafeFile::fullDiskLeavesTheOldFileWhole()
{
    const QString disk = path(QStringLiteral("disk"));
    QVERIFY(QDir().mkpath(disk));
    // The file system is far smaller than the 1 MiB written below, so the write runs out of space
    // (ENOSPC).
    SmallDisk small(disk, 64);
    if (!small.mounted())
        QSKIP("no right to mount a small file system here");
    const QString target = disk + QStringLiteral("/current.cfg");
    const QByteArray old(1000, 'o');
    writeFile(target, old);

    QString reason;
    QVERIFY(!platform::replaceFileContents(target, QByteArray(1024 * 1024, 'n'), &reason));
    QCOMPARE(reason, reasonFor(ENOSPC));
    QCOMPARE(contentsOf(target), old);
    // No temporary is left on the full file system.
    QCOMPARE(namesIn(disk), QStringList{QStringLiteral("current.cfg")});
}

// A folder the user may not write holding a file the user may: the file is written in place.
void TestSafeFile::writesInPlaceWhenOnlyTheFileIsWritable()
{
    const QString locked = path(QStringLiteral("locked"));
    const QString target = locked + QStringLiteral("/Lumeno.INI");
    QVERIFY(QDir().mkpath(locked));
    writeFile(target, "[Option]\r\nDir QIP=old and long\r\n");
    // 0x6666 gives the file read and write for all. 0x5555 leaves the folder readable and
    // searchable but not writable, so no new entry can be made beside the file.
    QVERIFY(QFile::setPermissions(target, QFileDevice::Permissions(0x6666)));
    QVERIFY(QFile::setPermissions(locked, QFileDevice::Permissions(0x5555)));
    // Compared at the end: the same inode shows the bytes went into the existing file. The new
    // text is shorter than the old, so the file must also be cut to the new length.
    const ino_t inode = inodeOf(target);

    bool written = false;
    QString reason;
    {
        // The write runs inside this scope with OrdinaryUser in effect. Results are checked after
        // the scope ends.
        OrdinaryUser user;
        QVERIFY(user.ok());
        written = platform::replaceFileContents(target, "[Option]\r\nDir QIP=new\r\n", &reason);
    }
    QVERIFY2(written, qPrintable(reason));
    QCOMPARE(contentsOf(target), QByteArray("[Option]\r\nDir QIP=new\r\n"));
    QCOMPARE(inodeOf(target), inode);
    QCOMPARE(namesIn(locked), QStringList{QStringLiteral("Lumeno.INI")});
}

// A read-only mount holding a file bound writable into it: the file is written in place.
void TestSafeFile::writesInPlaceInAReadOnlyMountWhereTheFileIsWritable()
{
    const QString folder = path(QStringLiteral("readonly"));
    QVERIFY(QDir().mkpath(folder));
    // Written before the mount; the bound file covers this name afterwards.
    writeFile(folder + QStringLiteral("/Lumeno.INI"), "hidden by the bound file");
    const QString outside = path(QStringLiteral("Lumeno.INI"));
    writeFile(outside, "[Option]\r\nDir QIP=old and long\r\n");
    ReadOnlyMount mount(folder, QStringLiteral("Lumeno.INI"), outside);
    if (!mount.mounted())
        QSKIP("no right to mount here");

    QString reason;
    QVERIFY2(
        platform::replaceFileContents(folder + QStringLiteral("/Lumeno.INI"), "[Option]\r\nDir QIP=new\r\n", &reason),
        qPrintable(reason));
    // The change shows in the outside file, so the write went through the bind to the real file.
    QCOMPARE(contentsOf(outside), QByteArray("[Option]\r\nDir QIP=new\r\n"));
    QCOMPARE(namesIn(folder), QStringList{QStringLiteral("Lumeno.INI")});
}

// Same locked folder as above, plus a 64 KiB size limit: even the in-place write must fail with
// EFBIG and leave all 1000 old bytes.
void TestSafeFile::inPlaceWriteOverTheSizeLimitLeavesTheOldFileWhole()
{
    const QString locked = path(QStringLiteral("locked"));
    const QString target = locked + QStringLiteral("/Lumeno.INI");
    QVERIFY(QDir().mkpath(locked));
    const QByteArray old(1000, 'o');
    writeFile(target, old);
    QVERIFY(QFile::setPermissions(target, QFileDevice::Permissions(0x6666)));
    QVERIFY(QFile::setPermissions(locked, QFileDevice::Permissions(0x5555)));

    bool written = true;
    QString reason;
    {
        FileSizeLimit limit(64 * 1024);
        OrdinaryUser user;
        QVERIFY(limit.ok() && user.ok());
        written = platform::replaceFileContents(target, QByteArray(1024 * 1024, 'n'), &reason);
    }
    QVERIFY(!written);
    QCOMPARE(reason, reasonFor(EFBIG));
    QCOMPARE(contentsOf(target), old);
}

void TestSafeFile::lockedFolderAndFileReportPermissionDenied()
{
    const QString locked = path(QStringLiteral("locked"));
    const QString target = locked + QStringLiteral("/Lumeno.INI");
    QVERIFY(QDir().mkpath(locked));
    writeFile(target, "old");
    // 0x4444 makes the file read-only and 0x5555 makes the folder unwritable, so neither replacing
    // nor writing in place is possible.
    QVERIFY(QFile::setPermissions(target, QFileDevice::Permissions(0x4444)));
    QVERIFY(QFile::setPermissions(locked, QFileDevice::Permissions(0x5555)));

    bool written = true;
    QString reason;
    {
        OrdinaryUser user;
        QVERIFY(user.ok());
        written = platform::replaceFileContents(target, "new", &reason);
    }
    QVERIFY(!written);
    QCOMPARE(reason, reasonFor(EACCES));
    QCOMPARE(contentsOf(target), QByteArray("old"));
}

void TestSafeFile::killedWriteLeavesNoTemporary()
{
    // Probes whether this file system can open an unnamed file in the folder with O_TMPFILE.
    // Without that, the test is skipped.
    const int probe = ::open(QFile::encodeName(m_dir->path()).constData(), O_WRONLY | O_TMPFILE | O_CLOEXEC, 0600);
    if (probe < 0)
        QSKIP("this file system has no unnamed files: a killed write leaves a temporary for the sweep");
    ::close(probe);
    const QString target = path(QStringLiteral("current.cfg"));
    // 32 MiB, so that a write is likely still under way when the child is killed.
    const QByteArray large(32 << 20, 'n');
    writeFile(target, "old");

    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    // The child loops forever and never returns to the test code; only SIGKILL ends it.
    if (child == 0) {
        for (;;)
            platform::replaceFileContents(target, large);
    }
    QTest::qSleep(300); // several writes, the last one cut short
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);

    QCOMPARE(entries(), QStringList{QStringLiteral("current.cfg")});
    const QByteArray left = contentsOf(target);
    // The file is either the old bytes or all of the new ones, never a part.
    QVERIFY(left == "old" || left == large);
}

void TestSafeFile::unfinishedWritesAreRemovedAndNothingElse()
{
    // What writes cut short leave where a file system has no unnamed files: a file and a link.
    QByteArray file;
    // Makes the leftovers through the same detail functions that writes use: one temporary file
    // and one temporary link named after clbg.bmp.
    const int fd = platform::detail::createTemporary(AT_FDCWD, QFile::encodeName(m_dir->path()) + '/', &file);
    QVERIFY(fd >= 0);
    ::close(fd);
    QByteArray link;
    QCOMPARE(platform::detail::createTemporaryLink(AT_FDCWD, QFile::encodeName(m_dir->path()) + '/', "clbg.bmp", &link),
             0);
    // The user's files, whose names only look like them.
    const QStringList users = {QStringLiteral(".replace-notes.txt"),      QStringLiteral(".replace-ABCDEFGHIJKLM"),
                               QStringLiteral(".replace-0123456789abcd"), QStringLiteral(".replace-0123456789ab"),
                               QStringLiteral("x.replace-0123456789abc"), QStringLiteral("clbg.bmp")};
    for (const QString &name : users)
        writeFile(path(name), "mine");
    // A folder whose name resembles the users' files; the sweep must leave it too.
    QVERIFY(QDir().mkdir(path(QStringLiteral(".replace-0123456789abc"))));
    QStringList expected = users;
    expected << QStringLiteral(".replace-0123456789abc");
    expected.sort();
    // The extra two are the file and the link made above.
    QCOMPARE(entries().size(), expected.size() + 2);

    // Exactly the two leftovers are removed: every user file and the folder stay, with their
    // contents.
    QCOMPARE(platform::removeUnfinishedWrites(m_dir->path()), 2);
    QCOMPARE(entries(), expected);
    for (const QString &name : users)
        QCOMPARE(contentsOf(path(name)), QByteArray("mine"));
}

void TestSafeFile::linkPutInPlaceWhole()
{
    const QString target = path(QStringLiteral("menubg.bmp"));
    writeFile(path(QStringLiteral("elsewhere.bmp")), "outside");
    QVERIFY(QFile::link(path(QStringLiteral("elsewhere.bmp")), target));

    // Replaces an existing link with a new relative one, whose target need not exist.
    QVERIFY(platform::replaceWithLink(target, "../pictures/menubg.bmp"));
    // symLinkTarget resolves a relative link against the link's folder, hence the cleaned
    // m_dir/../pictures path.
    QCOMPARE(QFile::symLinkTarget(target), QDir::cleanPath(m_dir->path() + QStringLiteral("/../pictures/menubg.bmp")));
    QCOMPARE(contentsOf(path(QStringLiteral("elsewhere.bmp"))), QByteArray("outside"));
    QCOMPARE(entries(), (QStringList{QStringLiteral("elsewhere.bmp"), QStringLiteral("menubg.bmp")}));
}

void TestSafeFile::readsAFileWhole()
{
    // 3 MiB plus 7 bytes, so the size is not a whole number of mebibytes.
    QByteArray bytes(3 * 1024 * 1024 + 7, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7919 % 251);
    const QString file = path(QStringLiteral("desc.txt"));
    writeFile(file, bytes);

    QByteArray read;
    QVERIFY(platform::readFileContents(file, &read));
    QCOMPARE(read, bytes);
    // The file does not exist yet, which must fail. Once created empty, it must succeed with empty
    // contents.
    QVERIFY(platform::readFileContents(path(QStringLiteral("empty")), &read) == false);
    writeFile(path(QStringLiteral("empty")), QByteArray());
    QVERIFY(platform::readFileContents(path(QStringLiteral("empty")), &read));
    QCOMPARE(read, QByteArray());
}

void TestSafeFile::refusesToRead_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << QStringLiteral("missing") << reasonFor(ENOENT);
    QTest::newRow("folder") << QStringLiteral("folder") << reasonFor(EISDIR);
    // For the pipe, the expected reason is this literal message rather than a reasonFor text.
    QTest::newRow("pipe, without waiting for a writer")
        << QStringLiteral("pipe") << QStringLiteral("это не обычный файл, а устройство или канал");
}

void TestSafeFile::refusesToRead()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));
    // A FIFO with no writer. Opening it for reading would block unless the read refuses it first.
    QVERIFY(::mkfifo(QFile::encodeName(path(QStringLiteral("pipe"))).constData(), 0600) == 0);

    // Preset so the check below proves that a failed read clears the output.
    QByteArray bytes("stale");
    QString given;
    QVERIFY(!platform::readFileContents(path(name), &bytes, &given));
    QCOMPARE(given, reason);
    QCOMPARE(bytes, QByteArray());
}

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestSafeFile)
#include "tst_safefile.moc"
