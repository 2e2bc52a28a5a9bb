// The undo of an addition without a window: adding from an archive or a folder, with a replace
// or both kept, then undoing, gives back QIP's folder and the Trash byte for byte; a change to
// the added package, or to the replaced one in the Trash, or its name taken again, refuses the
// undo and changes nothing; a replace that fails keeps the old package; an addition cut short by
// a crash is forgotten at the next start, or kept when its package was in place.

#include "engine/History.h"
#include "engine/InstallRecordStore.h"
#include "engine/Installation.h"
#include "engine/InstalledSkinActions.h"
#include "engine/SkinAddition.h"
#include "engine/StepRecord.h"
#include "engine/UnfinishedWork.h"
#include "platform/PutInPlace.h"
#include "platform/Trash.h"
#include "tests/support/ArchiveFixtures.h"
#include "tests/support/FileChecks.h"
#include "tests/support/FileEnvironment.h"
#include "tests/support/NtfsMount.h"

#include <QTest>
#include <memory>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

using namespace archiveFixtures;

Q_DECLARE_METATYPE(engine::NameClashChoice)
Q_DECLARE_METATYPE(engine::UndoKind)

namespace {

// A rename that fails putting a staged package in place; with `refuseFlags`, one of a file
// system without the rename flags (a Windows partition) too.
bool refuseFlags = false;
int failingPackageIn(int fromFolder, const char *from, int toFolder, const char *to, unsigned flags)
{
    if (refuseFlags && flags != 0) {
        errno = EINVAL;
        return -1;
    }
    if (QByteArray(from).contains("/.lumeno-staging-")) {
        errno = EIO;
        return -1;
    }
    return ::renameat2(fromFolder, from, toFolder, to, flags);
}

} // namespace

class AdditionUndoTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void additionUndoneByteForByte_data();
    void additionUndoneByteForByte();
    void threeStepsUndoneInARow();
    void changeInBetweenRefuses_data();
    void changeInBetweenRefuses();
    void failedReplaceKeepsOldPackage_data();
    void failedReplaceKeepsOldPackage();
    void replaceWithoutTrashGoesOnUnrecorded();
    void cutShortAtStart_data();
    void cutShortAtStart();
    void replaceOnWindowsPartitionUndone();

private:
    QString staging() const { return m_root + Staging; }
    QString trash() const { return m_env->dataHome() + QStringLiteral("/Trash"); }
    QString source(const QString &kind, const QByteArray &top) const;
    void verifyTrashEmpty() const;

    std::unique_ptr<FileEnvironment> m_env;
    QString m_root;
};

void AdditionUndoTest::init()
{
    m_env = std::make_unique<FileEnvironment>();
    m_root = m_env->copyDemoQip();
    writeFile(staging() + QStringLiteral("/Blue.VX/a.bmp"), "old");
    writeFile(staging() + QStringLiteral("/Blue.VX/Sub/b.bmp"), "old b");
    QFile::setPermissions(staging() + QStringLiteral("/Blue.VX/Sub/b.bmp"), QFile::ReadOwner);
}

void AdditionUndoTest::cleanup()
{
    platform::setRenameForTesting(nullptr);
    refuseFlags = false;
    m_env.reset();
}

// An archive ("zip") or a package folder ("folder") whose package is `top`.
QString AdditionUndoTest::source(const QString &kind, const QByteArray &top) const
{
    const QString downloads = m_env->root() + QStringLiteral("/downloads/");
    if (kind == QStringLiteral("folder")) {
        writeFile(downloads + QString::fromUtf8(top) + QStringLiteral("/a.bmp"), "new");
        writeFile(downloads + QString::fromUtf8(top) + QStringLiteral("/Extras/readme.txt"), "extra");
        return downloads + QString::fromUtf8(top);
    }
    const QString path = downloads + QStringLiteral("new.zip");
    QDir().mkpath(downloads);
    if (!writeArchive(path, {"zip", "none", nullptr, {file(top + "/a.bmp", "new"), file(top + "/Extras/readme.txt")}}))
        qFatal("cannot write the archive");
    return path;
}

void AdditionUndoTest::verifyTrashEmpty() const
{
    QCOMPARE(namesIn(trash() + QStringLiteral("/files")), QStringList());
    QCOMPARE(namesIn(trash() + QStringLiteral("/info")), QStringList());
}

