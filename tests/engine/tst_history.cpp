// The undo history without a window: a removal to the Trash and a switch of the current skin,
// each undone, give back QIP's folder byte for byte; steps of the three kinds undone in a row
// give back the folder before the first; a change in between that the undo would touch refuses
// it and changes nothing (a removed skin comes back whole, with what was changed in it in the
// Trash; refused when that folder is gone or another stands in its place); a step cut short before it took place is
// forgotten at the next start; on another file system the skin goes to that file system's own trash and back.

#include "engine/History.h"
#include "engine/InstallRecordStore.h"
#include "engine/Installation.h"
#include "engine/InstalledSkinActions.h"
#include "engine/StepRecord.h"
#include "engine/UnfinishedWork.h"
#include "platform/Checksum.h"
#include "platform/Trash.h"
#include "tests/support/FileChecks.h"
#include "tests/support/FileEnvironment.h"
#include "tests/support/NtfsMount.h"

#include <QTest>
#include <memory>

#include <unistd.h>

Q_DECLARE_METATYPE(engine::UndoKind)

namespace {

const QString Package = QStringLiteral("Aurora.VX");

} // namespace

class HistoryTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { m_env.reset(); }

    void stepUndoneByteForByte_data();
    void stepUndoneByteForByte();
    void threeStepsUndoneInARow();
    void changeInBetweenRefuses_data();
    void changeInBetweenRefuses();
    void editsInTheTrashComeBack();
    void olderRemovalRecordUndone_data();
    void olderRemovalRecordUndone();
    void damagedStepRecordSetAside();
    void stepCutShortForgottenAtStart_data();
    void stepCutShortForgottenAtStart();
    void otherFileSystemHasItsOwnTrash();

private:
    QString skins() const { return m_root + QStringLiteral("/Skins"); }
    QString trash() const { return m_env->dataHome() + QStringLiteral("/Trash"); }

    std::unique_ptr<FileEnvironment> m_env;
    QString m_root;
};

void HistoryTest::init()
{
    m_env = std::make_unique<FileEnvironment>();
    m_root = m_env->copyDemoQip();
    writeFile(skins() + QStringLiteral("/Blue/clbg.bmp"), "12345");
    writeFile(skins() + QStringLiteral("/Blue/Sub/a.bmp"), "123");
    QFile::setPermissions(skins() + QStringLiteral("/Blue/Sub/a.bmp"), QFile::ReadOwner);
}

void HistoryTest::stepUndoneByteForByte_data()
{
    QTest::addColumn<QByteArray>("config"); // empty: no current.cfg
    QTest::addColumn<bool>("removal"); // else a switch to Blue

    QTest::newRow("removal") << QByteArray("ICQ5\r\n1\r\n") << true;
    QTest::newRow("switch over current.cfg") << QByteArray("ICQ5\r\n1\r\nkept line\r\n") << false;
    QTest::newRow("switch without current.cfg") << QByteArray() << false;
}

void HistoryTest::stepUndoneByteForByte()
{
    QFETCH(QByteArray, config);
    QFETCH(bool, removal);
    if (!config.isEmpty()) {
        writeFile(skins() + QStringLiteral("/current.cfg"), config);
        QFile::setPermissions(skins() + QStringLiteral("/current.cfg"), QFile::ReadOwner | QFile::WriteOwner);
    }
    const auto before = snapshot(m_root);
    if (removal)
        engine::removeInstalledSkin(m_root, QStringLiteral("Blue"));
    else
        engine::makeCurrentSkin(m_root, QStringLiteral("Blue"));
    QVERIFY(snapshot(m_root) != before);

    const engine::UndoResult undone = engine::undoNewestStep();
    QVERIFY2(undone.kind == engine::UndoKind::Undone, qPrintable(undone.message));
    QCOMPARE(snapshot(m_root), before);
    QCOMPARE(namesIn(trash() + QStringLiteral("/files")), QStringList());
    QCOMPARE(namesIn(trash() + QStringLiteral("/info")), QStringList());
    QVERIFY(engine::InstallRecord::recordFolders().isEmpty());
    QCOMPARE(engine::undoCaption(engine::newestStep()), QStringLiteral("Отменить последнее действие"));
}

