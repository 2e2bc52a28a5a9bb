/*
 * Tests the Registry accessor, which keeps Windows-style keys and string values in an INI store
 * file read and written through QSettings. Each case gets a new temporary folder and a store path
 * inside a config folder that does not exist yet. An accessor opens the key, with or without
 * creation, then reads, writes or deletes named values, and failures surface as platform::Error
 * with a message naming the value. The cases cover when the file and folder appear, values of
 * other types left by other programs, writes that never reach the disk, unwritable folders,
 * damaged or unusable files, and outside edits seen by the next accessor.
 */
#include "platform/Error.h"
#include "platform/Registry.h"
#include "tests/support/FileChecks.h"
#include "tests/support/OrdinaryUser.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using platform::Registry;

namespace {

// The one key every case uses.
const QString Key = QStringLiteral("Software\\Maker\\Product\\Data");
// How the store file spells a value of that key.
const QByteArray KeyInFile = "[Software]\nMaker\\Product\\Data\\";
// What errorOf is compared with where the call is expected not to throw.
const QString NoError = QStringLiteral("<no error>");

// What a handler sees: a fresh accessor on the key, opened with creation allowed.
struct Access
{
    // The result is not checked. With creation allowed, the open is expected to succeed even while
    // no store file exists.
    Access() { registry.openKey(Key, true); }
    Registry registry;
};

} // namespace

class RegistryTest : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void openingCreatesNoFileWritingDoes();
    void openingWithoutCreationNeedsTheKey();
    void storedValues_data();
    void storedValues();
    void writtenTextReadsBackAsString_data();
    void writtenTextReadsBackAsString();
    void deleteRemovesAndIsSilentWhenAbsent();
    void unwritableStoreFailsNamingTheValue();
    void failedWritesAreNotSeenLater();
    void storeInFolderTheUserCannotWrite_data();
    void storeInFolderTheUserCannotWrite();
    void writeOverDamagedStoreSucceeds();
    void unusableStoreFiles_data();
    void unusableStoreFiles();
    void outsideChangesSeenByNextAccessor();

private:
    // The config folder is not made beforehand, so the cases can see whether opening or writing
    // creates it.
    QString storePath() const { return m_dir->path() + QStringLiteral("/config/settings.ini"); }
    // Replacing it in init gives each case an empty folder and removes the previous one.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void RegistryTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    Registry::setStoreFile(storePath());
}

void RegistryTest::openingCreatesNoFileWritingDoes()
{
    {
        Access access;
        QVERIFY(!access.registry.valueExists(QStringLiteral("Dir")));
        QCOMPARE(access.registry.readString(QStringLiteral("Dir")), QString());
    }
    // Opening and reading, even with creation allowed, make neither the store file nor its folder.
    QVERIFY(!QFileInfo::exists(QFileInfo(storePath()).absolutePath()));

    Registry registry;
    QVERIFY(registry.openKey(Key, true));
    registry.writeString(QStringLiteral("Dir"), QStringLiteral("C:\\QIP"));
    registry.closeKey();
    // After the write and the close, the file exists, and a fresh accessor reads the value from
    // it.
    QVERIFY(QFileInfo(storePath()).isFile());
    QCOMPARE(Access().registry.readString(QStringLiteral("Dir")), QStringLiteral("C:\\QIP"));
}

void RegistryTest::openingWithoutCreationNeedsTheKey()
{
    Registry registry;
    QVERIFY(!registry.openKey(Key, false));
    // An accessor whose open failed throws on writing rather than creating the key.
    QVERIFY_THROWS_EXCEPTION(platform::Error, registry.writeString(QStringLiteral("Dir"), QStringLiteral("x")));

    Access().registry.writeString(QStringLiteral("Dir"), QStringLiteral("x"));
    // Once a value has been written under the key, opening without creation succeeds. A sibling
    // key that was never written is still missing.
    QVERIFY(registry.openKey(Key, false));
    QVERIFY(!registry.openKey(QStringLiteral("Software\\Maker\\Other"), false));
}