void AdditionUndoTest::additionUndoneByteForByte_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("top");
    QTest::addColumn<engine::NameClashChoice>("choice");
    QTest::addColumn<QString>("added");

    const auto Refuse = engine::NameClashChoice::Refuse;
    const auto Replace = engine::NameClashChoice::Replace;
    const auto KeepBoth = engine::NameClashChoice::KeepBoth;
    QTest::newRow("archive") << u"zip"_qs << QByteArray("Red") << Refuse << u"Red.VX"_qs;
    QTest::newRow("folder") << u"folder"_qs << QByteArray("Red.VX") << Refuse << u"Red.VX"_qs;
    QTest::newRow("archive replacing") << u"zip"_qs << QByteArray("blue.vx") << Replace << u"Blue.VX"_qs;
    QTest::newRow("folder replacing") << u"folder"_qs << QByteArray("Blue") << Replace << u"Blue.VX"_qs;
    QTest::newRow("archive, both kept") << u"zip"_qs << QByteArray("Blue") << KeepBoth << u"Blue (2).VX"_qs;
    QTest::newRow("folder, both kept") << u"folder"_qs << QByteArray("blue.vx") << KeepBoth << u"blue (2).vx"_qs;
}

void AdditionUndoTest::additionUndoneByteForByte()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, top);
    QFETCH(engine::NameClashChoice, choice);
    QFETCH(QString, added);
    const QString from = source(kind, top);
    const auto before = snapshot(m_root);

    QCOMPARE(engine::addSkinPackage(m_root, from, choice).name, added);
    QCOMPARE(contentsOf(staging() + QLatin1Char('/') + added + QStringLiteral("/a.bmp")), QByteArray("new"));
    QCOMPARE(engine::undoCaption(engine::newestStep()), QStringLiteral("Отменить добавление «%1»").arg(added));
    const bool replacing = choice == engine::NameClashChoice::Replace;
    // A replaced package lies in the Trash, with its .trashinfo, until the undo.
    QCOMPARE(namesIn(trash() + QStringLiteral("/files")), replacing ? QStringList{added} : QStringList());
    QCOMPARE(namesIn(trash() + QStringLiteral("/info")),
             replacing ? QStringList{added + QStringLiteral(".trashinfo")} : QStringList());

    const engine::UndoResult undone = engine::undoNewestStep();
    QVERIFY2(undone.kind == engine::UndoKind::Undone, qPrintable(undone.message));
    QVERIFY2(undone.message.startsWith(QStringLiteral("Добавление скина «%1» отменено").arg(added)),
             qPrintable(undone.message));
    QCOMPARE(snapshot(m_root), before);
    verifyTrashEmpty();
    QVERIFY(engine::InstallRecord::recordFolders().isEmpty());
    QCOMPARE(engine::undoCaption(engine::newestStep()), QStringLiteral("Отменить последнее действие"));
}

void AdditionUndoTest::threeStepsUndoneInARow()
{
    writeFile(m_root + QStringLiteral("/Skins/current.cfg"), "ICQ5\r\n1\r\n");
    const auto before = snapshot(m_root);
    engine::addSkinPackage(m_root, source(u"zip"_qs, "Red"), engine::NameClashChoice::Refuse);
    engine::installSkin({m_root, u"Red.VX"_qs, std::nullopt});
    engine::removeInstalledSkin(m_root, u"Red.VX"_qs);

    const QStringList captions{u"Отменить удаление «Red.VX»"_qs, u"Отменить установку «Red.VX»"_qs,
                               u"Отменить добавление «Red.VX»"_qs};
    for (const QString &caption : captions) {
        QCOMPARE(engine::undoCaption(engine::newestStep()), caption);
        const engine::UndoResult undone = engine::undoNewestStep();
        QVERIFY2(undone.kind == engine::UndoKind::Undone, qPrintable(undone.message));
    }
    QCOMPARE(snapshot(m_root), before);
    verifyTrashEmpty();
    QCOMPARE(engine::undoNewestStep().kind, engine::UndoKind::NothingToUndo);
}

void AdditionUndoTest::changeInBetweenRefuses_data()
{
    QTest::addColumn<bool>("replace"); // Blue.VX replaced, else Red.VX added
    QTest::addColumn<QString>("changed"); // in the staging folder, or "TRASH/…" in the Trash
    QTest::addColumn<bool>("removed"); // the entry removed, else written
    QTest::addColumn<engine::UndoKind>("kind");
    QTest::addColumn<QString>("named"); // in the message, as `changed`

    const auto Changed = engine::UndoKind::ChangedSince;
    QTest::newRow("file added") << false << u"Red.VX/new.bmp"_qs << false << Changed << u"Red.VX/new.bmp"_qs;
    QTest::newRow("file changed") << false << u"Red.VX/a.bmp"_qs << false << Changed << u"Red.VX/a.bmp"_qs;
    QTest::newRow("file removed") << false << u"Red.VX/Extras/readme.txt"_qs << true << Changed
                                  << u"Red.VX/Extras/readme.txt"_qs;
    QTest::newRow("package gone") << false << u"Red.VX"_qs << true << Changed << u"Red.VX"_qs;
    QTest::newRow("new package changed") << true << u"Blue.VX/a.bmp"_qs << false << Changed << u"Blue.VX/a.bmp"_qs;
    QTest::newRow("old package changed in the Trash")
        << true << u"TRASH/Blue.VX/Sub/added.bmp"_qs << false << Changed << u"TRASH/Blue.VX"_qs;
    QTest::newRow("old package gone from the Trash")
        << true << u"TRASH/Blue.VX"_qs << true << Changed << u"TRASH/Blue.VX"_qs;
    QTest::newRow("old package's name taken")
        << true << u"BLUE.vx/a.bmp"_qs << false << engine::UndoKind::PathTaken << u"BLUE.vx"_qs;
}

