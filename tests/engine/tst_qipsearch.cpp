// Finding QIP: the places listed, the registry read, what counts as an installation, and a whole
// home of Wine prefixes of every kind searched with nothing missed, nothing found twice and no
// link followed out of a prefix; a place that does not answer is left out and named.

#include "engine/QipPlaceSearch.h"
#include "engine/QipPlaces.h"
#include "engine/QipSearch.h"
#include "engine/WineRegistry.h"
#include "tests/support/NtfsMount.h"
#include "tests/support/QipFixtures.h"

#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace qipFixtures;
using engine::QipSource;

// Each test gets a fresh temporary home through init and loses it in cleanup, so the folders,
// links and prefixes made under at() never carry over from one test or data row to the next.
class QipSearchTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_home = std::make_unique<QTemporaryDir>(); }
    void cleanup() { m_home.reset(); }

    void registryFolders_data();
    void registryFolders();
    void whatCountsAsQip_data();
    void whatCountsAsQip();
    void windowsPartitions_data();
    void windowsPartitions();
    void homeOfPrefixes();
    void partitionTwoLevelsDeep();
    void ntfsPartitionMounted();
    void unansweredPlaceNamed();
    void bestAndDescribed();

private:
    // Uses the canonical path, so paths built with at() compare equal to canonical paths even when
    // the temporary folder's own path passes through a link.
    QString home() const { return QFileInfo(m_home->path()).canonicalFilePath(); }
    QString at(const QString &relative) const { return home() + QLatin1Char('/') + relative; }

    std::unique_ptr<QTemporaryDir> m_home;
};

// Each row holds the whole text of a registry file in Wine's format, with backslashes doubled
// inside keys and values as Wine writes them, and lists the folders qipFolders must return, in
// file order.
void QipSearchTest::registryFolders_data()
{
    QTest::addColumn<QByteArray>("reg");
    QTest::addColumn<QStringList>("folders");
    // The header Wine puts at the top of a registry file; one row below leaves it out to show that
    // the folders are still read without it.
    const QByteArray head = "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n";
    const QByteArray key = "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\";
    QTest::newRow("install location") << head + key
            + "QIP] 1\n\"DisplayName\"=\"QIP 2005\"\n"
              "\"InstallLocation\"=\"C:\\\\Program Files\\\\QIP\\\\\"\n"
                                      << QStringList{"C:\\Program Files\\QIP"};
    // The same Uninstall path under Wow6432Node also counts. DisplayIcon is quoted and carries an
    // icon index ,0, so only the folder holding qip.exe is kept. A lower-case DisplayName still
    // matches.
    QTest::newRow("icon with index, 64-bit twin") << head
            + "[Software\\\\Wow6432Node\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\{A1}] 1\n"
              "\"DisplayIcon\"=\"\\\"D:\\\\Apps\\\\QIP Infium\\\\qip.exe\\\",0\"\n\"DisplayName\"=\"qip Infium\"\n"
                                                  << QStringList{"D:\\Apps\\QIP Infium"};
    // UninstallString has the str(2): prefix of an expandable string and the argument /S after the
    // program, so the folder of uninst.exe is what remains.
    QTest::newRow("uninstaller with arguments, expandable string") << head + key
            + "Q] 1\n\"DisplayName\"=\"QIP 2012\"\n\"UninstallString\"=str(2):\"C:\\\\QIP 2012\\\\uninst.exe /S\"\n"
                                                                   << QStringList{"C:\\QIP 2012"};
    // Wine writes non-ASCII characters as \x escapes inside values; the expected folder holds the
    // decoded character.
    QTest::newRow("escaped name") << head + key
            + "Q] 1\n\"DisplayName\"=\"\\x0420\\x0443 QIP\"\n"
              "\"InstallLocation\"=\"C:\\\\\\x0420\\\\QIP\"\n"
                                  << QStringList{QStringLiteral("C:\\Р\\QIP")};
    // Three entries that must not count: a DisplayName where QIP is only part of a longer word, a
    // key outside Uninstall, and a key one level below an Uninstall entry.
    QTest::newRow("other programs, other keys")
        << head + key + "E] 1\n\"DisplayName\"=\"Equipment QIPMAN\"\n\"InstallLocation\"=\"C:\\\\E\"\n"
            + "[Software\\\\QIP] 1\n\"DisplayName\"=\"QIP\"\n\"InstallLocation\"=\"C:\\\\Q\"\n" + key
            + "QIP\\\\Sub] 1\n\"DisplayName\"=\"QIP\"\n\"InstallLocation\"=\"C:\\\\S\"\n"
        << QStringList{};
    // A quoted value holding \n followed by key-like text in brackets must not start a new key. A
    // DisplayName of [QIP] still names QIP, and the last value is read even though the file does
    // not end with a newline.
    QTest::newRow("brackets in values, key first in the file, no last line end")
        << "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\A] 1\n\"DisplayName\"=\"[QIP]\"\n"
           "\"Comment\"=\"x\\n[Software\\\\Other] 1\"\n\"InstallLocation\"=\"C:\\\\A\"\n"
           "[Software\\\\Other] 1\n\"DisplayName\"=\"[QIP]\"\n"
            + key + "B] 1\n\"DisplayName\"=\"QIP\"\n\"InstallLocation\"=\"C:\\\\B\""
        << QStringList{"C:\\A", "C:\\B"};
    // Key paths are compared without regard to letter case. The word Uninstall inside a value of
    // another key does not make that key an uninstall entry.
    QTest::newRow("key in another letter case, the word in a value elsewhere") << head
            + "[Software\\\\Other] 1\n\"Path\"=\"C:\\\\Uninstall\\\\V\"\n\"DisplayName\"=\"QIP\"\n"
              "\"InstallLocation\"=\"C:\\\\V\"\n"
              "[software\\\\microsoft\\\\windows\\\\currentversion\\\\UNINSTALL\\\\Q] 1\n"
              "\"DisplayName\"=\"QIP\"\n\"InstallLocation\"=\"C:\\\\U\"\n" << QStringList{"C:\\U"};
    // Two entries naming the same folder in different letter case give one result, and the first
    // spelling is the one kept.
    QTest::newRow("named twice, once") << head + key
            + "A] 1\n\"DisplayName\"=\"QIP\"\n\"InstallLocation\"=\"C:\\\\Q\"\n" + key
            + "B] 1\n\"DisplayName\"=\"QIP\"\n\"InstallLocation\"=\"c:\\\\q\"\n"
                                       << QStringList{"C:\\Q"};
}