void HistoryTest::threeStepsUndoneInARow()
{
    writeFile(skins() + QStringLiteral("/current.cfg"), "ICQ5\r\n1\r\n");
    const auto before = snapshot(m_root);
    engine::installSkin({m_root, Package, engine::currentSkinRecordFor(Package)});
    engine::makeCurrentSkin(m_root, QStringLiteral("Blue"));
    engine::removeInstalledSkin(m_root, Package);

    const QStringList captions{QStringLiteral("Отменить удаление «Aurora.VX»"),
                               QStringLiteral("Отменить выбор текущего скина «Blue»"),
                               QStringLiteral("Отменить установку «Aurora.VX»")};
    for (const QString &caption : captions) {
        QCOMPARE(engine::undoCaption(engine::newestStep()), caption);
        const engine::UndoResult undone = engine::undoNewestStep();
        QVERIFY2(undone.kind == engine::UndoKind::Undone, qPrintable(undone.message));
    }
    QCOMPARE(snapshot(m_root), before);
    QCOMPARE(engine::undoNewestStep().kind, engine::UndoKind::NothingToUndo);
}

void HistoryTest::stepCutShortForgottenAtStart_data()
{
    QTest::addColumn<bool>("removal"); // else a switch to Blue
    QTest::addColumn<bool>("tookPlace"); // the step's change made before the crash
    QTest::newRow("removal recorded, folder not moved") << true << false;
    QTest::newRow("switch recorded, current.cfg not written") << false << false;
    QTest::newRow("removal that took place") << true << true;
    QTest::newRow("switch that took place") << false << true;
}

// The state a crash leaves between a step's record and its change: the record written (for a
// removal, with its place in the Trash taken), then, when `tookPlace`, the change made.
void HistoryTest::stepCutShortForgottenAtStart()
{
    QFETCH(bool, removal);
    QFETCH(bool, tookPlace);
    const QString config = skins() + QStringLiteral("/current.cfg");
    writeFile(config, "ICQ5\r\n1\r\n");
    const auto beforeAll = snapshot(m_root);
    engine::installSkin({m_root, Package, std::nullopt}); // an older step, to be undone afterwards

    engine::StepRecord::Record record;
    record.skin = QStringLiteral("Blue");
    record.root = m_root;
    record.time = QDateTime::currentDateTimeUtc();
    platform::TrashedEntry trashed;
    QByteArray before;
    const QByteArray after = "Blue\r\n1\r\n";
    if (removal) {
        record.kind = engine::StepRecord::Kind::Removal;
        record.path = skins() + QStringLiteral("/Blue");
        QCOMPARE(platform::readEntryIdentity(record.path, &record.identity), 0);
        QCOMPARE(platform::reserveInTrash(record.path, &trashed), 0);
        record.trashed = trashed.trashedPath;
        record.trashInfo = trashed.infoPath;
    } else {
        record.kind = engine::StepRecord::Kind::Switch;
        record.config = config;
        record.existed = true;
        record.mode = 0644;
        before = contentsOf(config);
        record.before = platform::Sha256::hash(before);
        record.after = platform::Sha256::hash(after);
    }
    QString folder;
    QCOMPARE(engine::StepRecord::write(record, before, &folder), 0);
    if (tookPlace && removal)
        QCOMPARE(platform::putInTrash(record.path, trashed), 0);
    else if (tookPlace)
        writeFile(config, after);
    const auto cutShort = snapshot(m_root);

    engine::clearUnfinishedWork(m_root);

    QCOMPARE(snapshot(m_root), cutShort);
    QCOMPARE(engine::InstallRecord::recordFolders().size(), tookPlace ? 2 : 1);
    if (removal)
        QCOMPARE(QFileInfo::exists(trashed.infoPath), tookPlace);
    for (int step = tookPlace ? 2 : 1; step > 0; --step)
        QCOMPARE(engine::undoNewestStep().kind, engine::UndoKind::Undone);
    QCOMPARE(snapshot(m_root), beforeAll);
}

