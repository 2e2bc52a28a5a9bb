// The flat wildcard copy (or move) behind `CopyFiles`, which installation runs, and how it fails.

#include "platform/ContentSum.h"
#include "platform/Paths.h"
#include "platform/SafeFile.h"
#include "platform/ShellCopy.h"
#include "tests/support/FileChecks.h"
#include "tests/support/ReadOnlyMount.h"
#include "tests/support/SmallDisk.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <linux/fs.h>
#include <memory>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Each entry is "kind|name[|extra]": f a file holding extra (or its own name), d a folder,
// l a link to extra.
void makeEntries(const QString &folder, const QStringList &entries)
{
    // Builds the entries in list order, so a folder must come before the entries inside it, as
    // "d|S" before "f|S/inner.bmp". A trailing empty extra makes an empty file: "f|a.bmp|" splits
    // into three parts and writes "", while "f|b.bmp" writes "b.bmp". Any kind other than f or d
    // is taken as a link.
    QVERIFY(QDir().mkpath(folder));
    for (const QString &entry : entries) {
        const QStringList parts = entry.split(QLatin1Char('|'));
        const QString path = folder + QLatin1Char('/') + parts.at(1);
        const QString extra = parts.value(2);
        if (parts.at(0) == QLatin1String("f"))
            writeFile(path, (parts.size() > 2 ? extra : parts.at(1)).toUtf8());
        else if (parts.at(0) == QLatin1String("d"))
            QVERIFY(QDir().mkdir(path));
        else
            QVERIFY(QFile::link(extra, path));
    }
}