void QipSearchTest::registryFolders()
{
    QFETCH(QByteArray, reg);
    QFETCH(QStringList, folders);
    QCOMPARE(engine::WineRegistry::qipFolders(reg), folders);
}

// The row names say what the folder holds. kind picks the fixture, and skins and exe give the
// spelling of the names made. found and icq5 are what examine must report.
void QipSearchTest::whatCountsAsQip_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("skins");
    QTest::addColumn<QString>("exe");
    QTest::addColumn<bool>("found");
    QTest::addColumn<bool>("icq5");
    QTest::newRow("Skins, ICQ5") << int(Kind::WithIcq5) << "Skins"
                                 << "" << true << true;
    QTest::newRow("skins, icq5 any case") << int(Kind::WithIcq5) << "sKINS"
                                          << "" << true << true;
    QTest::newRow("Skins and qip.exe") << int(Kind::WithExe) << "Skins"
                                       << "qip.exe" << true << false;
    QTest::newRow("SKINS and QIP.EXE") << int(Kind::WithExe) << "SKINS"
                                       << "QIP.EXE" << true << false;
    QTest::newRow("Skins only") << int(Kind::Decoy) << "Skins"
                                << "" << false << false;
}

void QipSearchTest::whatCountsAsQip()
{
    QFETCH(int, kind);
    QFETCH(QString, skins);
    QFETCH(QString, exe);
    QFETCH(bool, found);
    QFETCH(bool, icq5);
    // An empty exe column falls back to qip.exe. The upper- and mixed-case rows show that Skins,
    // ICQ5 and the executable are matched regardless of case.
    QVERIFY(makeQip(at("QIP"), Kind(kind), skins, exe.isEmpty() ? QStringLiteral("qip.exe") : exe));
    const auto installation = engine::QipPlaceSearch::examine(at("QIP"));
    QCOMPARE(installation.has_value(), found);
    if (found) {
        QCOMPARE(installation->hasIcq5, icq5);
        // With ICQ5 present examine counts two skins, otherwise one, so skinCount is checked from
        // icq5 instead of from a column of its own.
        QCOMPARE(installation->skinCount, icq5 ? 2 : 1);
    }
}

