// The undo record and the undo, without a window: a record reads back as it was written, an
// installation undone leaves QIP's skin folder byte for byte as it was (after a crash too), and
// every way an undo ends is a kind with its outcome.

#include "engine/InstallRecordStore.h"
#include "engine/Installation.h"
#include "engine/Undo.h"
#include "engine/UnfinishedWork.h"
#include "tests/support/FileChecks.h"
#include "tests/support/FileEnvironment.h"

#include <QTest>
#include <memory>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

// Registering both enums lets them be data columns read with QFETCH.
Q_DECLARE_METATYPE(engine::UndoKind)
Q_DECLARE_METATYPE(engine::Outcome)

namespace {

// The package every test installs from the demo copy.
const QString Skin = QStringLiteral("Aurora.VX");

// What the installation of `plan` leaves when it stops after its first `count` writes: its
// record, its folders and those files, each put in place whole.
QString installCutShort(const engine::InstallPlan &plan, qsizetype count)
{
    QString record;
    // The record is written before any folder or file, as a real installation leaves it. An empty
    // result tells the caller the record could not be written.
    if (engine::InstallRecord::write(plan, &record) != 0)
        return QString();
    for (const QString &folder : plan.folders)
        QDir().mkpath(folder);
    // count is clipped to the plan's size, so the caller may pass the full size for "every write".
    for (qsizetype i = 0; i < count && i < plan.writes.size(); ++i) {
        const engine::PlannedWrite &write = plan.writes.at(i);
        // A write with no source carries its bytes inline; any other write copies its source file.
        writeFile(write.target, write.source.isEmpty() ? write.content : contentsOf(write.source));
    }
    return record;
}

// Makes `path` a file no one may remove or replace, root included (its folder read-only for a
// user, the file immutable for root); false where the file system cannot.
bool makeUnremovable(const QString &path)
{
    // An ordinary user is stopped by taking write permission off the folder. Root ignores
    // permissions, so for root the file is made immutable instead.
    if (::geteuid() != 0)
        return QFile::setPermissions(QFileInfo(path).absolutePath(), QFile::ReadOwner | QFile::ExeOwner);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    int flags = 0;
    // The comma operator sets the flag between reading and writing the flags. The write runs only
    // when the open and the read both succeeded.
    const bool made = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0
        && (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    if (fd >= 0)
        ::close(fd);
    return made;
}

// Undoes both ways of makeUnremovable, whichever was used. The folder gets owner write back, and
// the immutable flag is cleared only when it is set.
void makeRemovable(const QString &path)
{
    QFile::setPermissions(QFileInfo(path).absolutePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    int flags = 0;
    if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_IMMUTABLE_FL)) {
        flags &= ~FS_IMMUTABLE_FL;
        ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    if (fd >= 0)
        ::close(fd);
}

} // namespace

class UndoRecordTest : public QObject
{
    Q_OBJECT

private slots:
    // Each test starts from a fresh copy of the demo root. cleanup drops that copy before the next
    // test makes another.
    void init();
    void cleanup() { m_env.reset(); }

    void recordReadsBackAsWritten();
    void undoPutsBackByteForByte_data();
    void undoPutsBackByteForByte();
    void undoEnds_data();
    void undoEnds();
    void copiedFilesChecksummedInRecord();
    void recordOfTheFirstVersionIsUndone_data();
    void recordOfTheFirstVersionIsUndone();
    void cutShortThenRestarted_data();
    void cutShortThenRestarted();
    void fileThatCannotGoBackLeavesUndoIncomplete();

private:
    QString skins() const { return m_root + QStringLiteral("/Skins"); }
    void install(bool activation);

