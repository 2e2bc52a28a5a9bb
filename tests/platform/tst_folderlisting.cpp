// A folder's entries in one pass: each entry's kind, links told apart and followed only to learn
// whether they lead to a folder; a name looked up in any letter case, the exact spelling first.

#include "platform/FolderListing.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <linux/magic.h>
#include <sys/vfs.h>

using platform::FolderEntry;

// Each slot builds its own tree in a fresh temporary folder, so no case depends on another; the
// QFile::link calls need a file system that allows symbolic links, or their QVERIFY fails.
class FolderListingTest : public QObject
{
    Q_OBJECT

private slots:
    void kindsOfEntries();
    void unreadableFolderGivesNothing();
    void foldersHoldingNoFolder();
    void entryNamed_data();
    void entryNamed();
};

void FolderListingTest::kindsOfEntries()
{
    QTemporaryDir dir;
    const QString at = dir.path();
    QVERIFY(QDir().mkpath(at + "/folder"));
    QVERIFY(QDir().mkpath(at + "/.hidden"));
    QFile file(at + "/file.exe");
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A link to a folder must come back as both folder and link, while the link to a file and the
    // link to a missing target both come back as file links, so a target that cannot be reached
    // never counts as a folder.
    QVERIFY(QFile::link(at + "/folder", at + "/to folder"));
    QVERIFY(QFile::link(at + "/file.exe", at + "/to file"));
    QVERIFY(QFile::link(at + "/gone", at + "/dangling"));

    QStringList listed;
    // Each entry becomes "name kind [link]" and the list is sorted, because listFolder's order is
    // not checked; the expected list keeps the hidden folder and holds neither "." nor "..".
    for (const FolderEntry &entry : platform::listFolder(at))
        listed.append(QFile::decodeName(entry.name) + (entry.isFolder ? " folder" : " file")
                      + (entry.isLink ? " link" : ""));
    listed.sort();
    QCOMPARE(listed,
             (QStringList{".hidden folder", "dangling file link", "file.exe file", "folder folder", "to file file link",
                          "to folder folder link"}));
}

void FolderListingTest::unreadableFolderGivesNothing()
{
    QTemporaryDir dir;
    // A missing path and a path naming a regular file both give an empty list rather than an
    // error.
    QVERIFY(platform::listFolder(dir.path() + "/missing").isEmpty());
    QFile file(dir.path() + "/file");
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(platform::listFolder(dir.path() + "/file").isEmpty());
}

// Told by the link count where the file system keeps it so (the test's folder lies on ext4 or
// tmpfs on the machines the suite runs on); never for a folder holding one, nor when not asked.
void FolderListingTest::foldersHoldingNoFolder()
{
    QTemporaryDir dir;
    struct statfs system;
    QCOMPARE(::statfs(QFile::encodeName(dir.path()).constData(), &system), 0);
    // XFS is accepted as well; on any other file system the expected result cannot be relied on,
    // so the test is skipped rather than failed.
    if (system.f_type != EXT4_SUPER_MAGIC && system.f_type != TMPFS_MAGIC && system.f_type != XFS_SUPER_MAGIC)
        QSKIP("the test's folder lies on a file system whose link counts tell nothing of subfolders");
    const QString at = dir.path();
    QVERIFY(QDir().mkpath(at + "/tree/leaf"));
    QVERIFY(QDir().mkpath(at + "/tree/branch/Skins"));
    QFile file(at + "/tree/leaf/qip.exe");
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(QFile::link(at + "/tree/leaf", at + "/tree/to leaf"));

    // The counts are built for the tree folder and handed to listFolder; the second loop passes
    // none and expects holdsNoFolder to stay false for every entry.
    const platform::FolderLinkCounts counts(at + "/tree");
    QStringList holdingNone, notAsked;
    for (const FolderEntry &entry : platform::listFolder(at + "/tree", &counts))
        if (entry.holdsNoFolder)
            holdingNone.append(QFile::decodeName(entry.name));
    for (const FolderEntry &entry : platform::listFolder(at + "/tree"))
        if (entry.holdsNoFolder)
            notAsked.append(QFile::decodeName(entry.name));
    holdingNone.sort();
    // leaf holds only a file, so it and the link to it are reported; branch holds Skins and is
    // not.
    QCOMPARE(holdingNone, (QStringList{"leaf", "to leaf"}));
    QCOMPARE(notAsked, QStringList());
}

void FolderListingTest::entryNamed_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("wanted");
    QTest::addColumn<QString>("found"); // empty: none
    QTest::newRow("exact") << QStringList{"Skins", "qip.exe"} << "Skins"
                           << "Skins";
    QTest::newRow("any case") << QStringList{"Themes", "sKINS"} << "Skins"
                              << "sKINS";
    // Both names match without regard to case, so the expected result shows the exact spelling
    // wins even when it is listed second.
    QTest::newRow("exact before another case") << QStringList{"SKINS", "Skins"} << "Skins"
                                               << "Skins";
    // Case folding must cover Cyrillic letters, not only ASCII.
    QTest::newRow("Cyrillic in any case") << QStringList{"ПРОГРАММЫ"} << "Программы"
                                          << "ПРОГРАММЫ";
    // The whole name must match: neither a longer name nor a shorter prefix of the wanted one is
    // found.
    QTest::newRow("longer name") << QStringList{"Skins2", "Skin"} << "Skins"
                                 << "";
    QTest::newRow("none") << QStringList{} << "ICQ5"
                          << "";
}

void FolderListingTest::entryNamed()
{
    QFETCH(QStringList, names);
    QFETCH(QString, wanted);
    QFETCH(QString, found);
    QList<FolderEntry> entries;
    for (const QString &name : names)
        entries.append({QFile::encodeName(name), true, false});
    const FolderEntry *entry = platform::entryNamed(entries, wanted);
    // A null result maps to an empty string, which the data table uses to mean none was found.
    QCOMPARE(entry ? QFile::decodeName(entry->name) : QString(), found);
}

QTEST_GUILESS_MAIN(FolderListingTest)
#include "tst_folderlisting.moc"