// The table is in /proc/mounts form. Only the Windows file system types ntfs, ntfs3, fuseblk,
// vfat, exfat and msdos become places; ext4, proc and tmpfs are skipped, and the order follows the
// table.
void QipSearchTest::windowsPartitions_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QStringList>("mountPoints");
    QTest::newRow("every Windows type") << QByteArray(
        "/dev/sda1 / ext4 rw 0 0\n/dev/sda2 /mnt/a ntfs rw 0 0\n/dev/sda3 /mnt/b ntfs3 rw 0 0\n"
        "/dev/sda4 /mnt/c fuseblk rw 0 0\n/dev/sdb1 /mnt/d vfat rw 0 0\n/dev/sdb2 /mnt/e exfat rw 0 0\n"
        "/dev/sdb3 /mnt/f msdos rw 0 0\nproc /proc proc rw 0 0\ntmpfs /tmp tmpfs rw 0 0\n")
                                        << QStringList{"/mnt/a", "/mnt/b", "/mnt/c", "/mnt/d", "/mnt/e", "/mnt/f"};
    // Mount points escape a blank as octal \040, which must come back as a space, and a partition
    // mounted twice appears once.
    QTest::newRow("blanks escaped, mounted twice")
        << QByteArray("/dev/sdc1 /media/anna/Windows\\04010 fuseblk rw 0 0\n"
                      "/dev/sdc1 /media/anna/Windows\\04010 fuseblk rw 0 0\n")
        << QStringList{"/media/anna/Windows 10"};
    QTest::newRow("none") << QByteArray() << QStringList{};
}

void QipSearchTest::windowsPartitions()
{
    QFETCH(QByteArray, table);
    QFETCH(QStringList, mountPoints);
    QStringList found;
    // Every place read from the table carries the Partition source; after that check only the
    // folders are compared.
    for (const auto &place : engine::QipPlaces::windowsPartitions(table)) {
        QCOMPARE(place.source, QipSource::Partition);
        found.append(place.folder);
    }
    QCOMPARE(found, mountPoints);
}

namespace {

// Turns installations into sorted description lines, adding " registry" to those the registry
// named, so two lists can be compared whatever order the search found them in.
QStringList lines(const QList<engine::QipInstallation> &found)
{
    QStringList result;
    for (const auto &installation : found)
        result.append(engine::describeQipInstallation(installation)
                      + (installation.fromRegistry ? QStringLiteral(" registry") : QString()));
    result.sort();
    return result;
}

} // namespace

// Ten prefixes, one of each kind the search knows and some that must yield nothing.
void QipSearchTest::homeOfPrefixes()
{
    // The fixture builds the prefixes and returns what the search must report; an empty optional
    // means it could not build them.
    const std::optional<QList<ExpectedQip>> expected = makeHomeOfPrefixes(home());
    QVERIFY(expected);

    engine::QipSearchPlaces places;
    places.home = home();
    places.winePrefix = at(".wine");
    // A path that does not exist, so no partition of this machine enters the result.
    places.mountTable = at("no mount table");
    const engine::QipSearchResult result = engine::findQipInstallations(places);

    // Every place answered within the budget, so none is named as unanswered.
    QCOMPARE(result.unanswered, QStringList());
    // Only the fields the fixture gives are filled in; both sides go through lines(), so they are
    // reduced the same way before comparing.
    QList<engine::QipInstallation> wanted;
    for (const ExpectedQip &e : *expected) {
        engine::QipInstallation installation;
        installation.path = e.path;
        installation.source = e.source;
        installation.placeName = e.placeName;
        installation.fromRegistry = e.fromRegistry;
        wanted.append(installation);
    }
    QCOMPARE(lines(result.installations), lines(wanted));
}

// A Windows partition: its Program Files* folders two levels deep and its top.
void QipSearchTest::partitionTwoLevelsDeep()
{
    // Two levels below a Program Files* folder is deep enough to be found.
    QVERIFY(makeQip(at("part/Program Files (x86)/Vendor/QIP"), Kind::WithIcq5));
    // Two levels from the top of the partition, outside any Program Files folder.
    QVERIFY(makeQip(at("part/Games/QIP"), Kind::WithIcq5));
    QVERIFY(makeQip(at("part/Users/anna/Desktop/QIP"), Kind::WithIcq5)); // three levels: left
    // QIP outside the partition, reachable only through a link inside it; the search must not
    // follow that link.
    QVERIFY(makeQip(at("Outside/QIP"), Kind::WithIcq5));
    QVERIFY(QFile::link(at("Outside"), at("part/Outside")));
    // A one-line mount table listing the partition as fuseblk, with blanks in its path escaped as
    // \040 the way the kernel writes them.
    QVERIFY(touch(at("mounts"), ("/dev/sdb1 " + at("part").toUtf8().replace(" ", "\\040") + " fuseblk rw 0 0\n")));

    engine::QipSearchPlaces places;
    // A home that does not exist, so only the partition is searched.
    places.home = at("empty home");
    places.mountTable = at("mounts");
    const auto result = engine::findQipInstallations(places);
    QStringList paths;
    for (const auto &installation : result.installations) {
        QCOMPARE(installation.source, QipSource::Partition);
        QCOMPARE(installation.place, at("part"));
        paths.append(installation.path);
    }
    // Exactly these two, in this order; the folder three levels down and the one behind the link
    // are absent.
    QCOMPARE(paths, (QStringList{at("part/Program Files (x86)/Vendor/QIP"), at("part/Games/QIP")}));
}

