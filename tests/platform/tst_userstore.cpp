// Files of a program folder the user cannot write live on in a per-user copy, made at the
// first write and read from then on.

#include "platform/Error.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/UserStore.h"
#include "tests/support/FileChecks.h"
#include "tests/support/OrdinaryUser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Open sets every read, write and execute flag for owner, user, group and other; Locked keeps the
// read and execute flags but none of the write flags.
const auto Open = QFileDevice::Permissions(0x7777);
const auto Locked = QFileDevice::Permissions(0x5555);

} // namespace

// Each case builds a program folder and a private home below a fresh temporary root; write
// attempts run inside OrdinaryUser scopes that must report ok(), and cleanup unlocks the folders
// under the root after every case.
class TestUserStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void storeFolderIsTheApplicationsDataFolder();
    void writableProgramFolderIsWrittenItself();
    void filesElsewhereAreNeverRedirected_data();
    void filesElsewhereAreNeverRedirected();
    void firstWriteCopiesTheFile_data();
    void firstWriteCopiesTheFile();
    void missingFileIsNotCreatedByTheRedirection();
    void theCopyOnceMadeIsTheFile();
    void textTableWritesGoToTheCopy();
    void withoutAStoreTheWriteFailsInPlace();

private:
    QString root() const { return m_dir->path(); }
    QString program() const { return root() + QStringLiteral("/program"); }
    // Asked afresh on every call, so the result follows any change to HOME, XDG_DATA_HOME or test
    // mode.
    QString store() const { return platform::userStoreFolder(); }
    bool storeExists() const { return QFileInfo::exists(store()); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestUserStore::initTestCase()
{
    // Set before any store lookup, since the store folder's name ends in the application name, as
    // the first case checks.
    QCoreApplication::setApplicationName(QStringLiteral("Lumeno"));
    QStandardPaths::setTestModeEnabled(true);
}

void TestUserStore::cleanup()
{
    OrdinaryUser::unlockFolders(m_dir->path());
}

void TestUserStore::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The root and home are made writable for all, so the only folders that refuse writes are the
    // ones a case locks itself.
    QVERIFY(QFile::setPermissions(root(), Open));
    QVERIFY(QDir().mkpath(program()));
    QVERIFY(QDir().mkpath(root() + QStringLiteral("/home")));
    QVERIFY(QFile::setPermissions(root() + QStringLiteral("/home"), Open));
    // Test mode keeps the data folder below $HOME, which is this test's own.
    qputenv("HOME", QFile::encodeName(root() + QStringLiteral("/home")));
    // The folder holding this executable path is the program folder: files below program() are
    // redirected and files elsewhere are not.
    platform::setExecutablePathForTesting(program() + QStringLiteral("/Lumeno"));
}

void TestUserStore::storeFolderIsTheApplicationsDataFolder()
{
    QVERIFY(store().startsWith(root() + QStringLiteral("/home/")));
    QVERIFY(store().endsWith(QStringLiteral("/Lumeno")));

    // Test mode is turned off to check the ordinary location, where XDG_DATA_HOME set to root/data
    // gives data/Lumeno; the variable and test mode are restored before the comparison, so a
    // failure does not leave them changed.
    QStandardPaths::setTestModeEnabled(false);
    const QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(root() + QStringLiteral("/data")));
    const QString outsideTestMode = store();
    qputenv("XDG_DATA_HOME", oldDataHome);
    QStandardPaths::setTestModeEnabled(true);
    QCOMPARE(outsideTestMode, root() + QStringLiteral("/data/Lumeno"));
}

void TestUserStore::writableProgramFolderIsWrittenItself()
{
    const QString ini = program() + QStringLiteral("/Lumeno.INI");
    writeFile(ini, "[Help]\r\n");
    // When the program folder is writable, both reading and writing get the path itself and no
    // store folder is created.
    QCOMPARE(platform::pathForWriting(ini), ini);
    QCOMPARE(platform::pathForReading(ini), ini);
    QVERIFY(!storeExists());
}

void TestUserStore::filesElsewhereAreNeverRedirected_data()
{
    QTest::addColumn<QString>("relative");
    QTest::newRow("another folder") << QStringLiteral("other/Lumeno.INI");
    // "program2" shares the text prefix of "program", so redirection must compare whole path
    // components rather than strings.
    QTest::newRow("a folder whose name starts like the program folder's") << QStringLiteral("program2/Lumeno.INI");
}

void TestUserStore::filesElsewhereAreNeverRedirected()
{
    QFETCH(QString, relative);
    const QString file = root() + QLatin1Char('/') + relative;
    writeFile(file, "[Option]\r\n");
    // Both the file's folder and the program folder are locked, so only location decides: a file
    // outside the program folder stays put even though it cannot be written.
    QVERIFY(QFile::setPermissions(QFileInfo(file).absolutePath(), Locked));
    QVERIFY(QFile::setPermissions(program(), Locked));
    QString forWriting;
    {
        OrdinaryUser user;
        QVERIFY(user.ok());
        forWriting = platform::pathForWriting(file);
    }
    QCOMPARE(forWriting, file);
    QCOMPARE(platform::pathForReading(file), file);
    QVERIFY(!storeExists());
}