// Marks a folder so that nobody, root included, can add a name to it; clears the mark when it goes.
class ImmutableFolder
{
public:
    // Opens the folder as a read-only directory descriptor and adds the immutable inode flag to
    // the flags it reads. m_set is true only when setting the flag succeeded, which takes the
    // right to change it, so callers check isSet and skip otherwise.
    explicit ImmutableFolder(const QString &folder)
        : m_fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY))
    {
        int flags = 0;
        if (m_fd >= 0 && ::ioctl(m_fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            m_set = ::ioctl(m_fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
    }
    // Clears only a flag this object set, through the same descriptor. While the flag stands, an
    // immutable folder keeps its entries, so the temporary tree could not be removed at cleanup.
    ~ImmutableFolder()
    {
        int flags = 0;
        if (m_set && ::ioctl(m_fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(m_fd, FS_IOC_SETFLAGS, &flags);
        }
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool isSet() const { return m_set; }

private:
    // Negative when the folder could not be opened; otherwise held open for the object's whole
    // lifetime.
    int m_fd;
    bool m_set = false;
};

} // namespace

class TestCopyFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void copy_data();
    void copy();
    void move_data();
    void move();
    void overwrite_data();
    void overwrite();
    void sourceNamesDifferingInLetterCaseLandOnOneFile();
    void checksumsAreOfWhatWasWritten_data();
    void checksumsAreOfWhatWasWritten();
    void manyFilesEachWhole();
    void killedCopyLeavesWholeFilesAndNoTemporary();
    void programPathsGoThroughTheWinePrefix();
    void acrossFileSystems();

    void sourceFolderMissing();
    void destinationFolderMissing();
    void destinationIsNoFolder_data();
    void destinationIsNoFolder();
    void destinationFolderTakesNoNewFile();
    void inPlaceCopyOverTheSizeLimitLeavesTheOldFileWhole();
    void readOnlyMountWithAWritableFileIsWrittenInPlace();
    void fileSizeLimitHitInTheMiddleOfAFile();
    void diskFullInTheMiddleOfAFile();
    void destinationNameIsAFolder();

private:
    QString path(const QString &relative) const { return m_root->path() + QLatin1Char('/') + relative; }
    QString source() const { return path(QStringLiteral("X")); }
    QString destination() const { return path(QStringLiteral("dst")); }
    // Copies every file of X into dst, or moves them when copy is false. The source is written as
    // the program writes a wildcard path, with a backslash. Zero means success; the tests read any
    // other value as failure.
    int copyAll(bool copy = true) const
    {
        return platform::shellCopyFiles(source() + QStringLiteral("\\*.*"), destination(), copy);
    }
    // The copy with writes stopped at 64 KiB a file;
    // -1 when the limit cannot be set.
    int copyAllWithSizeLimit() const
    {
        // The limit object lives until the function returns, so the whole copy runs under it. A
        // result of -1 fails the callers' checks for a positive result.
        FileSizeLimit limit(64 * 1024);
        return limit.ok() ? copyAll() : -1;
    }

    std::unique_ptr<QTemporaryDir> m_root;
};

void TestCopyFiles::init()
{
    // Each test gets a fresh temporary root with dst made but X not. A test that needs sources
    // makes them itself, and sourceFolderMissing relies on X being absent.
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    QVERIFY(QDir().mkpath(destination()));
}

void TestCopyFiles::cleanup()
{
    // Clears the wine prefix that programPathsGoThroughTheWinePrefix sets, so it cannot reach
    // later tests, before the temporary tree is removed.
    platform::setWinePrefixForTesting(QString());
    m_root.reset();
}

void TestCopyFiles::copy_data()
{
    // succeeds says whether the result is zero. The three rows where the mask matches no plain
    // file expect failure with nothing copied.
    QTest::addColumn<QStringList>("sources");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QStringList>("copied");
    QTest::addColumn<bool>("succeeds");

    QTest::newRow("files, not the sub-folder")
        << QStringList{"f|a.bmp", "f|b.bmp", "d|S", "f|S/inner.bmp"} << "*.*" << QStringList{"a.bmp", "b.bmp"} << true;
    QTest::newRow("dot files and names without a dot") << QStringList{"f|.hidden", "f|README", "f|a.bmp"} << "*.*"
                                                       << QStringList{".hidden", "README", "a.bmp"} << true;
    QTest::newRow("mask ignores letter case")
        << QStringList{"f|a.BMP", "f|b.bmp", "f|c.txt"} << "*.bmp" << QStringList{"a.BMP", "b.bmp"} << true;
    // A link to a file lands as a regular file with the target's content. The dangling link and
    // the link to a folder are left out.
    QTest::newRow("a link to a file is copied as a file")
        << QStringList{"f|a.bmp", "l|link.bmp|a.bmp", "l|dangling.bmp|nowhere", "d|S", "l|folder.bmp|S"} << "*.*"
        << QStringList{"a.bmp", "link.bmp"} << true;
    QTest::newRow("Cyrillic names") << QStringList{"f|Смайл.gif", "f|улыбка.GIF"} << "*.gif"
                                    << QStringList{"Смайл.gif", "улыбка.GIF"} << true;
    QTest::newRow("empty files") << QStringList{"f|a.bmp|", "f|b.bmp"} << "*.*" << QStringList{"a.bmp", "b.bmp"}
                                 << true;
    QTest::newRow("mask matches no file") << QStringList{"f|a.txt"} << "*.bmp" << QStringList() << false;
    QTest::newRow("only sub-folders") << QStringList{"d|S", "f|S/inner.bmp"} << "*.*" << QStringList() << false;
    QTest::newRow("empty folder") << QStringList() << "*.*" << QStringList() << false;
}

void TestCopyFiles::copy()
{
    QFETCH(QStringList, sources);
    QFETCH(QString, mask);
    QFETCH(QStringList, copied);
    QFETCH(bool, succeeds);

    makeEntries(source(), sources);
    const QStringList sourceNames = namesIn(source());
    // The mask is joined to the folder with a backslash, as in a program path.
    const int result = platform::shellCopyFiles(source() + QLatin1Char('\\') + mask, destination(), true);

    QCOMPARE(result == 0, succeeds);
    QCOMPARE(namesIn(destination()), copied);
    for (const QString &name : copied) {
        const QFileInfo file(destination() + QLatin1Char('/') + name);
        QVERIFY2(file.isFile() && !file.isSymLink(), qPrintable(name));
        QCOMPARE(contentsOf(file.filePath()), contentsOf(source() + QLatin1Char('/') + name));
    }
    // A copy leaves the source folder's names as they were.
    QCOMPARE(namesIn(source()), sourceNames);
}

void TestCopyFiles::move_data()
{
    QTest::addColumn<QStringList>("sources");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QStringList>("moved");
    QTest::addColumn<QStringList>("left");

    QTest::newRow("files move, the sub-folder stays") << QStringList{"f|a.bmp", "f|b.bmp", "d|S", "f|S/inner.bmp"}
                                                      << "*.*" << QStringList{"a.bmp", "b.bmp"} << QStringList{"S"};
    // The mask names only the link. The link moves as a file holding "picture", and the file it
    // pointed to stays in the source.
    QTest::newRow("a link moves as its content") << QStringList{"f|a.bmp|picture", "l|link.bmp|a.bmp"} << "link.bmp"
                                                 << QStringList{"link.bmp"} << QStringList{"a.bmp"};
}

void TestCopyFiles::move()
{
    QFETCH(QStringList, sources);
    QFETCH(QString, mask);
    QFETCH(QStringList, moved);
    QFETCH(QStringList, left);

    makeEntries(source(), sources);
    // Contents are read before the move, since the moved sources are gone afterwards.
    QHash<QString, QByteArray> contents;
    for (const QString &name : moved)
        contents[name] = contentsOf(source() + QLatin1Char('/') + name);

    QCOMPARE(platform::shellCopyFiles(source() + QLatin1Char('\\') + mask, destination(), false), 0);
    QCOMPARE(namesIn(destination()), moved);
    QCOMPARE(namesIn(source()), left);
    for (const QString &name : moved) {
        QVERIFY(!QFileInfo(destination() + QLatin1Char('/') + name).isSymLink());
        QCOMPARE(contentsOf(destination() + QLatin1Char('/') + name), contents.value(name));
    }
}

void TestCopyFiles::overwrite_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QStringList>("afterwards");

    // afterwards lists dst's names when the copy is done. Its first name is where a.bmp's new
    // content must stand, so in the letter-case row the existing name A.BMP is kept rather than a
    // second file being made.
    QTest::newRow("a longer older file") << QStringList{"f|a.bmp|an older and much longer picture"}
                                         << QStringList{"a.bmp", "b.bmp"};
    QTest::newRow("a read-only file") << QStringList{"f|a.bmp|old"} << QStringList{"a.bmp", "b.bmp"};
    QTest::newRow("the same name in another letter case")
        << QStringList{"f|A.BMP|old"} << QStringList{"A.BMP", "b.bmp"};
    QTest::newRow("files of an earlier install stay")
        << QStringList{"f|old.bmp|old"} << QStringList{"a.bmp", "b.bmp", "old.bmp"};
    // dst/a.bmp is a link to outside.bmp. The copy must replace the link with a regular file,
    // leaving outside.bmp holding "precious".
    QTest::newRow("a link to a file outside") << QStringList{"l|a.bmp|../outside.bmp"} << QStringList{"a.bmp", "b.bmp"};
}

void TestCopyFiles::overwrite()
{
    QFETCH(QStringList, existing);
    QFETCH(QStringList, afterwards);

    makeEntries(source(), {"f|a.bmp|new a", "f|b.bmp|new b"});
    writeFile(path(QStringLiteral("outside.bmp")), "precious");
    makeEntries(destination(), existing);
    // The read-only mark is chosen by the row's tag, so renaming that row silently drops it.
    if (QByteArray(QTest::currentDataTag()) == "a read-only file")
        QVERIFY(QFile::setPermissions(destination() + QStringLiteral("/a.bmp"), QFileDevice::ReadOwner));

    QCOMPARE(copyAll(), 0);
    QCOMPARE(namesIn(destination()), afterwards);
    const QString a = destination() + QLatin1Char('/') + afterwards.first();
    QVERIFY(!QFileInfo(a).isSymLink());
    QCOMPARE(contentsOf(a), QByteArray("new a"));
    QCOMPARE(contentsOf(destination() + QStringLiteral("/b.bmp")), QByteArray("new b"));
    QCOMPARE(contentsOf(path(QStringLiteral("outside.bmp"))), QByteArray("precious"));
}

// Windows has one file for both names: the first name in the folder's order stays, the last
// file's content wins, whichever way the files are shared out among the copying threads.
void TestCopyFiles::sourceNamesDifferingInLetterCaseLandOnOneFile()
{
    // Three names equal apart from letter case, each holding its own name as content.
    makeEntries(source(), {"f|Smile.gif", "f|SMILE.GIF", "f|smile.gif", "f|other.gif"});
    QStringList folderOrder;
    // The folder's own iteration order, not a sorted one, decides which name stays and which
    // content wins. For example, an order SMILE.GIF, smile.gif, Smile.gif must leave one file
    // named SMILE.GIF holding "Smile.gif".
    for (QDirIterator it(source(), QDir::Files); it.hasNext();) {
        const QString name = it.nextFileInfo().fileName();
        if (name.compare(QLatin1String("smile.gif"), Qt::CaseInsensitive) == 0)
            folderOrder << name;
    }
    QCOMPARE(folderOrder.size(), 3);

    QCOMPARE(copyAll(), 0);
    const QStringList names = namesIn(destination());
    QCOMPARE(QSet<QString>(names.begin(), names.end()), (QSet<QString>{"other.gif", folderOrder.first()}));
    QCOMPARE(contentsOf(destination() + QLatin1Char('/') + folderOrder.first()), folderOrder.last().toUtf8());
}

void TestCopyFiles::checksumsAreOfWhatWasWritten_data()
{
    QTest::addColumn<QStringList>("sources");
    QTest::addColumn<QStringList>("destinationEntries");
    QTest::addColumn<int>("bigSize");
    QTest::addColumn<QStringList>("targets");

    // bigSize 0 means no extra file; otherwise big.bin of that many bytes is added to the sources.
    // targets lists the plan's target names, sorted.
    QTest::newRow("small, empty, and larger than the copy's buffer")
        << QStringList{"f|a.bmp", "f|e.bmp|"} << QStringList() << 300 * 1024 + 5
        << QStringList{"a.bmp", "big.bin", "e.bmp"};
    QTest::newRow("letter-case twins: the file that stands")
        << QStringList{"f|Smile.gif", "f|SMILE.GIF"} << QStringList() << 0 << QStringList{"Smile.gif"};
    QTest::newRow("a link's content") << QStringList{"f|a.bmp", "l|link.bmp|a.bmp"} << QStringList() << 0
                                      << QStringList{"a.bmp", "link.bmp"};
    QTest::newRow("over an old file of another letter case")
        << QStringList{"f|A.BMP|new"} << QStringList{"f|a.bmp|old"} << 0 << QStringList{"a.bmp"};
    // dst already holds a folder named a.bmp, so a.bmp cannot be written and gets an empty
    // checksum, while b.bmp is still copied.
    QTest::newRow("a file that could not be written has none")
        << QStringList{"f|a.bmp", "f|b.bmp"} << QStringList{"d|a.bmp"} << 0 << QStringList{"a.bmp", "b.bmp"};
}

// The checksums the copy makes as it writes are those of the files standing afterwards.
void TestCopyFiles::checksumsAreOfWhatWasWritten()
{
    QFETCH(QStringList, sources);
    QFETCH(QStringList, destinationEntries);
    QFETCH(int, bigSize);
    QFETCH(QStringList, targets);
    makeEntries(source(), sources);
    makeEntries(destination(), destinationEntries);
    if (bigSize > 0) {
        QByteArray big(bigSize, Qt::Uninitialized);
        for (int i = 0; i < bigSize; ++i)
            big[i] = char(i * 7 + i / 251);
        writeFile(source() + QStringLiteral("/big.bin"), big);
    }

    // The plan is given dst's current names, so its targets can follow an existing name of another
    // letter case, as a.bmp for a source A.BMP.
    const platform::ShellCopyPlan plan
        = platform::planFlatCopy(source() + QStringLiteral("\\*.*"), namesIn(destination()));
    QList<QByteArray> checksums;
    const int result = platform::copyPlannedFiles(plan, destination(), &checksums);
    // There is one checksum per planned file, including one whose write failed, kept at the same
    // index as its plan entry.
    QCOMPARE(checksums.size(), plan.files.size());

    QStringList names;
    for (qsizetype i = 0; i < plan.files.size(); ++i) {
        const QString &target = plan.files.at(i).target;
        const QByteArray &checksum = checksums.at(i);
        names << target;
        const QString written = destination() + QLatin1Char('/') + target;
        // Each checksum must equal ContentSum::hash of the file now standing at its target, and
        // must be empty exactly where the target is a folder.
        const QByteArray expected
            = QFileInfo(written).isFile() ? platform::ContentSum::hash(contentsOf(written)) : QByteArray();
        QCOMPARE(checksum.toHex(), expected.toHex());
        QCOMPARE(checksum.isEmpty(), QFileInfo(written).isDir());
    }
    names.sort();
    QCOMPARE(names, targets);
    // The copy reports success only when no target was blocked. Here only the last row, with its
    // folder a.bmp, fails.
    QCOMPARE(result == 0, !QFileInfo(destination() + QStringLiteral("/a.bmp")).isDir());
}

// Enough files of mixed sizes to keep every copying thread busy, one of them failing: every
// other file arrives whole, and nothing temporary is left.
void TestCopyFiles::manyFilesEachWhole()
{
    QVERIFY(QDir().mkpath(source()));
    QStringList expected;
    // 300 files of (i % 7) * 40000 + i bytes each, from i up to 240000 + i. For example, f006.bmp
    // holds 240006 bytes of 'g'.
    for (int i = 0; i < 300; ++i) {
        const QString name = QStringLiteral("f%1.bmp").arg(i, 3, 10, QLatin1Char('0'));
        writeFile(source() + QLatin1Char('/') + name, QByteArray((i % 7) * 40000 + i, char('a' + i % 26)));
        expected << name;
    }
    // A folder named f150.bmp in dst makes that one file fail.
    makeEntries(destination(), {"d|f150.bmp"});

    // One failed file makes the whole copy fail, yet all 300 names stand and every other file
    // matches its source.
    QVERIFY(copyAll() != 0);
    QCOMPARE(namesIn(destination()), expected);
    QVERIFY(QFileInfo(destination() + QStringLiteral("/f150.bmp")).isDir());
    for (const QString &name : expected) {
        if (name != QLatin1String("f150.bmp"))
            QCOMPARE(contentsOf(destination() + QLatin1Char('/') + name),
                     contentsOf(source() + QLatin1Char('/') + name));
    }
}

void TestCopyFiles::killedCopyLeavesWholeFilesAndNoTemporary()
{
    // Two versions of a skin of 2,000 files, copied over each other until the copy is killed.
    const QStringList versions = {path(QStringLiteral("A")), path(QStringLiteral("B"))};
    QStringList names;
    for (int i = 0; i < 2000; ++i)
        names << QStringLiteral("f%1.bmp").arg(i, 4, 10, QLatin1Char('0'));
    for (const QString &version : versions)
        for (const QString &name : names)
            writeFile(version + QLatin1Char('/') + name, (version.right(1) + name).toUtf8().repeated(50));

    // The child copies A and B over dst in turn and never returns. Only the parent's SIGKILL ends
    // it, at whatever point a copy has reached.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        for (int round = 0;; ++round)
            platform::shellCopyFiles(versions.at(round % 2) + QStringLiteral("\\*.*"), destination(), true);
    }
    // Waits up to ten seconds for the first file, then 150 ms more, so the kill lands while files
    // are being written.
    QTRY_VERIFY_WITH_TIMEOUT(!namesIn(destination()).isEmpty(), 10000);
    QTest::qSleep(150);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);

    // Small files spend a good part of their copy under a temporary name (their last moment, or
    // all of it where the file system has no unnamed files): the sweep takes those.
    platform::removeUnfinishedWrites(destination());
    // After the sweep, every name left is one of the skin's names and holds exactly version A's or
    // version B's content, never a mix or a part.
    const QStringList left = namesIn(destination());
    for (const QString &name : left) {
        QVERIFY2(names.contains(name), qPrintable(name));
        const QByteArray content = contentsOf(destination() + QLatin1Char('/') + name);
        QVERIFY2(content == ("A" + name).toUtf8().repeated(50) || content == ("B" + name).toUtf8().repeated(50),
                 qPrintable(name));
    }
}

