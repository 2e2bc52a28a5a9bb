// Putting a finished file or folder into place, with the system's rename flags and on a file
// system that refuses them: never over something else unless asked, and never losing the old
// entry when a step fails or the program stops in the middle.

#include "platform/PutInPlace.h"
#include "tests/support/FileChecks.h"

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>

namespace {

// The rename of a file system that refuses the rename flags (ntfs-3g, vfat, NFS), whose plain
// renames numbered `failingRename` to `lastFailingRename` (from 1) fail, as on a disk that goes away.
int failingRename = 0;
int lastFailingRename = 0;
int plainRenames = 0;
int renameWithoutFlags(int fromFolder, const char *from, int toFolder, const char *to, unsigned flags)
{
    if (flags != 0) {
        errno = EINVAL;
        return -1;
    }
    ++plainRenames;
    if (plainRenames >= failingRename && plainRenames <= lastFailingRename) {
        errno = EIO;
        return -1;
    }
    return ::renameat2(fromFolder, from, toFolder, to, 0);
}

// A file `name` holding `text`, or a folder `name` holding it as `name`/a.bmp.
void makeEntry(const QString &path, bool folder, const QByteArray &text)
{
    writeFile(folder ? path + QStringLiteral("/a.bmp") : path, text);
}

QByteArray textOf(const QString &path, bool folder)
{
    return contentsOf(folder ? path + QStringLiteral("/a.bmp") : path);
}

} // namespace

class PutInPlaceTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_folder;
    QString from() const { return m_folder + QStringLiteral("/.new"); }
    QString to() const { return m_folder + QStringLiteral("/Blue.VX"); }

    void useRename(bool flagsRefused, int failing = 0, int lastFailing = 0)
    {
        failingRename = failing;
        lastFailingRename = std::max(failing, lastFailing);
        plainRenames = 0;
        platform::setRenameForTesting(flagsRefused ? renameWithoutFlags : nullptr);
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_folder = m_dir.path() + QStringLiteral("/staging");
        QDir(m_folder).removeRecursively();
        QVERIFY(QDir().mkpath(m_folder));
    }
    void cleanup() { platform::setRenameForTesting(nullptr); }

    void cases_data()
    {
        QTest::addColumn<bool>("flagsRefused");
        QTest::addColumn<bool>("folder");
        for (const bool refused : {false, true})
            for (const bool folder : {false, true})
                QTest::addRow("%s, %s", refused ? "no rename flags" : "rename flags", folder ? "a folder" : "a file")
                    << refused << folder;
    }

    void putsIntoAFreePlace_data() { cases_data(); }
    void putsIntoAFreePlace()
    {
        QFETCH(bool, flagsRefused);
        QFETCH(bool, folder);
        makeEntry(from(), folder, "new");
        useRename(flagsRefused);
        QCOMPARE(platform::putInPlace(from(), to()), 0);
        QCOMPARE(namesIn(m_folder), QStringList{QStringLiteral("Blue.VX")});
        QCOMPARE(textOf(to(), folder), QByteArray("new"));
    }

    void neverReplaces_data() { cases_data(); }
    void neverReplaces()
    {
        QFETCH(bool, flagsRefused);
        QFETCH(bool, folder);
        makeEntry(from(), folder, "new");
        makeEntry(to(), folder, "old");
        useRename(flagsRefused);
        QCOMPARE(platform::putInPlace(from(), to()), EEXIST);
        QCOMPARE(textOf(to(), folder), QByteArray("old"));
        QCOMPARE(textOf(from(), folder), QByteArray("new"));
        // Not even over an empty folder, which a plain rename of a folder would take.
        if (folder) {
            QDir(to()).removeRecursively();
            QVERIFY(QDir().mkdir(to()));
            QCOMPARE(platform::putInPlace(from(), to()), EEXIST);
            QCOMPARE(namesIn(to()), QStringList{});
        }
    }

    void replaces_data() { cases_data(); }
    void replaces()
    {
        QFETCH(bool, flagsRefused);
        QFETCH(bool, folder);
        makeEntry(from(), folder, "new");
        makeEntry(to(), folder, "old");
        useRename(flagsRefused);
        QCOMPARE(platform::putInPlaceOver(from(), to()), 0);
        QCOMPARE(namesIn(m_folder), QStringList{QStringLiteral("Blue.VX")}); // the old one and the aside gone
        QCOMPARE(textOf(to(), folder), QByteArray("new"));
    }

    // Plain renames in order: the old entry aside, the new one in, the old one back.
    void oldEntrySurvivesAFailedStep_data()
    {
        QTest::addColumn<int>("failing");
        QTest::addColumn<int>("lastFailing");
        QTest::addColumn<bool>("oldInPlace"); // back at once, else only after the sweep
        QTest::newRow("moving the old entry aside fails") << 1 << 1 << true;
        QTest::newRow("moving the new entry in fails") << 2 << 2 << true;
        QTest::newRow("moving the old entry back fails too") << 2 << 3 << false;
    }
    void oldEntrySurvivesAFailedStep()
    {
        QFETCH(int, failing);
        QFETCH(int, lastFailing);
        QFETCH(bool, oldInPlace);
        makeEntry(from(), true, "new");
        makeEntry(to(), true, "old");
        useRename(true, failing, lastFailing);
        QCOMPARE(platform::putInPlaceOver(from(), to()), EIO);
        QCOMPARE(textOf(from(), true), QByteArray("new"));
        if (oldInPlace) {
            QCOMPARE(namesIn(m_folder), (QStringList{QStringLiteral(".new"), QStringLiteral("Blue.VX")}));
        } else {
            const QStringList names = namesIn(m_folder);
            QCOMPARE(names.size(), 2);
            QVERIFY2(names.first().startsWith(QStringLiteral(".lumeno-aside-")), qPrintable(names.join(u' ')));
            platform::setRenameForTesting(nullptr);
            platform::sweepSetAside(m_folder);
            QCOMPARE(namesIn(m_folder), (QStringList{QStringLiteral(".new"), QStringLiteral("Blue.VX")}));
        }
        QCOMPARE(treeOf(to()), (QMap<QString, QByteArray>{{QStringLiteral("a.bmp"), "old"}}));
    }

    // What a crash at each step of a replacement without the flags leaves, and the sweep after it.
    void sweep()
    {
        writeFile(m_folder + QStringLiteral("/.lumeno-aside-aaaaaa/Red.VX/a.bmp"), "old red"); // its place free
        writeFile(m_folder + QStringLiteral("/.lumeno-aside-bbbbbb/Blue.VX/a.bmp"), "old blue"); // replaced
        writeFile(m_folder + QStringLiteral("/Blue.VX/a.bmp"), "new blue");
        QVERIFY(QDir().mkpath(m_folder + QStringLiteral("/.lumeno-aside-cccccc"))); // nothing set aside yet
        writeFile(m_folder + QStringLiteral("/.lumeno-staging-dddddd/a.bmp"), "someone else's");
        platform::sweepSetAside(m_folder);
        QCOMPARE(namesIn(m_folder),
                 (QStringList{QStringLiteral(".lumeno-staging-dddddd"), QStringLiteral("Blue.VX"),
                              QStringLiteral("Red.VX")}));
        QCOMPARE(contentsOf(m_folder + QStringLiteral("/Red.VX/a.bmp")), QByteArray("old red"));
        QCOMPARE(contentsOf(m_folder + QStringLiteral("/Blue.VX/a.bmp")), QByteArray("new blue"));

        // The sweep of leftovers does the same, then takes away the hidden folders of its prefix.
        QVERIFY(QFile::link(m_folder + QStringLiteral("/Red.VX"), m_folder + QStringLiteral("/.lumeno-staging-link")));
        platform::sweepLeftovers(m_folder, QStringLiteral(".lumeno-staging-"));
        QCOMPARE(
            namesIn(m_folder),
            (QStringList{QStringLiteral(".lumeno-staging-link"), QStringLiteral("Blue.VX"), QStringLiteral("Red.VX")}));
        QCOMPARE(contentsOf(m_folder + QStringLiteral("/Red.VX/a.bmp")), QByteArray("old red")); // never followed
    }

    // A folder built under a hidden name goes with its contents, unless kept; where it cannot be
    // made, the system's reason is given and there is no path.
    void hiddenFolder()
    {
        QString built;
        {
            const platform::HiddenFolder folder(m_folder, QStringLiteral(".new-"));
            QCOMPARE(folder.error(), 0);
            built = folder.path();
            QVERIFY2(QFileInfo(built).fileName().startsWith(QStringLiteral(".new-")), qPrintable(built));
            writeFile(built + QStringLiteral("/sub/a.bmp"), "half");
        }
        QVERIFY(!QFileInfo::exists(built));
        {
            platform::HiddenFolder folder(m_folder, QStringLiteral(".new-"));
            built = folder.keep();
        }
        QVERIFY(QFileInfo(built).isDir());

        const platform::HiddenFolder nowhere(m_folder + QStringLiteral("/missing"), QStringLiteral(".new-"));
        QCOMPARE(nowhere.error(), ENOENT);
        QVERIFY(nowhere.path().isEmpty());
        QCOMPARE(platform::flushToDisk(built), 0);
        QCOMPARE(platform::flushToDisk(m_folder + QStringLiteral("/missing")), ENOENT);
    }

    // Taken out of the list in one step, then removed; a failed rename removes nothing.
    void removeThroughHiddenName()
    {
        writeFile(to() + QStringLiteral("/sub/a.bmp"), "old");
        useRename(true, 1, 1);
        QCOMPARE(platform::removeThroughHiddenName(to(), QStringLiteral(".gone")), EIO);
        QCOMPARE(namesIn(m_folder), QStringList{QStringLiteral("Blue.VX")});
        useRename(false);
        QCOMPARE(platform::removeThroughHiddenName(to(), QStringLiteral(".gone")), 0);
        QCOMPARE(namesIn(m_folder), QStringList());
        QCOMPARE(platform::removeThroughHiddenName(to(), QStringLiteral(".gone")), ENOENT);
    }
};

QTEST_GUILESS_MAIN(PutInPlaceTest)
#include "tst_putinplace.moc"