void AdditionUndoTest::changeInBetweenRefuses()
{
    QFETCH(bool, replace);
    QFETCH(QString, changed);
    QFETCH(bool, removed);
    QFETCH(engine::UndoKind, kind);
    QFETCH(QString, named);
    engine::addSkinPackage(m_root, source(u"zip"_qs, replace ? "Blue" : "Red"),
                           replace ? engine::NameClashChoice::Replace : engine::NameClashChoice::Refuse);
    const auto where = [&](const QString &path) {
        return path.startsWith(u"TRASH/"_qs) ? trash() + u"/files/"_qs + path.mid(6) : staging() + u"/"_qs + path;
    };
    if (removed)
        QVERIFY(QFileInfo(where(changed)).isDir() ? QDir(where(changed)).removeRecursively()
                                                  : QFile::remove(where(changed)));
    else
        writeFile(where(changed), "the user's later work, bigger than before");
    const auto root = snapshot(m_root);
    const auto trashed = snapshot(trash());
    const QStringList records = engine::InstallRecord::recordFolders();

    const engine::UndoResult result = engine::undoNewestStep();
    QCOMPARE(result.kind, kind);
    QCOMPARE(result.outcome(), engine::Outcome::Refused);
    QVERIFY2(result.message.contains(u"Ничего не изменено"_qs), qPrintable(result.message));
    QVERIFY2(result.message.contains(where(named)), qPrintable(result.message));
    QCOMPARE(snapshot(m_root), root);
    QCOMPARE(snapshot(trash()), trashed);
    QCOMPARE(engine::InstallRecord::recordFolders(), records);
}

void AdditionUndoTest::failedReplaceKeepsOldPackage_data()
{
    QTest::addColumn<bool>("flagsRefused");
    QTest::newRow("exchange and no-replace flags") << false;
    QTest::newRow("a file system without the flags") << true;
}

// The new package cannot be put in place: the old one comes back from the Trash, nothing is
// recorded, nothing is left in the Trash or hidden in the staging folder.
void AdditionUndoTest::failedReplaceKeepsOldPackage()
{
    QFETCH(bool, flagsRefused);
    const QString from = source(u"zip"_qs, "Blue");
    const auto before = snapshot(m_root);
    refuseFlags = flagsRefused;
    platform::setRenameForTesting(failingPackageIn);

    const QString message = errorOf([&] { engine::addSkinPackage(m_root, from, engine::NameClashChoice::Replace); });
    QVERIFY2(message.startsWith(u"Не удалось заменить скин «Blue.VX»: "_qs), qPrintable(message));
    QCOMPARE(snapshot(m_root), before);
    verifyTrashEmpty();
    QVERIFY(engine::InstallRecord::recordFolders().isEmpty());
}

// Where the Trash cannot be made, the old package is replaced as it always was: the addition goes
// on and only cannot be undone.
void AdditionUndoTest::replaceWithoutTrashGoesOnUnrecorded()
{
    writeFile(trash(), "a file where the Trash should be");
    QCOMPARE(engine::addSkinPackage(m_root, source(u"zip"_qs, "Blue"), engine::NameClashChoice::Replace).name,
             u"Blue.VX"_qs);
    QCOMPARE(namesIn(staging() + u"/Blue.VX"_qs), (QStringList{u"Extras"_qs, u"a.bmp"_qs}));
    QCOMPARE(contentsOf(staging() + u"/Blue.VX/a.bmp"_qs), QByteArray("new"));
    QVERIFY(engine::InstallRecord::recordFolders().isEmpty());
    QCOMPARE(namesIn(staging(), QDir::AllEntries | QDir::Hidden).filter(u".lumeno"_qs), QStringList());
}