void TestCopyFiles::programPathsGoThroughTheWinePrefix()
{
    // A prefix whose dosdevices/c: link leads to drive_c, so the program's drive C resolves into
    // that folder.
    const QString driveC = path(QStringLiteral("wine/drive_c"));
    makeEntries(driveC + QStringLiteral("/QIP/Skins/ICQ5/Smilies/Animated"), {"f|smile.gif", "f|wink.GIF"});
    QVERIFY(QDir().mkpath(driveC + QStringLiteral("/QIP/Skins/Blue.VX/Smilies/Animated")));
    QVERIFY(QDir().mkpath(path(QStringLiteral("wine/dosdevices"))));
    QVERIFY(QFile::link(QStringLiteral("../drive_c"), path(QStringLiteral("wine/dosdevices/c:"))));
    platform::setWinePrefixForTesting(path(QStringLiteral("wine")));

    // The destination differs in letter case from the folders on disk (qip, SMILIES, animated),
    // yet the files still land in the existing QIP/Skins/Blue.VX/Smilies/Animated.
    QCOMPARE(platform::shellCopyFiles(QStringLiteral("C:\\QIP\\Skins\\ICQ5\\Smilies\\Animated\\*.*"),
                                      QStringLiteral("c:\\qip\\skins\\Blue.VX\\SMILIES\\animated"), true),
             0);
    QCOMPARE(namesIn(driveC + QStringLiteral("/QIP/Skins/Blue.VX/Smilies/Animated")),
             (QStringList{"smile.gif", "wink.GIF"}));
}