// Values as another program may have left them in the store file.
void RegistryTest::storedValues_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("isString");
    QTest::addColumn<QString>("text");

    // In the file, a doubled backslash reads back as a single one.
    QTest::newRow("text") << QByteArray("Dir=C:\\\\QIP") << true << QStringLiteral("C:\\QIP");
    QTest::newRow("empty text") << QByteArray("Dir=") << true << QString();
    // The quotes keep the comma as part of the text instead of starting a list.
    QTest::newRow("quoted text with comma") << QByteArray("Dir=\"C:\\\\A, B\"") << true << QStringLiteral("C:\\A, B");
    QTest::newRow("Cyrillic") << QByteArray("Dir=C:\\\\Программы") << true << QStringLiteral("C:\\Программы");
    // Values that are not plain strings still exist, but reading them throws and leaves read
    // empty.
    QTest::newRow("bytes") << QByteArray("Dir=@ByteArray(yes)") << false << QString();
    QTest::newRow("list") << QByteArray("Dir=a, b") << false << QString();
    QTest::newRow("number") << QByteArray("Dir=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)") << false << QString();
    QTest::newRow("no data at all") << QByteArray("Dir=@Invalid()") << false << QString();
}

void RegistryTest::storedValues()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, isString);
    QFETCH(QString, text);
    // Written directly, as another program would leave it.
    writeFile(storePath(), KeyInFile + line + '\n');

    Access access;
    QVERIFY(access.registry.valueExists(QStringLiteral("Dir")));
    QVERIFY(!access.registry.valueExists(QStringLiteral("SkinName")));
    QCOMPARE(access.registry.readString(QStringLiteral("SkinName")), QString());

    QString read;
    // read is assigned only if readString returns, so it stays null when the call throws.
    const QString error = errorOf([&] { read = access.registry.readString(QStringLiteral("Dir")); });
    QCOMPARE(error, isString ? NoError : QStringLiteral("Invalid data type for 'Dir'"));
    QCOMPARE(read, text);
}

// Texts that QSettings would take for another type if it stored them carelessly.
void RegistryTest::writtenTextReadsBackAsString_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("path") << QStringLiteral("C:\\Program Files\\QIP");
    QTest::newRow("comma") << QStringLiteral("Skin, blue.VX");
    QTest::newRow("at sign") << QStringLiteral("@ByteArray(x)");
    QTest::newRow("quotes and semicolon") << QStringLiteral("\"a\";b=c");
    QTest::newRow("blanks") << QStringLiteral("  two  ");
    QTest::newRow("Cyrillic") << QStringLiteral("Для установки через Lumeno");
}

void RegistryTest::writtenTextReadsBackAsString()
{
    QFETCH(QString, text);
    Access().registry.writeString(QStringLiteral("SkinName"), text);
    // Read back through a fresh accessor, so the value comes through the store and not from the
    // writer.
    QCOMPARE(Access().registry.readString(QStringLiteral("SkinName")), text);
}

void RegistryTest::deleteRemovesAndIsSilentWhenAbsent()
{
    Access().registry.writeString(QStringLiteral("Sound"), QStringLiteral("yes"));
    // deleteValue reports true when the value existed, and its line leaves the file.
    QVERIFY(Access().registry.deleteValue(QStringLiteral("Sound")));
    QVERIFY(!Access().registry.valueExists(QStringLiteral("Sound")));
    QVERIFY(!contentsOf(storePath()).contains("Sound"));

    const QByteArray before = contentsOf(storePath());
    // A second delete reports false and leaves the file byte-for-byte unchanged.
    QVERIFY(!Access().registry.deleteValue(QStringLiteral("Sound")));
    QCOMPARE(contentsOf(storePath()), before);
}

void RegistryTest::unwritableStoreFailsNamingTheValue()
{
    // Tests run as root, who may write anywhere: a store whose folder is a file cannot be made.
    writeFile(m_dir->path() + QStringLiteral("/afile"), "not a folder");
    // The store's folder would have to be made where a plain file already is.
    Registry::setStoreFile(m_dir->path() + QStringLiteral("/afile/settings.ini"));

    {
        Access access;
        QCOMPARE(errorOf([&] { access.registry.writeString(QStringLiteral("Help"), QStringLiteral("yes")); }),
                 QStringLiteral("Failed to set data for 'Help'"));
        // A failed write is not visible even to the accessor that tried it.
        QVERIFY(!access.registry.valueExists(QStringLiteral("Help")));
        QVERIFY(!access.registry.deleteValue(QStringLiteral("Help")));
    }
    Access access;
    // A fresh accessor sees nothing either, and reading an unwritten value gives an empty string.
    QVERIFY(!access.registry.valueExists(QStringLiteral("Help")));
    QCOMPARE(access.registry.readString(QStringLiteral("Dir")), QString());
}