void HistoryTest::changeInBetweenRefuses_data()
{
    QTest::addColumn<bool>("removal");
    QTest::addColumn<QString>("changed"); // relative to the QIP root, or "TRASH/…" in the Trash
    QTest::addColumn<bool>("trashEmptied"); // the skin's folder in the Trash deleted first
    QTest::addColumn<engine::UndoKind>("kind");

    QTest::newRow("removed skin's place taken")
        << true << QStringLiteral("Skins/Blue/new.bmp") << false << engine::UndoKind::PathTaken;
    QTest::newRow("Trash emptied") << true << QString() << true << engine::UndoKind::ChangedSince;
    QTest::newRow("Trash emptied, a new folder of that name there")
        << true << QStringLiteral("TRASH/Blue/clbg.bmp") << true << engine::UndoKind::ChangedSince;
    QTest::newRow("current.cfg edited") << false << QStringLiteral("Skins/current.cfg") << false
                                        << engine::UndoKind::ChangedSince;
}

void HistoryTest::changeInBetweenRefuses()
{
    QFETCH(bool, removal);
    QFETCH(QString, changed);
    QFETCH(bool, trashEmptied);
    QFETCH(engine::UndoKind, kind);
    writeFile(skins() + QStringLiteral("/current.cfg"), "ICQ5\r\n1\r\n");
    if (removal)
        engine::removeInstalledSkin(m_root, QStringLiteral("Blue"));
    else
        engine::makeCurrentSkin(m_root, QStringLiteral("Blue"));
    const QString inTrash = trash() + QStringLiteral("/files/Blue");
    if (trashEmptied)
        QVERIFY(QDir(inTrash).removeRecursively());
    const QString path = changed.startsWith(QStringLiteral("TRASH/"))
        ? trash() + QStringLiteral("/files/") + changed.mid(6)
        : m_root + QLatin1Char('/') + changed;
    if (!changed.isEmpty())
        writeFile(path, "the user's later work, bigger than before");
    const auto root = snapshot(m_root);
    const auto trashed = snapshot(trash());
    const QStringList records = engine::InstallRecord::recordFolders();

    const engine::UndoResult result = engine::undoNewestStep();
    QCOMPARE(result.kind, kind);
    QCOMPARE(result.outcome(), engine::Outcome::Refused);
    QVERIFY2(result.message.contains(QStringLiteral("Ничего не изменено")), qPrintable(result.message));
    // It names what changed: the skin's place, its folder in the Trash, or current.cfg.
    const QString named = removal && kind == engine::UndoKind::ChangedSince
        ? inTrash
        : QFileInfo(path).absolutePath() + (removal ? QString() : QStringLiteral("/current.cfg"));
    QVERIFY2(result.message.contains(named), qPrintable(result.message));
    QCOMPARE(snapshot(m_root), root);
    QCOMPARE(snapshot(trash()), trashed);
    QCOMPARE(engine::InstallRecord::recordFolders(), records);
}

// The undo moves the folder back whole, so what the user changed in it in the Trash is kept.
void HistoryTest::editsInTheTrashComeBack()
{
    writeFile(skins() + QStringLiteral("/current.cfg"), "ICQ5\r\n1\r\n");
    engine::removeInstalledSkin(m_root, QStringLiteral("Blue"));
    const QString inTrash = trash() + QStringLiteral("/files/Blue");
    writeFile(inTrash + QStringLiteral("/clbg.bmp"), "edited in the Trash");
    writeFile(inTrash + QStringLiteral("/Sub/added.bmp"), "added in the Trash");
    const auto edited = snapshot(inTrash);

    const engine::UndoResult undone = engine::undoNewestStep();
    QVERIFY2(undone.kind == engine::UndoKind::Undone, qPrintable(undone.message));
    QCOMPARE(snapshot(skins() + QStringLiteral("/Blue")), edited);
    QVERIFY(!QFileInfo::exists(inTrash));
}

void HistoryTest::olderRemovalRecordUndone_data()
{
    QTest::addColumn<bool>("changedInTrash");
    QTest::addColumn<engine::UndoKind>("kind");
    QTest::newRow("as it was") << false << engine::UndoKind::Undone;
    QTest::newRow("file changed in the Trash") << true << engine::UndoKind::ChangedSince;
}