// Another file system takes the copy's other ways of copying, and a move there copies and removes.
void TestCopyFiles::acrossFileSystems()
{
    // The two file systems are told apart by stat's device number. The test is skipped when either
    // stat fails or /dev/shm sits on the same device.
    const QString shm = QStringLiteral("/dev/shm");
    struct stat here, there;
    if (::stat(QFile::encodeName(m_root->path()).constData(), &here) != 0
        || ::stat(shm.toUtf8().constData(), &there) != 0 || here.st_dev == there.st_dev)
        QSKIP("no second file system at /dev/shm");
    QTemporaryDir other(shm + QStringLiteral("/tst_copyfiles-XXXXXX"));
    QVERIFY(other.isValid());
    const QByteArray big(3 * 1024 * 1024 + 17, 'x');
    writeFile(other.path() + QStringLiteral("/big.bin"), big);
    writeFile(other.path() + QStringLiteral("/small.bmp"), "small");

    // big.bin is copied and small.bmp moved. Afterwards /dev/shm keeps only big.bin, since the
    // move across file systems removes its source once copied.
    QCOMPARE(platform::shellCopyFiles(other.path() + QStringLiteral("\\big.bin"), destination(), true), 0);
    QCOMPARE(platform::shellCopyFiles(other.path() + QStringLiteral("\\small.bmp"), destination(), false), 0);
    QCOMPARE(contentsOf(destination() + QStringLiteral("/big.bin")), big);
    QCOMPARE(contentsOf(destination() + QStringLiteral("/small.bmp")), QByteArray("small"));
    QCOMPARE(namesIn(other.path()), QStringList{"big.bin"});
    QCOMPARE(namesIn(destination()), (QStringList{"big.bin", "small.bmp"}));
}