void AdditionUndoTest::cutShortAtStart_data()
{
    QTest::addColumn<bool>("replace");
    QTest::addColumn<int>("stepsDone"); // 0: only recorded; 1: (the old package in the Trash); 2: all in place
    QTest::addColumn<bool>("kept"); // the record kept for the undo

    QTest::newRow("recorded, package not in place") << false << 0 << false;
    QTest::newRow("package in place") << false << 2 << true;
    QTest::newRow("replace recorded, old package not moved") << true << 0 << false;
    QTest::newRow("old package in the Trash, new not in place") << true << 1 << false;
    QTest::newRow("replace with the new package in place") << true << 2 << true;
}

// The state a crash leaves: the record (with the new package's fingerprint, taken before it
// moves, so none is missing however late the crash) and the changes up to `stepsDone`, the
// staged package still hidden in the staging folder when it was not put in place.
void AdditionUndoTest::cutShortAtStart()
{
    QFETCH(bool, replace);
    QFETCH(int, stepsDone);
    QFETCH(bool, kept);
    const auto beforeAll = snapshot(m_root);
    engine::installSkin({m_root, u"Aurora.VX"_qs, std::nullopt}); // an older step, undone afterwards
    const auto beforeAddition = snapshot(m_root);

    const QString staged = staging() + u"/.lumeno-staging-crash"_qs;
    writeFile(staged + u"/a.bmp"_qs, "new");
    engine::StepRecord::Record record;
    record.kind = engine::StepRecord::Kind::Addition;
    record.skin = replace ? u"Blue.VX"_qs : u"Red.VX"_qs;
    record.root = m_root;
    record.time = QDateTime::currentDateTimeUtc();
    record.path = staging() + u"/"_qs + record.skin;
    const QStringList listing = engine::StepRecord::treeListing(staged);
    record.tree = engine::StepRecord::fingerprintOf(listing);
    platform::TrashedEntry trashed;
    if (replace) {
        QCOMPARE(platform::reserveInTrash(record.path, &trashed), 0);
        record.trashed = trashed.trashedPath;
        record.trashInfo = trashed.infoPath;
        record.replacedTree = engine::StepRecord::treeFingerprint(record.path);
    }
    QCOMPARE(engine::StepRecord::write(record, listing.join(u'\n').toUtf8(), nullptr), 0);
    if (replace && stepsDone >= 1)
        QCOMPARE(platform::putInTrash(record.path, trashed), 0);
    if (stepsDone == 2)
        QCOMPARE(platform::putInPlace(staged, record.path), 0);

    engine::clearUnfinishedWork(m_root);

    QCOMPARE(engine::InstallRecord::recordFolders().size(), kept ? 2 : 1);
    if (!kept) {
        QCOMPARE(snapshot(m_root), beforeAddition);
        verifyTrashEmpty();
    } else {
        QCOMPARE(contentsOf(record.path + u"/a.bmp"_qs), QByteArray("new"));
        QCOMPARE(engine::undoCaption(engine::newestStep()), u"Отменить добавление «%1»"_qs.arg(record.skin));
    }
    for (int step = kept ? 2 : 1; step > 0; --step) {
        const engine::UndoResult undone = engine::undoNewestStep();
        QVERIFY2(undone.kind == engine::UndoKind::Undone, qPrintable(undone.message));
    }
    QCOMPARE(snapshot(m_root), beforeAll);
    verifyTrashEmpty();
}

// ntfs-3g exchanges no names: the replaced package goes to the partition's own trash and back.
void AdditionUndoTest::replaceOnWindowsPartitionUndone()
{
    QTemporaryDir scratch;
    NtfsMount mount(scratch.path());
    if (!mount.mounted())
        QSKIP(qPrintable(u"no Windows partition to add a skin on: "_qs + mount.reason()));
    const QString root = mount.path() + u"/QIP"_qs;
    copyDemoQipTo(root);
    writeFile(root + Staging + u"/Blue.VX/a.bmp"_qs, "old");
    const auto before = snapshot(root);

    QCOMPARE(engine::addSkinPackage(root, source(u"folder"_qs, "Blue.VX"), engine::NameClashChoice::Replace).name,
             u"Blue.VX"_qs);
    QCOMPARE(contentsOf(root + Staging + u"/Blue.VX/a.bmp"_qs), QByteArray("new"));
    const QString topTrash = mount.path() + u"/.Trash-"_qs + QString::number(::getuid());
    QCOMPARE(contentsOf(topTrash + u"/files/Blue.VX/a.bmp"_qs), QByteArray("old"));

    const engine::UndoResult undone = engine::undoNewestStep();
    QVERIFY2(undone.kind == engine::UndoKind::Undone, qPrintable(undone.message));
    QCOMPARE(snapshot(root), before);
    QCOMPARE(namesIn(topTrash + u"/files"_qs), QStringList());
    QCOMPARE(namesIn(topTrash + u"/info"_qs), QStringList());
}

QTEST_GUILESS_MAIN(AdditionUndoTest)
#include "tst_additionundo.moc"