// A real Windows partition: ntfs-3g shows it in the mount table as fuseblk.
void QipSearchTest::ntfsPartitionMounted()
{
    // Mounts an NTFS image through a loop device under the temporary home. mounted() is false when
    // this could not be done, and reason() says why.
    NtfsMount mount(home(), NtfsMount::Through::LoopDevice);
    if (!mount.mounted()) {
        // With LUMENO_REQUIRE_NTFS set to 1, a missing mount fails the test instead of skipping
        // it.
        if (qgetenv("LUMENO_REQUIRE_NTFS") == "1")
            QFAIL(qPrintable(QStringLiteral("LUMENO_REQUIRE_NTFS=1, but ") + mount.reason()));
        QSKIP(qPrintable(QStringLiteral("no ntfs-3g mount: ") + mount.reason()
                         + QStringLiteral(" (LUMENO_REQUIRE_NTFS=1 turns this into a failure)")));
    }
    QVERIFY(makeQip(mount.path() + "/Program Files (x86)/QIP", Kind::WithIcq5));

    engine::QipSearchPlaces places;
    places.home = at("empty home");
    const auto result = engine::findQipInstallations(places); // this machine's own mount table
    QStringList found;
    // The real mount table may list other partitions, so only installations on this mount are
    // kept.
    for (const auto &installation : result.installations)
        if (installation.place == mount.path())
            found.append(engine::describeQipInstallation(installation));
    QCOMPARE(found, QStringList{mount.path() + "/Program Files (x86)/QIP (раздел Windows: " + mount.path() + ")"});
}

// A place whose search does not end (here a registry file no one writes to) is left out and
// named; the others are still found.
void QipSearchTest::unansweredPlaceNamed()
{
    // A second prefix whose user.reg is replaced by a FIFO: reading it blocks until a writer opens
    // it, so the search of that prefix cannot finish.
    QVERIFY(makePrefix(at(".wine")));
    QVERIFY(makeQip(at(".wine/drive_c/Program Files/QIP"), Kind::WithIcq5));
    QVERIFY(makePrefix(at(".wine-hung")));
    QVERIFY(QFile::remove(at(".wine-hung/user.reg")));
    QCOMPARE(mkfifo(QFile::encodeName(at(".wine-hung/user.reg")).constData(), 0600), 0);

    engine::QipSearchPlaces places;
    places.home = home();
    places.mountTable = at("no mount table");
    // After 300 ms unfinished places are given up and named in unanswered, while the finished ones
    // are still reported.
    places.budgetMs = 300;
    const auto result = engine::findQipInstallations(places);
    QCOMPARE(result.unanswered, QStringList{at(".wine-hung")});
    QCOMPARE(result.installations.size(), 1);
    QCOMPARE(result.installations[0].path, at(".wine/drive_c/Program Files/QIP"));

    QFile release(at(".wine-hung/user.reg")); // lets the search's thread end
    // Opening the FIFO for writing is enough to unblock the reader; closing it at the end of the
    // scope gives that reader end of file.
    QVERIFY(release.open(QIODevice::WriteOnly));
}

void QipSearchTest::bestAndDescribed()
{
    // bestQipInstallation returns an index: -1 for an empty list, otherwise the newest by modified
    // time, unless an installation comes from the registry. With older at 1000, registry at 10 and
    // newer at 2000, index 1 is picked, the registry one, although it is the oldest.
    engine::QipInstallation older, newer, registry;
    older.modified = QDateTime::fromSecsSinceEpoch(1000);
    newer.modified = QDateTime::fromSecsSinceEpoch(2000);
    registry.fromRegistry = true;
    registry.modified = QDateTime::fromSecsSinceEpoch(10);
    QCOMPARE(engine::bestQipInstallation({}), -1);
    QCOMPARE(engine::bestQipInstallation({older, newer}), 1);
    QCOMPARE(engine::bestQipInstallation({older, registry, newer}), 1);

    // A partition installation is described as its path followed by the partition's place name in
    // parentheses.
    engine::QipInstallation partition;
    partition.path = "/media/anna/Windows/Program Files/QIP";
    partition.source = QipSource::Partition;
    partition.placeName = "/media/anna/Windows";
    QCOMPARE(engine::describeQipInstallation(partition),
             QStringLiteral("/media/anna/Windows/Program Files/QIP (раздел Windows: /media/anna/Windows)"));
}

QTEST_GUILESS_MAIN(QipSearchTest)
#include "tst_qipsearch.moc"