void TestCopyFiles::sourceFolderMissing()
{
    // X was never made, so copy and move both fail and write nothing to dst.
    QVERIFY(copyAll() != 0);
    QVERIFY(copyAll(false) != 0);
    QCOMPARE(namesIn(destination()), QStringList());
}

// Installation creates the folders first; a destination that is not there is not made.
void TestCopyFiles::destinationFolderMissing()
{
    makeEntries(source(), {"f|a.bmp"});
    // dst is removed. The copy must fail without making it again, and must leave the source's file
    // in place.
    QVERIFY(QDir(destination()).removeRecursively());
    QVERIFY(copyAll() != 0);
    QVERIFY(!QFileInfo::exists(destination()));
    QCOMPARE(namesIn(source()), QStringList{"a.bmp"});
}

// Root may write anywhere, so "cannot be written" is made with paths no one can write through.
void TestCopyFiles::destinationIsNoFolder_data()
{
    QTest::addColumn<QString>("destinationPath");

    // Both destinations pass through the plain file "plain", the second as a program path with a
    // backslash.
    QTest::newRow("destination is a file") << "plain";
    QTest::newRow("destination below a file") << "plain\\Smilies";
}

void TestCopyFiles::destinationIsNoFolder()
{
    QFETCH(QString, destinationPath);
    makeEntries(source(), {"f|a.bmp"});
    writeFile(path(QStringLiteral("plain")), "a file");

    QVERIFY(platform::shellCopyFiles(source() + QStringLiteral("\\*.*"), path(destinationPath), true) != 0);
    QCOMPARE(contentsOf(path(QStringLiteral("plain"))), QByteArray("a file"));
    // Nothing new appears in the root: no folder is made in place of the file or beside it, and
    // the file keeps its content.
    QCOMPARE(namesIn(m_root->path()), (QStringList{"X", "dst", "plain"}));
}