// QSettings shares one copy of a file between its instances: a write that never reached the
// disk must not show up in the next accessor, nor be written out by a later successful write.
void RegistryTest::failedWritesAreNotSeenLater()
{
    // Room for QSettings' lock file but not for the whole text: its writer then cuts the
    // text short and still reports success.
    const QString longName = QStringLiteral("Skin ").repeated(600);
    // The 600 repeats of five characters make a 3000-character text, larger than the 1024-byte
    // limit below, so any rewrite of the whole file fails.
    Access().registry.writeString(QStringLiteral("SkinName"), longName);
    Access().registry.writeString(QStringLiteral("Dir"), QStringLiteral("C:\\Old"));
    Access().registry.writeString(QStringLiteral("PodgonGlav"), QStringLiteral("yes"));
    // The file as it stood before the limit, which every failed step below must leave untouched.
    const QByteArray before = contentsOf(storePath());

    QString dirError, helpError;
    bool deleted = true;
    {
        FileSizeLimit limit(1024); // as on a full disk
        QVERIFY(limit.ok());
        Access access;
        dirError = errorOf([&] { access.registry.writeString(QStringLiteral("Dir"), QStringLiteral("C:\\New")); });
        helpError = errorOf([&] { access.registry.writeString(QStringLiteral("Help"), QStringLiteral("yes")); });
        // Under the limit a delete also fails, and it reports false.
        deleted = access.registry.deleteValue(QStringLiteral("PodgonGlav"));
    }
    QCOMPARE(dirError, QStringLiteral("Failed to set data for 'Dir'"));
    QCOMPARE(helpError, QStringLiteral("Failed to set data for 'Help'"));
    QVERIFY(!deleted);
    QCOMPARE(contentsOf(storePath()), before);

    Access after;
    // The next accessor sees the old values, not any from the failed writes.
    QCOMPARE(after.registry.readString(QStringLiteral("SkinName")), longName);
    QCOMPARE(after.registry.readString(QStringLiteral("Dir")), QStringLiteral("C:\\Old"));
    QVERIFY(!after.registry.valueExists(QStringLiteral("Help")));
    QVERIFY(after.registry.valueExists(QStringLiteral("PodgonGlav")));

    // A successful write with the limit gone writes out the old values and never the failed Help.
    after.registry.writeString(QStringLiteral("Sound"), QStringLiteral("yes"));
    const QByteArray file = contentsOf(storePath());
    QVERIFY(file.contains("Dir=C:\\\\Old"));
    QVERIFY(file.contains("PodgonGlav=yes"));
    QVERIFY(file.contains("Sound=yes"));
    QVERIFY(!file.contains("Help"));
}

void RegistryTest::storeInFolderTheUserCannotWrite_data()
{
    QTest::addColumn<bool>("fileWritable");
    QTest::newRow("file writable: written in place") << true;
    QTest::newRow("file read-only") << false;
}

// No file can be made beside the store: it is written in place when it may be written at all.
void RegistryTest::storeInFolderTheUserCannotWrite()
{
    QFETCH(bool, fileWritable);
    Access().registry.writeString(QStringLiteral("Dir"), QStringLiteral("C:\\QIP"));
    const QString folder = QFileInfo(storePath()).absolutePath();
    // In Qt's permission flags, 0x7755 gives the owner full access and others read and enter, so
    // the ordinary user can reach the store.
    QVERIFY(QFile::setPermissions(m_dir->path(), QFileDevice::Permissions(0x7755)));
    // The store file gets either read and write for everyone (0x6666) or read only (0x4444).
    QVERIFY(QFile::setPermissions(storePath(), QFileDevice::Permissions(fileWritable ? 0x6666 : 0x4444)));
    // 0x5555 removes write access to the config folder for everyone, so no file can be made beside
    // the store.
    QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x5555)));

    QString error;
    {
        OrdinaryUser user;
        QVERIFY(user.ok());
        // The write runs while the OrdinaryUser object is in scope.
        error = errorOf([] { Access().registry.writeString(QStringLiteral("Help"), QStringLiteral("yes")); });
    }
    // The folder is made writable again before the compares, whatever they find.
    QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x7755)));
    QCOMPARE(error, fileWritable ? NoError : QStringLiteral("Failed to set data for 'Help'"));
    // Whether the write succeeded or failed, no other file is left beside the store.
    QCOMPARE(namesIn(folder, QDir::Files), QStringList{QStringLiteral("settings.ini")});
    Access access;
    QCOMPARE(access.registry.valueExists(QStringLiteral("Help")), fileWritable);
    QCOMPARE(access.registry.readString(QStringLiteral("Dir")), QStringLiteral("C:\\QIP"));
}