void TestUserStore::firstWriteCopiesTheFile_data()
{
    QTest::addColumn<QString>("relative");
    QTest::newRow("text table") << QStringLiteral("Lumeno.INI");
    // A nested file keeps its relative path below the store, so its folders are created in the
    // copy as well.
    QTest::newRow("below the program folder") << QStringLiteral("Data/Sound/cues.ini");
}

void TestUserStore::firstWriteCopiesTheFile()
{
    QFETCH(QString, relative);
    const QString file = program() + QLatin1Char('/') + relative;
    writeFile(file, "[Help]\r\n0=text\r\n");
    // Locking the file's own folder is enough to redirect it, even when that folder lies below the
    // program folder.
    QVERIFY(QFile::setPermissions(QFileInfo(file).absolutePath(), Locked));
    QString forWriting;
    {
        OrdinaryUser user;
        QVERIFY(user.ok());
        forWriting = platform::pathForWriting(file);
    }
    const QString copy = store() + QLatin1Char('/') + relative;
    QCOMPARE(forWriting, copy);
    QCOMPARE(contentsOf(copy), QByteArray("[Help]\r\n0=text\r\n"));
    // Once the copy exists, reading the original path also leads to the copy, with no further
    // write needed.
    QCOMPARE(platform::pathForReading(file), copy);
}

void TestUserStore::missingFileIsNotCreatedByTheRedirection()
{
    const QString ini = program() + QStringLiteral("/Lumeno.INI");
    QVERIFY(QFile::setPermissions(program(), Locked));
    QString forWriting;
    {
        OrdinaryUser user;
        QVERIFY(user.ok());
        forWriting = platform::pathForWriting(ini);
    }
    // The redirected path is returned even though nothing was copied there, and reading still uses
    // the original because no copy exists.
    QCOMPARE(forWriting, store() + QStringLiteral("/Lumeno.INI"));
    QVERIFY(!QFileInfo::exists(forWriting));
    QCOMPARE(platform::pathForReading(ini), ini);
}

void TestUserStore::theCopyOnceMadeIsTheFile()
{
    const QString ini = program() + QStringLiteral("/Lumeno.INI");
    writeFile(ini, "original");
    // An existing copy wins even though the program folder is writable: both reading and writing
    // point to it.
    writeFile(store() + QStringLiteral("/Lumeno.INI"), "copy");
    // The program folder is writable again, as after an administrator's change.
    QCOMPARE(platform::pathForReading(ini), store() + QStringLiteral("/Lumeno.INI"));
    QCOMPARE(platform::pathForWriting(ini), store() + QStringLiteral("/Lumeno.INI"));
}

void TestUserStore::textTableWritesGoToTheCopy()
{
    const QString ini = program() + QStringLiteral("/Lumeno.INI");
    writeFile(ini, "[Help]\r\n0=text\r\n");
    QVERIFY(QFile::setPermissions(program(), Locked));
    platform::IniFile table(ini);
    {
        OrdinaryUser user;
        QVERIFY(user.ok());
        // Only the write runs inside the scope; the reads afterwards go through the copy that this
        // write created.
        table.writeString(QStringLiteral("Option"), QStringLiteral("Dir QIP"), QStringLiteral("/home/user/QIP"));
    }
    // The original stays untouched, and the copy holds the original content with the new section
    // appended after it.
    QCOMPARE(contentsOf(ini), QByteArray("[Help]\r\n0=text\r\n"));
    QCOMPARE(contentsOf(store() + QStringLiteral("/Lumeno.INI")),
             QByteArray("[Help]\r\n0=text\r\n[Option]\r\nDir QIP=/home/user/QIP\r\n"));
    QCOMPARE(table.readString(QStringLiteral("Option"), QStringLiteral("Dir QIP"), QString()),
             QStringLiteral("/home/user/QIP"));
    QCOMPARE(table.readString(QStringLiteral("Help"), QStringLiteral("0"), QString()), QStringLiteral("text"));
}

void TestUserStore::withoutAStoreTheWriteFailsInPlace()
{
    const QString ini = program() + QStringLiteral("/Lumeno.INI");
    writeFile(ini, "[Help]\r\n");
    // The file itself gets only read flags, so writing it in place fails as well.
    QVERIFY(QFile::setPermissions(ini, QFileDevice::Permissions(0x4444)));
    QVERIFY(QFile::setPermissions(program(), Locked));
    // A home folder that is a plain file: no data folder can be made below it.
    QVERIFY(QDir(root() + QStringLiteral("/home")).removeRecursively());
    // With home a plain file, no store folder can be created, so there is nowhere to redirect and
    // the write is tried on the original, which fails.
    writeFile(root() + QStringLiteral("/home"), "a file");
    QString error;
    {
        OrdinaryUser user;
        QVERIFY(user.ok());
        try {
            platform::IniFile(ini).writeString(QStringLiteral("Option"), QStringLiteral("Dir QIP"),
                                               QStringLiteral("x"));
        } catch (const platform::Error &failure) {
            error = failure.message();
        }
    }
    // The error names the original file, not any store path.
    QCOMPARE(error, QStringLiteral("Unable to write to ") + ini);
    QCOMPARE(contentsOf(ini), QByteArray("[Help]\r\n"));
}

QTEST_GUILESS_MAIN(TestUserStore)
#include "tst_userstore.moc"