// A folder that takes no new name (immutable, which stops root too; or read-only for a user):
// a new file fails, while a file already there is written in place.
void TestCopyFiles::destinationFolderTakesNoNewFile()
{
    makeEntries(source(), {"f|a.bmp|new a", "f|b.bmp|new b"});
    writeFile(destination() + QStringLiteral("/a.bmp"), "an older and longer a");
    ImmutableFolder immutable(destination());
    // The read-only fallback is tried only when the immutable mark failed and the process is not
    // root, since root writes past folder permissions. Short-circuiting keeps setPermissions from
    // running in any other case.
    const bool readOnly = !immutable.isSet() && ::geteuid() != 0
        && QFile::setPermissions(destination(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (!immutable.isSet() && !readOnly)
        QSKIP("root without the right to mark a folder immutable: no folder here refuses a new file");

    const int result = copyAll();
    // Write permission is given back before the checks, since a failed check returns at once and
    // cleanup could not then remove the tree.
    if (readOnly)
        QFile::setPermissions(destination(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QVERIFY(result != 0);
    // b.bmp needed a new name and failed. a.bmp was written in place, and "new a" replacing the
    // longer old text shows no old tail is left.
    QCOMPARE(namesIn(destination()), QStringList{"a.bmp"});
    QCOMPARE(contentsOf(destination() + QStringLiteral("/a.bmp")), QByteArray("new a"));
}

// Written in place, a file is still either replaced whole or left as it was.
void TestCopyFiles::inPlaceCopyOverTheSizeLimitLeavesTheOldFileWhole()
{
    QVERIFY(QDir().mkpath(source()));
    writeFile(source() + QStringLiteral("/big.bin"), QByteArray(1024 * 1024, 'b'));
    writeFile(destination() + QStringLiteral("/big.bin"), "the good old file");
    // The immutable folder takes no new name, so big.bin can only be written in place over the old
    // file.
    ImmutableFolder immutable(destination());
    if (!immutable.isSet())
        QSKIP("no right to mark a folder immutable here");

    // The 1 MiB file cannot be written in place under the 64 KiB limit. The copy reports a
    // positive failure and the old content stays whole.
    QVERIFY(copyAllWithSizeLimit() > 0);
    QCOMPARE(namesIn(destination()), QStringList{"big.bin"});
    QCOMPARE(contentsOf(destination() + QStringLiteral("/big.bin")), QByteArray("the good old file"));
}

// A read-only mount (a container's root, say) holding a file bound writable into it: that file
// is written in place, as in a folder the user may not write; a new file still fails.
void TestCopyFiles::readOnlyMountWithAWritableFileIsWrittenInPlace()
{
    makeEntries(source(), {"f|a.bmp|new a", "f|b.bmp|new b"});
    writeFile(destination() + QStringLiteral("/a.bmp"), "hidden by the bound file");
    const QString outside = path(QStringLiteral("a.bmp"));
    writeFile(outside, "an older and longer a");
    // The file outside is bound over dst/a.bmp on a read-only mount of dst, hiding the file
    // written there.
    ReadOnlyMount mount(destination(), QStringLiteral("a.bmp"), outside);
    if (!mount.mounted())
        QSKIP("no right to mount here");

    // The result is EROFS, the error of a read-only file system, since the new b.bmp fails.
    // Meanwhile a.bmp is written in place through the bound file.
    QCOMPARE(copyAll(), EROFS);
    QCOMPARE(contentsOf(outside), QByteArray("new a"));
    QCOMPARE(namesIn(destination()), QStringList{"a.bmp"});
}

void TestCopyFiles::fileSizeLimitHitInTheMiddleOfAFile()
{
    const QByteArray big(1024 * 1024, 'b');
    makeEntries(source(), {"f|a.bmp", "f|c.bmp"});
    writeFile(source() + QStringLiteral("/big.bin"), big);
    writeFile(destination() + QStringLiteral("/big.bin"), "the good old file");

    // The limit is hit part way through big.bin. The small files beside it still arrive, and
    // big.bin keeps its old content instead of a cut copy.
    QVERIFY(copyAllWithSizeLimit() > 0);
    QCOMPARE(namesIn(destination()), (QStringList{"a.bmp", "big.bin", "c.bmp"}));
    QCOMPARE(contentsOf(destination() + QStringLiteral("/big.bin")), QByteArray("the good old file"));
    QCOMPARE(contentsOf(destination() + QStringLiteral("/a.bmp")), QByteArray("a.bmp"));
    QCOMPARE(contentsOf(destination() + QStringLiteral("/c.bmp")), QByteArray("c.bmp"));
}

void TestCopyFiles::diskFullInTheMiddleOfAFile()
{
    // The small file system is mounted over dst before anything is written there, so the old
    // big.bin lives on it.
    SmallDisk small(destination(), 64);
    if (!small.mounted())
        QSKIP("no right to mount a small file system here");
    QVERIFY(QDir().mkpath(source()));
    writeFile(source() + QStringLiteral("/big.bin"), QByteArray(1024 * 1024, 'b'));
    writeFile(destination() + QStringLiteral("/big.bin"), "the good old file");

    // The 1 MiB source does not fit, so the copy fails, leaving the old file whole and no other
    // name.
    QVERIFY(copyAll() != 0);
    QCOMPARE(namesIn(destination()), QStringList{"big.bin"});
    QCOMPARE(contentsOf(destination() + QStringLiteral("/big.bin")), QByteArray("the good old file"));
}

void TestCopyFiles::destinationNameIsAFolder()
{
    makeEntries(source(), {"f|a.bmp", "f|b.bmp"});
    // dst/a.bmp is a folder with a file inside. The copy fails for a.bmp without touching the
    // folder or inside.bmp, and still copies b.bmp.
    makeEntries(destination(), {"d|a.bmp", "f|a.bmp/inside.bmp|kept"});

    QVERIFY(copyAll() != 0);
    QCOMPARE(namesIn(destination()), (QStringList{"a.bmp", "b.bmp"}));
    QVERIFY(QFileInfo(destination() + QStringLiteral("/a.bmp")).isDir());
    QCOMPARE(contentsOf(destination() + QStringLiteral("/a.bmp/inside.bmp")), QByteArray("kept"));
    QCOMPARE(contentsOf(destination() + QStringLiteral("/b.bmp")), QByteArray("b.bmp"));
}

// No windows are needed, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestCopyFiles)
#include "tst_copyfiles.moc"