    std::unique_ptr<FileEnvironment> m_env;
    QString m_root;
};

void UndoRecordTest::init()
{
    m_env = std::make_unique<FileEnvironment>();
    m_root = m_env->copyDemoQip();
}

// With activation the current-skin record for Skin goes into the installation, so current.cfg is
// written; without it, current.cfg is left as it was.
void UndoRecordTest::install(bool activation)
{
    engine::installSkin({m_root, Skin, activation ? std::optional(engine::currentSkinRecordFor(Skin)) : std::nullopt});
}

void UndoRecordTest::recordReadsBackAsWritten()
{
    // current.cfg and an older picture exist first, so the record has a config file and a folder
    // that were already there.
    writeFile(skins() + QStringLiteral("/current.cfg"), "ICQ5\r\n1\r\n");
    writeFile(skins() + QStringLiteral("/Aurora.VX/clbg.bmp"), "an older picture");
    const engine::InstallPlan plan = engine::planInstallation(m_root, Skin, engine::currentSkinRecordFor(Skin));
    QString folder;
    // 0 means the record was written; the folder it went to is returned through the pointer.
    QCOMPARE(engine::InstallRecord::write(plan, &folder), 0);

    engine::InstallRecord::Record record;
    QString reason;
    QVERIFY2(engine::InstallRecord::read(folder, &record, &reason), qPrintable(reason));
    QCOMPARE(record.skin, Skin);
    QCOMPARE(record.root, m_root);
    QCOMPARE(record.folders.size(), plan.folders.size());
    QVERIFY(record.folders.first().existed); // the older picture's folder
    QCOMPARE(record.files.size(), plan.writes.size());
    for (qsizetype i = 0; i < record.files.size(); ++i)
        QCOMPARE(record.files[i].path, plan.writes[i].target);
    // The plan writes current.cfg first, and it existed before as a plain file.
    QVERIFY(record.files.first().isConfig);
    QCOMPARE(record.files.first().before.kind, engine::InstallRecord::FileState::File);
    // The manifest made again from what was read is the one on disk, checksum line and all.
    QCOMPARE(engine::InstallRecord::manifestText(record), contentsOf(folder + QStringLiteral("/manifest")));
}

void UndoRecordTest::undoPutsBackByteForByte_data()
{
    // The rows cover a new skin and one installed over an older version, with and without
    // activation.
    QTest::addColumn<bool>("installedBefore"); // an older Aurora.VX, with a file of its own and a link
    QTest::addColumn<bool>("configBefore");
    QTest::addColumn<bool>("activation");
    QTest::newRow("new skin") << false << false << false;
    QTest::newRow("new skin, activated, no current.cfg before") << false << false << true;
    QTest::newRow("over an older version, activated") << true << true << true;
    QTest::newRow("over an older version, current.cfg kept") << true << true << false;
}

void UndoRecordTest::undoPutsBackByteForByte()
{
    QFETCH(bool, installedBefore);
    QFETCH(bool, configBefore);
    QFETCH(bool, activation);
    // The older version has a file with owner-only permissions, the user's own file and a relative
    // link, all of which the undo must leave as they were.
    if (installedBefore) {
        const QString old = skins() + QStringLiteral("/Aurora.VX");
        writeFile(old + QStringLiteral("/clbg.bmp"), "an older picture");
        writeFile(old + QStringLiteral("/mine.txt"), "the user's own");
        QFile::setPermissions(old + QStringLiteral("/clbg.bmp"), QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(QFile::link(QStringLiteral("mine.txt"), old + QStringLiteral("/msgbg.bmp")));
    }
    if (configBefore)
        writeFile(skins() + QStringLiteral("/current.cfg"), "ICQ5\r\n1\r\n");
    const QMap<QString, QByteArray> before = snapshot(m_root);

    install(activation);
    // Without this check, equal snapshots after the undo would prove nothing.
    QVERIFY(snapshot(m_root) != before);
    const engine::UndoResult undone = engine::undoNewestInstallation();

    QCOMPARE(undone.kind, engine::UndoKind::Undone);
    QCOMPARE(undone.outcome(), engine::Outcome::Done);
    QVERIFY2(undone.message.startsWith(QStringLiteral("Установка отменена")), qPrintable(undone.message));
    QCOMPARE(snapshot(m_root), before);
    // A full undo removes its record, so nothing is left to undo.
    QVERIFY(engine::InstallRecord::recordFolders().isEmpty());
}

void UndoRecordTest::undoEnds_data()
{
    QTest::addColumn<QString>("afterInstalling"); // what happens between the installation and the undo
    QTest::addColumn<engine::UndoKind>("kind");
    QTest::addColumn<engine::Outcome>("outcome");
    QTest::newRow("nothing installed") << QStringLiteral("no installation") << engine::UndoKind::NothingToUndo
                                       << engine::Outcome::Refused;
    QTest::newRow("a file edited since") << QStringLiteral("edit") << engine::UndoKind::ChangedSince
                                         << engine::Outcome::Refused;
    QTest::newRow("a file added since") << QStringLiteral("add") << engine::UndoKind::AddedSince
                                        << engine::Outcome::Refused;
    QTest::newRow("the record's manifest altered")
        << QStringLiteral("damage manifest") << engine::UndoKind::RecordDamaged << engine::Outcome::Refused;
    QTest::newRow("a saved copy altered")
        << QStringLiteral("damage saved copy") << engine::UndoKind::RecordDamaged << engine::Outcome::Refused;
}

// Each row changes one thing between the installation and the undo. The snapshot is taken after
// that change, so a refusal must leave the disk exactly as the change left it.
void UndoRecordTest::undoEnds()
{
    QFETCH(QString, afterInstalling);
    QFETCH(engine::UndoKind, kind);
    QFETCH(engine::Outcome, outcome);
    // The picture already exists, so the installation saves a copy of it into the record, giving a
    // saved copy to damage.
    writeFile(skins() + QStringLiteral("/Aurora.VX/clbg.bmp"), "an older picture"); // a saved copy
    if (afterInstalling != QLatin1String("no installation"))
        install(true);
    // With no installation there is no record folder, and value(0) gives an empty string.
    const QString record = engine::InstallRecord::recordFolders().value(0);
    const QString installed = skins() + QStringLiteral("/Aurora.VX");
    if (afterInstalling == QLatin1String("edit"))
        writeFile(installed + QStringLiteral("/clbg.bmp"), "edited since");
    else if (afterInstalling == QLatin1String("add"))
        writeFile(installed + QStringLiteral("/Smilies/Static/new.gif"), "new");
    else if (afterInstalling == QLatin1String("damage manifest"))
        writeFile(record + QStringLiteral("/manifest"),
                  contentsOf(record + QStringLiteral("/manifest")).replace("Aurora", "Aurorb"));
    else if (afterInstalling == QLatin1String("damage saved copy"))
        writeFile(record + QStringLiteral("/saved/") + namesIn(record + QStringLiteral("/saved")).value(0),
                  "not what was saved");
    const QMap<QString, QByteArray> before = snapshot(m_root);

    const engine::UndoResult result = engine::undoNewestInstallation();

    QCOMPARE(result.kind, kind);
    QCOMPARE(result.outcome(), outcome);
    QVERIFY(!result.message.isEmpty());
    if (outcome == engine::Outcome::Refused)
        QCOMPARE(snapshot(m_root), before);
}

// Each entry's written checksum, in Xxh3, must equal the file now on disk. More than ten entries
// means the skin's copied files are all covered, not only the config.
void UndoRecordTest::copiedFilesChecksummedInRecord()
{
    writeFile(skins() + QStringLiteral("/Aurora.VX/clbg.bmp"), "an older picture");
    install(true);

    engine::InstallRecord::Record record;
    QString reason;
    QVERIFY2(engine::InstallRecord::read(engine::InstallRecord::recordFolders().value(0), &record, &reason),
             qPrintable(reason));
    QVERIFY(record.files.size() > 10);
    for (const engine::InstallRecord::FileEntry &entry : record.files)
        QVERIFY2(entry.written == engine::InstallRecord::hashOfFile(entry.path, platform::SumKind::Xxh3),
                 qPrintable(entry.path));
}

void UndoRecordTest::recordOfTheFirstVersionIsUndone_data()
{
    QTest::addColumn<bool>("editedSince");
    QTest::newRow("untouched since") << false;
    QTest::newRow("a file edited since") << true;
}

// A record left by an earlier version of the program (checksums SHA-256, the first version of
// the manifest) is undone as it always was.
void UndoRecordTest::recordOfTheFirstVersionIsUndone()
{
    QFETCH(bool, editedSince);
    writeFile(skins() + QStringLiteral("/Aurora.VX/clbg.bmp"), "an older picture"); // a saved copy
    writeFile(skins() + QStringLiteral("/current.cfg"), "ICQ5\r\n1\r\n");
    const QMap<QString, QByteArray> before = snapshot(m_root);
    install(true);
    const QString folder = engine::InstallRecord::recordFolders().value(0);
    engine::InstallRecord::Record record;
    QString reason;
    QVERIFY2(engine::InstallRecord::read(folder, &record, &reason), qPrintable(reason));
    // The current version writes Xxh3 checksums.
    QCOMPARE(record.sums, platform::SumKind::Xxh3);

    // The same record as the earlier version wrote it.
    record.sums = platform::SumKind::Sha256;
    // Every checksum is made again in SHA-256: the written files, and the saved copy of each entry
    // that was a file before.
    for (engine::InstallRecord::FileEntry &entry : record.files) {
        entry.written = engine::InstallRecord::hashOfFile(entry.path, platform::SumKind::Sha256);
        if (entry.before.kind == engine::InstallRecord::FileState::File)
            entry.before.hash = engine::InstallRecord::hashOfFile(folder + QStringLiteral("/saved/") + entry.saved,
                                                                  platform::SumKind::Sha256);
    }
    const QByteArray manifest = engine::InstallRecord::manifestText(record);
    QVERIFY(manifest.startsWith("Lumeno undo record 1\n"));
    // 64 hex digits are 256 bits, the length of a SHA-256.
    QCOMPARE(manifest.mid(manifest.lastIndexOf("\nend ") + 5).trimmed().size(), 64); // sealed with a SHA-256
    writeFile(folder + QStringLiteral("/manifest"), manifest);
    if (editedSince)
        writeFile(skins() + QStringLiteral("/Aurora.VX/clbg.bmp"), "edited since");
    const QMap<QString, QByteArray> beforeUndo = snapshot(m_root);

    const engine::UndoResult result = engine::undoNewestInstallation();

    QCOMPARE(result.kind, editedSince ? engine::UndoKind::ChangedSince : engine::UndoKind::Undone);
    // When edited, the undo refuses and the disk stays as it was just before the undo.
    QCOMPARE(snapshot(m_root), editedSince ? beforeUndo : before);
}

void UndoRecordTest::cutShortThenRestarted_data()
{
    // The row with -1 copies every planned write.
    QTest::addColumn<int>("copied"); // files in place when the installation stopped; -1: all
    QTest::addColumn<bool>("restarted"); // the program started again before the undo
    QTest::addColumn<engine::UndoKind>("kind");
    QTest::newRow("before the first copy") << 0 << true << engine::UndoKind::Undone;
    QTest::newRow("midway") << 7 << true << engine::UndoKind::Undone;
    QTest::newRow("after the last copy") << -1 << true << engine::UndoKind::Undone;
    // Without the start's completion the record vouches for no file copied: nothing is touched.
    QTest::newRow("midway, not restarted") << 7 << false << engine::UndoKind::ChangedSince;
}

// clearUnfinishedWork stands for the program's next start completing. Only then does the record
// vouch for files copied in a stopped installation.
void UndoRecordTest::cutShortThenRestarted()
{
    QFETCH(int, copied);
    QFETCH(bool, restarted);
    QFETCH(engine::UndoKind, kind);
    writeFile(skins() + QStringLiteral("/Aurora.VX/clbg.bmp"), "an older picture");
    writeFile(skins() + QStringLiteral("/current.cfg"), "ICQ5\r\n1\r\n");
    const QMap<QString, QByteArray> before = snapshot(m_root);
    const engine::InstallPlan plan = engine::planInstallation(m_root, Skin, engine::currentSkinRecordFor(Skin));
    // -1 becomes the whole plan, so the installation stopped after its last copy.
    QVERIFY(!installCutShort(plan, copied < 0 ? plan.writes.size() : copied).isEmpty());
    const QMap<QString, QByteArray> cutShort = snapshot(m_root);

    if (restarted)
        engine::clearUnfinishedWork(m_root);
    const engine::UndoResult result = engine::undoNewestInstallation();

    QCOMPARE(result.kind, kind);
    // A refused undo must leave the cut-short state untouched.
    QCOMPARE(snapshot(m_root), kind == engine::UndoKind::Undone ? before : cutShort);
}

// One installed file is made impossible to remove. The undo must then stop as Incomplete, name
// that file and keep its record.
void UndoRecordTest::fileThatCannotGoBackLeavesUndoIncomplete()
{
    install(false);
    const QString stuck = skins() + QStringLiteral("/Aurora.VX/Smilies/Static/")
        + namesIn(skins() + QStringLiteral("/Aurora.VX/Smilies/Static"), QDir::Files).value(0);
    // Neither the folder permission nor the immutable flag took hold, so the test cannot run here.
    if (!makeUnremovable(stuck))
        QSKIP("this file system cannot keep a file from being removed");

    const engine::UndoResult result = engine::undoNewestInstallation();
    // Made removable straight after the undo, before any check can end the test, so cleanup and
    // the second undo can remove it.
    makeRemovable(stuck);

    QCOMPARE(result.kind, engine::UndoKind::Incomplete);
    QCOMPARE(result.outcome(), engine::Outcome::DoneWithRemarks);
    QVERIFY2(result.message.contains(stuck), qPrintable(result.message));
    QCOMPARE(engine::InstallRecord::recordFolders().size(), 1); // kept for another try
    // With the file removable again, the kept record finishes the undo.
    QCOMPARE(engine::undoNewestInstallation().kind, engine::UndoKind::Undone);
}

QTEST_GUILESS_MAIN(UndoRecordTest)
#include "tst_undorecord.moc"