// A line QSettings cannot parse sets its error status for good; the write itself still works
// and must not be reported as failed.
void RegistryTest::writeOverDamagedStoreSucceeds()
{
    // The first line still parses, and the second has no equals sign.
    writeFile(storePath(), KeyInFile + "Dir=C:\\\\QIP\nthis line has no equals sign\n");
    Access access;
    QCOMPARE(access.registry.readString(QStringLiteral("Dir")), QStringLiteral("C:\\QIP"));
    access.registry.writeString(QStringLiteral("Help"), QStringLiteral("yes"));
    QVERIFY(Access().registry.valueExists(QStringLiteral("Help")));
    QVERIFY(contentsOf(storePath()).contains("Help=yes"));
}

void RegistryTest::unusableStoreFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("writable");
    QTest::newRow("empty file") << QStringLiteral("empty") << true;
    QTest::newRow("random bytes") << QStringLiteral("garbage") << true;
    QTest::newRow("100 MB file") << QStringLiteral("huge") << false;
    QTest::newRow("folder at its name") << QStringLiteral("folder") << false;
}

// Whatever lies at the store's name, every value is absent and nothing crashes; a store that
// cannot be read is not written over either.
void RegistryTest::unusableStoreFiles()
{
    QFETCH(QString, kind);
    QFETCH(bool, writable);
    if (kind == QLatin1String("empty")) {
        writeFile(storePath(), QByteArray());
    } else if (kind == QLatin1String("garbage")) {
        QByteArray bytes(64 * 1024, Qt::Uninitialized);
        // A fixed seed gives the same bytes on every run.
        QRandomGenerator random(1251);
        for (char &byte : bytes)
            byte = char(random.bounded(256));
        writeFile(storePath(), bytes);
    } else if (kind == QLatin1String("huge")) {
        writeFile(storePath(), KeyInFile + "Help=yes\n");
        QFile file(storePath());
        // Resizing pads the file with zero bytes after the Help line. The loop below still expects
        // Help to be absent, and the row expects the file not to be written over.
        QVERIFY(file.resize(100 * 1024 * 1024));
    } else {
        // A folder sits where the store file should be.
        QVERIFY(QDir().mkpath(storePath()));
    }

    Access access;
    // Nothing crashes, and every value reads as absent, empty and not deletable.
    for (const char *name : {"Dir", "SkinName", "Sound", "Help"}) {
        QVERIFY(!access.registry.valueExists(QLatin1String(name)));
        QCOMPARE(access.registry.readString(QLatin1String(name)), QString());
        QVERIFY(!access.registry.deleteValue(QLatin1String(name)));
    }
    const QString error = errorOf([&] { access.registry.writeString(QStringLiteral("Help"), QStringLiteral("yes")); });
    QCOMPARE(error, writable ? NoError : QStringLiteral("Failed to set data for 'Help'"));
    // The write succeeds only over a store that could be replaced, and a fresh accessor agrees.
    QCOMPARE(Access().registry.valueExists(QStringLiteral("Help")), writable);
}

void RegistryTest::outsideChangesSeenByNextAccessor()
{
    Access().registry.writeString(QStringLiteral("Dir"), QStringLiteral("C:\\QIP"));
    Access().registry.writeString(QStringLiteral("Sound"), QStringLiteral("yes"));
    QCOMPARE(Access().registry.readString(QStringLiteral("Dir")), QStringLiteral("C:\\QIP"));

    // Rewritten behind the accessors' backs: Dir changes, Help appears with an empty value, and
    // Sound disappears.
    writeFile(storePath(), KeyInFile + "Dir=D:\\\\Programs\\\\QIP\nMaker\\Product\\Data\\Help=\n");
    Access access;
    QCOMPARE(access.registry.readString(QStringLiteral("Dir")), QStringLiteral("D:\\Programs\\QIP"));
    QVERIFY(access.registry.valueExists(QStringLiteral("Help")));
    // The next accessor sees the file as it now is, not the values written earlier.
    QVERIFY(!access.registry.valueExists(QStringLiteral("Sound")));
}

QTEST_GUILESS_MAIN(RegistryTest)
#include "tst_registry.moc"