// A removal recorded by an older version holds the tree's fingerprint, not the folder's
// identity: it is undone when the tree is as it was, as that version promised.
void HistoryTest::olderRemovalRecordUndone()
{
    QFETCH(bool, changedInTrash);
    QFETCH(engine::UndoKind, kind);
    const auto before = snapshot(m_root);
    engine::StepRecord::Record record;
    record.kind = engine::StepRecord::Kind::Removal;
    record.skin = QStringLiteral("Blue");
    record.root = m_root;
    record.time = QDateTime::currentDateTimeUtc();
    record.path = skins() + QStringLiteral("/Blue");
    record.tree = engine::StepRecord::treeFingerprint(record.path);
    platform::TrashedEntry trashed;
    QCOMPARE(platform::reserveInTrash(record.path, &trashed), 0);
    record.trashed = trashed.trashedPath;
    record.trashInfo = trashed.infoPath;
    QString folder;
    QCOMPARE(engine::StepRecord::write(record, {}, &folder), 0);
    QVERIFY(!contentsOf(folder + QStringLiteral("/manifest")).contains("\nidentity "));
    QCOMPARE(platform::putInTrash(record.path, trashed), 0);
    if (changedInTrash)
        writeFile(trashed.trashedPath + QStringLiteral("/clbg.bmp"), "54321");

    QCOMPARE(engine::undoNewestStep().kind, kind);
    QCOMPARE(snapshot(m_root) == before, !changedInTrash);
    QCOMPARE(QFileInfo::exists(trashed.trashedPath), changedInTrash);
}

void HistoryTest::damagedStepRecordSetAside()
{
    engine::installSkin({m_root, Package, std::nullopt});
    engine::makeCurrentSkin(m_root, QStringLiteral("Blue"));
    const QString newest = engine::InstallRecord::recordFolders().last();
    QByteArray manifest = contentsOf(newest + QStringLiteral("/manifest"));
    manifest.replace("Blue", "Gray");
    writeFile(newest + QStringLiteral("/manifest"), manifest);
    const auto before = snapshot(m_root);

    QCOMPARE(engine::undoNewestStep().kind, engine::UndoKind::RecordDamaged);
    QCOMPARE(snapshot(m_root), before);
    // Out of the way: the installation before it is next.
    QCOMPARE(engine::undoCaption(engine::newestStep()), QStringLiteral("Отменить установку «Aurora.VX»"));
}

void HistoryTest::otherFileSystemHasItsOwnTrash()
{
    QTemporaryDir scratch;
    NtfsMount mount(scratch.path());
    if (!mount.mounted())
        QSKIP(qPrintable(QStringLiteral("no second file system to remove a skin on: ") + mount.reason()));
    const QString root = mount.path() + QStringLiteral("/QIP");
    copyDemoQipTo(root);
    writeFile(root + QStringLiteral("/Skins/Blue Sky/clbg.bmp"), "12345");
    const auto before = snapshot(root);

    const QString topTrash = mount.path() + QStringLiteral("/.Trash-") + QString::number(::getuid());
    QCOMPARE(engine::removeInstalledSkin(root, QStringLiteral("Blue Sky")),
             topTrash + QStringLiteral("/files/Blue Sky"));
    QVERIFY(!QFileInfo::exists(trash()));
    // In a partition's own trash the path is relative to the partition's top.
    QCOMPARE(contentsOf(topTrash + QStringLiteral("/info/Blue Sky.trashinfo")).split('\n').value(1),
             QByteArray("Path=QIP/Skins/Blue%20Sky"));

    const engine::UndoResult undone = engine::undoNewestStep();
    QVERIFY2(undone.kind == engine::UndoKind::Undone, qPrintable(undone.message));
    QCOMPARE(snapshot(root), before);
    QCOMPARE(namesIn(topTrash + QStringLiteral("/info")), QStringList());
}

QTEST_GUILESS_MAIN(HistoryTest)
#include "tst_history.moc"
