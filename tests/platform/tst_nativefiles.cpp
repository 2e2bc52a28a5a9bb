// Single entries and open files at native paths: what stands at a path, read without following
// a link; folders made only where none stands; files opened never through a link.

#include "platform/NativeFiles.h"
#include "tests/support/FileChecks.h"

#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <memory>
#include <sys/stat.h>

// Registering the Kind enum lets it serve as a test data column.
Q_DECLARE_METATYPE(platform::EntryState::Kind)

class NativeFilesTest : public QObject
{
    Q_OBJECT

private:
    // Held by pointer so that each test function gets a new temporary folder in init and loses it
    // in cleanup.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString &name) const { return m_dir->path() + QLatin1Char('/') + name; }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        writeFile(path(QStringLiteral("file")), "data");
        // Owner read and write only; the file row below expects 0600 as its mode.
        QFile::setPermissions(path(QStringLiteral("file")), QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(QDir().mkpath(path(QStringLiteral("folder"))));
        // The link stores the relative target "folder", and that target is what entryState must
        // report for it.
        QFile::link(QStringLiteral("folder"), path(QStringLiteral("link")));
        ::mkfifo(QFile::encodeName(path(QStringLiteral("pipe"))).constData(), 0600);
    }

    void entryState_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<platform::EntryState::Kind>("kind");
        QTest::addColumn<uint>("mode");
        QTest::addColumn<QByteArray>("linkTarget");
        // Only the file row expects a mode; every other kind expects 0.
        QTest::newRow("file") << "file" << platform::EntryState::File << 0600u << QByteArray();
        QTest::newRow("folder") << "folder" << platform::EntryState::Folder << 0u << QByteArray();
        // The link is reported as a link with its stored target, not as the folder it leads to.
        QTest::newRow("link, not what it points to")
            << "link" << platform::EntryState::Link << 0u << QByteArray("folder");
        QTest::newRow("pipe") << "pipe" << platform::EntryState::Other << 0u << QByteArray();
        QTest::newRow("missing") << "missing" << platform::EntryState::Absent << 0u << QByteArray();
        // A path that runs below a regular file counts as absent, not as an error.
        QTest::newRow("below a file") << "file/below" << platform::EntryState::Absent << 0u << QByteArray();
    }
    void entryState()
    {
        QFETCH(QString, name);
        QFETCH(platform::EntryState::Kind, kind);
        QFETCH(uint, mode);
        QFETCH(QByteArray, linkTarget);
        platform::EntryState state;
        // The call returns 0 in every row, including the missing ones; absence shows in the kind
        // field only.
        QCOMPARE(platform::readEntryState(path(name), &state), 0);
        QCOMPARE(state.kind, kind);
        QCOMPARE(state.mode, mode);
        QCOMPARE(state.linkTarget, linkTarget);
    }

    void makeFolderOnlyWhereNoneStands_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("error");
        QTest::newRow("new") << "new" << 0;
        // A folder already in place is a success; a link to a folder and a plain file both give
        // ENOTDIR, and a missing parent is never made for you.
        QTest::newRow("there already") << "folder" << 0;
        QTest::newRow("a link to a folder") << "link" << ENOTDIR;
        QTest::newRow("a file") << "file" << ENOTDIR;
        QTest::newRow("missing parent") << "missing/new" << ENOENT;
    }
    void makeFolderOnlyWhereNoneStands()
    {
        QFETCH(QString, name);
        QFETCH(int, error);
        QCOMPARE(platform::makeFolder(path(name)), error);
    }

    void filesNeverThroughALink()
    {
        writeFile(path(QStringLiteral("folder/target")), "kept");
        QFile::link(path(QStringLiteral("folder/target")), path(QStringLiteral("to-target")));
        // Both opens are refused with ELOOP when the path is a link.
        QCOMPARE(platform::OpenFile::forWriting(path(QStringLiteral("to-target"))).error(), ELOOP);
        QCOMPARE(platform::OpenFile::forReading(path(QStringLiteral("to-target"))).error(), ELOOP);
        // The failed open for writing left the link's target untouched.
        QCOMPARE(contentsOf(path(QStringLiteral("folder/target"))), QByteArray("kept"));
    }

    // Blocks written out of order land at their offsets; the size set at the end leaves a hole.
    void writeAtOffsetsAndReadBack()
    {
        {
            platform::OpenFile file = platform::OpenFile::forWriting(path(QStringLiteral("file")));
            QVERIFY(file.isOpen());
            // "world" goes in at 6 and "hello " at 0, which gives the 11 bytes of "hello world";
            // resizing to 13 adds two zero bytes.
            QCOMPARE(file.writeAt("world", 6), 0);
            QCOMPARE(file.writeAt("hello ", 0), 0);
            QCOMPARE(file.resize(13), 0);
        }
        // The inner scope has closed the written file before it is opened again for reading.
        platform::OpenFile file = platform::OpenFile::forReading(path(QStringLiteral("file")));
        char buffer[32];
        QCOMPARE(file.read(buffer, sizeof buffer), 13);
        QCOMPARE(QByteArray(buffer, 13), QByteArray("hello world\0\0", 13));
        // A second read at the end returns 0.
        QCOMPARE(file.read(buffer, sizeof buffer), 0);
    }

    void removing()
    {
        // Removing a link deletes only the link.
        QCOMPARE(platform::removeFile(path(QStringLiteral("link"))), 0);
        QVERIFY(QFileInfo(path(QStringLiteral("folder"))).isDir()); // the link went, not its folder
        // removeFile refuses a folder with EISDIR, and removeEmptyFolder refuses a folder with
        // contents with ENOTEMPTY.
        QCOMPARE(platform::removeFile(path(QStringLiteral("folder"))), EISDIR);
        writeFile(path(QStringLiteral("folder/a")), "a");
        QCOMPARE(platform::removeEmptyFolder(path(QStringLiteral("folder"))), ENOTEMPTY);
        QCOMPARE(platform::removeFile(path(QStringLiteral("folder/a"))), 0);
        QCOMPARE(platform::removeEmptyFolder(path(QStringLiteral("folder"))), 0);
        // setPermissions sets the exact mode, which modeOf then reads back as 0640.
        QCOMPARE(platform::setPermissions(path(QStringLiteral("file")), 0640), 0);
        QCOMPARE(modeOf(path(QStringLiteral("file"))), 0640u);
    }

    // What tells that the folder in the Trash is the one moved there.
    void identityKeptByRenameOnly()
    {
        platform::EntryIdentity folder, link, moved, renewed, missing;
        QCOMPARE(platform::readEntryIdentity(path(QStringLiteral("folder")), &folder), 0);
        QVERIFY(folder.folder);
        QVERIFY(folder.inode != 0);
        QCOMPARE(platform::readEntryIdentity(path(QStringLiteral("link")), &link), 0);
        QVERIFY(!link.folder); // the link itself, not the folder it leads to
        QVERIFY(link.inode != folder.inode);

        QVERIFY(QFile::rename(path(QStringLiteral("folder")), path(QStringLiteral("moved"))));
        QCOMPARE(platform::readEntryIdentity(path(QStringLiteral("moved")), &moved), 0);
        // A rename keeps the identity, so the moved folder compares equal to the one read before.
        QVERIFY(moved == folder);
        // Gone, and a new folder of that name made: another, even where it gets the freed number.
        QVERIFY(QDir(path(QStringLiteral("moved"))).removeRecursively());
        QVERIFY(QDir().mkpath(path(QStringLiteral("moved"))));
        QCOMPARE(platform::readEntryIdentity(path(QStringLiteral("moved")), &renewed), 0);
        QVERIFY(renewed.folder);
        QVERIFY(!(renewed == folder));
        // Unlike readEntryState, readEntryIdentity reports a missing path as the error ENOENT.
        QCOMPARE(platform::readEntryIdentity(path(QStringLiteral("folder")), &missing), ENOENT);
    }

    // Resetting the pointer deletes the temporary folder and everything the test left in it.
    void cleanup() { m_dir.reset(); }
};

QTEST_GUILESS_MAIN(NativeFilesTest)
#include "tst_nativefiles.moc"
