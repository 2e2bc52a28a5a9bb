// Undoing the last installation: the record written before it, the skin directory put back
// byte for byte, the refusals that protect later changes and damaged records, the ten kept
// records, and the ways the user reaches it (menus, Ctrl+Z).

#include "tests/support/SkinsFixture.h"

#include "app/Forms.h"
#include "engine/InstallRecordStore.h"
#include "platform/FileWrites.h"
#include "platform/Paths.h"
#include "platform/UserStore.h"
#include "settings/SettingsKey.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDirIterator>
#include <QMap>
#include <QMenu>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace skinsFixture;
using Box = ScriptedDialogs::Box;

namespace {

// Checks undoing the latest installation through Form2->UndoLastInstallation. init copies a demo
// QIP tree and start turns on LoadSkinQIP if asked, then starts the program and sets the root.
// install picks a skin and clicks Button2, and undoBox undoes and returns the single box shown.
// Tests compare snapshot maps of the Skins folder and count the folders engine::InstallRecord
// lists. They edit files, damage records or leave crash leftovers to see what undo puts back,
// refuses or clears. These constants are box prefixes matched with startsWith.
const QString UndoDone = QStringLiteral("Установка отменена");
const QString NothingToUndo = QStringLiteral("Отменять нечего");
// Only a prefix, because the rest of a refusal differs with the reason. Tests check those details
// with contains.
const QString CannotUndo = QStringLiteral("Последнюю установку");
// The undo entry, named for the installation it undoes.
QString undoAction(const QString &skin)
{
    // The skin name sits in guillemets, and the menu checks compare the whole label.
    return QStringLiteral("Отменить установку «%1»").arg(skin);
}
const QString CheckAction = QStringLiteral("Проверить скин");

// A file the copy or a whole-file write was filling when the program was killed, as it stays
// where the file system takes no unnamed files; its name is returned.
QString leftTemporary(const QString &folder)
{
    QByteArray name;
    // The folder is passed with a trailing slash, and createTemporary fills name with the path it
    // made. A negative descriptor means nothing was made, and the empty string tells callers so.
    const int fd = platform::detail::createTemporary(AT_FDCWD, QFile::encodeName(folder) + '/', &name);
    if (fd < 0)
        return QString();
    const QByteArray half(3000, 'h');
    // 3000 bytes are written and the descriptor is closed without any rename, so the file keeps
    // its temporary name. A short write also makes the helper return empty.
    const bool written = ::write(fd, half.constData(), size_t(half.size())) == half.size();
    ::close(fd);
    return written ? QFile::decodeName(name) : QString();
}

// Another copy of the program running for the same user, for as long as it lives.
class AnotherCopy
{
public:
    // Opens or creates running.lock in the per-user folder and holds a shared flock on it while
    // the object lives. If the open fails, m_fd stays negative and no lock is held.
    AnotherCopy()
        : m_fd(::open(QFile::encodeName(platform::userStoreFolder() + QStringLiteral("/running.lock")).constData(),
                      O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (m_fd >= 0)
            ::flock(m_fd, LOCK_SH);
    }
    ~AnotherCopy()
    {
        // Closing the descriptor drops the lock, which is why the test keeps the object in a block
        // of its own.
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same descriptor a second time.
    AnotherCopy(const AnotherCopy &) = delete;
    AnotherCopy &operator=(const AnotherCopy &) = delete;

private:
    int m_fd;
};

} // namespace

class UndoTest : public WindowSuite
{
    Q_OBJECT

private slots:
    void init();

    void undoRestoresTheSkinDirectory_data();
    void undoRestoresTheSkinDirectory();
    void laterChangesRefuseUndo_data();
    void laterChangesRefuseUndo();
    void damagedRecordsAreRefused_data();
    void damagedRecordsAreRefused();
    void damagedNewestRecordGivesWayToTheOlder();
    void crashLeftoversGoAtTheNextStart_data();
    void crashLeftoversGoAtTheNextStart();
    void undoRemovesWhatTheCrashedInstallationLeft();
    void newestRecordsKept();
    void installGoesOnWithoutARecord();
    void installationThatChangedNothingKeepsNoRecord_data();
    void installationThatChangedNothingKeepsNoRecord();
    void caseTwinsAndBaseImagesRecordedOnce();
    void withoutQipRootNothingHappens();
    void reachedFromMenusAndShortcut();

private:
    void start(bool activation);
    void install(const QString &skin);
    QString undoBox();
    QString skins() const { return skinsOf(m_root); }
    // The tests treat the last entry as the newest installation's record.
    QStringList records() const { return engine::InstallRecord::recordFolders(); }

    QString m_root;
};

void UndoTest::init()
{
    WindowSuite::init();
    m_env->writeLabelledTextTable();
    m_root = m_env->copyDemoQip();
}

void UndoTest::start(bool activation)
{
    // LoadSkinQIP is set before startProgram, and the rows that set it expect current.cfg to be
    // rewritten. The boxes from setting the root are cleared so each test counts only its own.
    if (activation)
        m_env->setSetting(SettingsValue::LoadSkinQIP);
    startProgram(*m_env);
    setRoot(*m_env, m_root);
    m_env->dialogs().clear();
}

void UndoTest::install(const QString &skin)
{
    pick(skin);
    m_env->dialogs().clear();
    QTest::mouseClick(Form2->Button2, Qt::LeftButton);
    // A successful installation shows exactly four messages, the last reporting success. Clearing
    // before and after leaves later counts at zero.
    QCOMPARE(m_env->dialogs().texts(Box::Message).size(), 4);
    QCOMPARE(m_env->dialogs().texts(Box::Message).last(),
             QStringLiteral("Установка скина ") + skin + QStringLiteral(" прошла УСПЕШНО"));
    m_env->dialogs().clear();
}

// Undoes through the window and returns the one box it showed.
QString UndoTest::undoBox()
{
    m_env->dialogs().clear();
    Form2->UndoLastInstallation();
    const QStringList texts = m_env->dialogs().texts();
    // Any other number of boxes fails through qFail with all the texts joined by " | ". qFail only
    // records the failure, so an empty string is returned and the caller's startsWith check fails
    // as well.
    if (texts.size() != 1) {
        QTest::qFail(qPrintable(QStringLiteral("expected one box, got: ") + texts.join(QStringLiteral(" | "))),
                     __FILE__, __LINE__);
        return {};
    }
    return texts.first();
}

void UndoTest::undoRestoresTheSkinDirectory_data()
{
    QTest::addColumn<bool>("existingSkin"); // the skin folder is there before, with files of its own
    QTest::addColumn<bool>("activation");
    QTest::addColumn<bool>("cfgBefore");

    // Rows cover an existing skin folder, a new one without current.cfg, and activation off.
    QTest::newRow("over an existing skin, activation on") << true << true << true;
    QTest::newRow("new skin, activation on, no current.cfg before") << false << true << false;
    QTest::newRow("new skin, activation off") << false << false << true;
}

void UndoTest::undoRestoresTheSkinDirectory()
{
    QFETCH(bool, existingSkin);
    QFETCH(bool, activation);
    QFETCH(bool, cfgBefore);
    const QString skin = QStringLiteral("Aurora.VX");
    const QString folder = skins() + QLatin1Char('/') + skin;
    if (existingSkin) {
        // In another letter case: the copies write onto this file, as on Windows.
        writeFile(folder + QStringLiteral("/CLBG.BMP"), "older picture");
        ::chmod(QFile::encodeName(folder + QStringLiteral("/CLBG.BMP")).constData(), 0640);
        writeFile(folder + QStringLiteral("/mine.txt"), "the user's own file");
        writeFile(folder + QStringLiteral("/Smilies/Animated/wink.gif"), "older wink");
        writeFile(m_env->root() + QStringLiteral("/elsewhere.bmp"), "outside");
        // menubg.bmp in the skin folder is made a link to elsewhere.bmp, a file outside Skins.
        QVERIFY(QFile::link(m_env->root() + QStringLiteral("/elsewhere.bmp"), folder + QStringLiteral("/menubg.bmp")));
    }
    if (cfgBefore)
        writeFile(skins() + QStringLiteral("/current.cfg"), "Earlier.VX\r\n1\r\n");
    // Taken after all setup and before the program starts, so the undo must bring back exactly
    // this state, including current.cfg's presence or absence.
    const QMap<QString, QByteArray> before = snapshot(skins());
    start(activation);

    install(skin);
    QVERIFY(snapshot(skins()) != before);
    QCOMPARE(records().size(), 1);
    if (existingSkin)
        QCOMPARE(namesIn(folder).filter(QStringLiteral("clbg"), Qt::CaseInsensitive),
                 QStringList{QStringLiteral("CLBG.BMP")});

    const QString text = undoBox();
    QVERIFY2(text.startsWith(UndoDone), qPrintable(text));
    QVERIFY2(text.contains(skin), qPrintable(text));
    QCOMPARE(snapshot(skins()), before);
    // A skin folder that did not exist before is removed entirely, not left empty.
    QCOMPARE(QFileInfo::exists(folder), existingSkin);
    if (existingSkin) // the link was put back, and what it points to never written through
        QCOMPARE(contentsOf(m_env->root() + QStringLiteral("/elsewhere.bmp")), QByteArray("outside"));
    // The used record is deleted, so a second undo finds nothing.
    QCOMPARE(records(), QStringList());
    QVERIFY2(undoBox().startsWith(NothingToUndo), "the record is gone after the undo");
}

void UndoTest::laterChangesRefuseUndo_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("named"); // the path the refusal names, relative to Skins

    // Each change is a verb and a path relative to Skins, split at the first space. "named" is the
    // path the refusal must mention, which for a new folder is the folder itself.
    QTest::newRow("an installed picture edited") << "edit Aurora.VX/clbg.bmp"
                                                 << "Aurora.VX/clbg.bmp";
    QTest::newRow("a smiley edited") << "edit Aurora.VX/Smilies/Static/smile.bmp"
                                     << "Aurora.VX/Smilies/Static/smile.bmp";
    QTest::newRow("current.cfg rewritten") << "edit current.cfg"
                                           << "current.cfg";
    QTest::newRow("a replaced file deleted") << "delete current.cfg"
                                             << "current.cfg";
    QTest::newRow("a file added in the new folder") << "edit Aurora.VX/notes.txt"
                                                    << "Aurora.VX/notes.txt";
    QTest::newRow("a folder added in the new folder") << "mkdir Aurora.VX/More"
                                                      << "Aurora.VX/More";
}

void UndoTest::laterChangesRefuseUndo()
{
    QFETCH(QString, change);
    QFETCH(QString, named);
    // current.cfg exists before the installation, so "delete current.cfg" removes a file the
    // installation replaced.
    writeFile(skins() + QStringLiteral("/current.cfg"), "Earlier.VX\r\n1\r\n");
    start(true);
    install(QStringLiteral("Aurora.VX"));
    const QString path = skins() + QLatin1Char('/') + change.section(QLatin1Char(' '), 1);
    if (change.startsWith(QLatin1String("edit")))
        writeFile(path, "the user's later work");
    else if (change.startsWith(QLatin1String("delete")))
        QVERIFY(QFile::remove(path));
    else
        QVERIFY(QDir().mkpath(path));
    const QMap<QString, QByteArray> afterChange = snapshot(skins());

    const QString text = undoBox();
    QVERIFY2(text.startsWith(CannotUndo), qPrintable(text));
    // The refusal names the changed path and says nothing was changed.
    QVERIFY2(text.contains(skins() + QLatin1Char('/') + named), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Ничего не изменено")), qPrintable(text));
    // Skins must stay exactly as after the change, and the record is kept.
    QCOMPARE(snapshot(skins()), afterChange);
    QCOMPARE(records().size(), 1);
}

void UndoTest::damagedRecordsAreRefused_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("expected"); // the start of the box

    QTest::newRow("manifest cut short") << "truncate" << CannotUndo;
    QTest::newRow("manifest missing") << "no manifest" << CannotUndo;
    QTest::newRow("manifest altered") << "alter" << CannotUndo;
    QTest::newRow("a saved copy missing") << "no saved copy" << CannotUndo;
    QTest::newRow("a saved copy altered") << "saved copy altered" << CannotUndo;
    // An unfinished record does not count as a record, so the box says there is nothing to undo
    // and nothing is set aside.
    QTest::newRow("only an unfinished record") << "unfinished" << NothingToUndo;
}

void UndoTest::damagedRecordsAreRefused()
{
    QFETCH(QString, damage);
    QFETCH(QString, expected);
    writeFile(skins() + QStringLiteral("/current.cfg"), "Earlier.VX\r\n1\r\n");
    start(true);
    install(QStringLiteral("Aurora.VX"));
    QCOMPARE(records().size(), 1);
    const QString record = records().first();
    const QString manifest = record + QStringLiteral("/manifest");
    // The check makes sure the saved copy that the next two rows damage is really there.
    const QString saved = record + QStringLiteral("/saved/0"); // current.cfg comes first
    QVERIFY(QFileInfo::exists(saved));
    if (damage == QLatin1String("truncate")) {
        // Halves the manifest's size.
        QVERIFY(QFile(manifest).resize(QFileInfo(manifest).size() / 2));
    } else if (damage == QLatin1String("no manifest")) {
        QVERIFY(QFile::remove(manifest));
    } else if (damage == QLatin1String("alter")) {
        QByteArray text = contentsOf(manifest);
        // Both names are nine characters, so the altered manifest keeps its size and only its
        // content differs.
        text.replace("skin Aurora.VX", "skin Lagoon.VX");
        writeFile(manifest, text);
    } else if (damage == QLatin1String("no saved copy")) {
        QVERIFY(QFile::remove(saved));
    } else if (damage == QLatin1String("saved copy altered")) {
        writeFile(saved, "not what was there");
    } else {
        // A crash before the record got its name leaves only the hidden folder it was built in.
        QVERIFY(QDir().rename(record, QFileInfo(record).absolutePath() + QStringLiteral("/.new-crashed")));
    }
    const QMap<QString, QByteArray> installed = snapshot(skins());
    // Kept so the set-aside folder can be compared with the record exactly as damaged.
    const QMap<QString, QByteArray> damagedRecord = snapshot(record);

    const QString text = undoBox();
    QVERIFY2(text.startsWith(expected), qPrintable(text));
    QCOMPARE(snapshot(skins()), installed);
    // Only refusals set a record aside. An unfinished record leaves nothing to check beyond Skins
    // being untouched.
    if (expected != CannotUndo)
        return;
    // Set aside whole for the user to look at, out of the way of the next undo.
    const QString aside
        = engine::InstallRecord::storeFolder() + QStringLiteral("/damaged/") + QFileInfo(record).fileName();
    QVERIFY2(text.contains(QStringLiteral("повреждена")), qPrintable(text));
    QVERIFY2(text.contains(aside), qPrintable(text));
    // The damaged record leaves the list, and a further undo reports nothing to do rather than
    // refusing again.
    QCOMPARE(records(), QStringList());
    QCOMPARE(snapshot(aside), damagedRecord);
    QVERIFY(undoBox().startsWith(NothingToUndo));
}

void UndoTest::damagedNewestRecordGivesWayToTheOlder()
{
    const QMap<QString, QByteArray> before = snapshot(skins());
    start(false);
    install(QStringLiteral("Aurora.VX"));
    const QMap<QString, QByteArray> afterFirst = snapshot(skins());
    install(QStringLiteral("Lagoon.VX"));
    QCOMPARE(records().size(), 2);
    const QString newest = records().last();
    // Cutting the newest manifest to 100 bytes damages it.
    QVERIFY(QFile(newest + QStringLiteral("/manifest")).resize(100));
    const QMap<QString, QByteArray> installed = snapshot(skins());

    const QString text = undoBox();
    QVERIFY2(text.startsWith(CannotUndo) && text.contains(QStringLiteral("повреждена")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Следующая отмена отменит более раннюю установку")), qPrintable(text));
    QCOMPARE(snapshot(skins()), installed);
    // One record remains: the damaged newest one was moved out and Aurora's is still there.
    QCOMPARE(records().size(), 1);

    // Its files are left as they are; the older installation is undone as usual.
    const QString older = undoBox();
    QVERIFY2(older.startsWith(UndoDone) && older.contains(QStringLiteral("Aurora.VX")), qPrintable(older));
    QMap<QString, QByteArray> expected = before;
    for (auto it = installed.cbegin(); it != installed.cend(); ++it)
        if (!afterFirst.contains(it.key()))
            expected.insert(it.key(), it.value());
    QCOMPARE(snapshot(skins()), expected);
    // After the older record is used, nothing remains.
    QVERIFY(undoBox().startsWith(NothingToUndo));
}

void UndoTest::crashLeftoversGoAtTheNextStart_data()
{
    QTest::addColumn<bool>("anotherCopyRuns");
    QTest::newRow("the program alone") << false;
    QTest::newRow("another copy running") << true; // what looks left over may be its work in progress
}

void UndoTest::crashLeftoversGoAtTheNextStart()
{
    QFETCH(bool, anotherCopyRuns);
    writeFile(skins() + QStringLiteral("/current.cfg"), "Earlier.VX\r\n1\r\n");
    const QMap<QString, QByteArray> before = snapshot(skins());
    start(true);
    install(QStringLiteral("Aurora.VX"));

    // What the program was writing when it was killed: the copy's and current.cfg's files, a
    // record being written and one being removed, a package being added.
    const QString store = engine::InstallRecord::storeFolder();
    // Three temporaries in skin folders, a hidden .new- record folder being built, a .new-removed-
    // folder being removed, and a hidden staging folder in the package area.
    const QStringList leftovers = {
        leftTemporary(skins() + QStringLiteral("/Aurora.VX")),
        leftTemporary(skins() + QStringLiteral("/Aurora.VX/Smilies/Static")),
        leftTemporary(skins()),
        writeFile(store + QStringLiteral("/.new-2k4j1/saved/0"), "saved copy"),
        writeFile(store + QStringLiteral("/.new-removed-0000000007/manifest"), "half"),
        writeFile(stagingOf(m_root) + QStringLiteral("/.lumeno-staging-Qx81bZ/Delta/desc.txt"), "half"),
    };
    // leftTemporary returns empty on failure, so this proves all three temporaries were made.
    QVERIFY(!leftovers.contains(QString()));
    // The user's own files that merely look like them.
    const QStringList usersOwn = {
        writeFile(skins() + QStringLiteral("/.replace-notes.txt"), "mine"),
        writeFile(skins() + QStringLiteral("/.replace-ABCDEFGHIJKLM"), "mine"),
        writeFile(skins() + QStringLiteral("/.replace-0123456789abcd"), "mine"),
        writeFile(skins() + QStringLiteral("/Aurora.VX.replace-0123456789abc"), "mine"),
        writeFile(skins() + QStringLiteral("/.replace-0123456789abc/inside.txt"), "mine"),
        writeFile(store + QStringLiteral("/new-2k4j1"), "mine"),
    };

    {
        // destroyForms followed by startProgram makes the next start. The AnotherCopy object lives
        // only in this block, so its shared lock is held through that start and dropped right
        // after.
        std::unique_ptr<AnotherCopy> other(anotherCopyRuns ? new AnotherCopy : nullptr);
        destroyForms();
        startProgram(*m_env);
    }

    for (const QString &path : leftovers)
        QVERIFY2(QFileInfo::exists(path) == anotherCopyRuns, qPrintable(path));
    for (const QString &path : usersOwn)
        QCOMPARE(contentsOf(path), QByteArray("mine"));
    // The finished record survives either way.
    QCOMPARE(records().size(), 1);
    if (anotherCopyRuns)
        return;

    const QString text = undoBox();
    QVERIFY2(text.startsWith(UndoDone), qPrintable(text));
    for (const QString &path : usersOwn)
        QVERIFY(QFile::remove(path));
    // The look-alikes are removed by hand, one of them a folder, so the comparison with before
    // covers only what the program did.
    QVERIFY(QDir(skins() + QStringLiteral("/.replace-0123456789abc")).removeRecursively());
    QCOMPARE(snapshot(skins()), before);
}

void UndoTest::undoRemovesWhatTheCrashedInstallationLeft()
{
    const QMap<QString, QByteArray> before = snapshot(skins());
    start(true);
    install(QStringLiteral("Aurora.VX"));
    // Killed in the middle of the copies and of current.cfg, started again with another copy
    // running (so nothing was cleared at the start), then undone once that copy has ended.
    for (const QString &folder :
         {skins() + QStringLiteral("/Aurora.VX"), skins() + QStringLiteral("/Aurora.VX/Smilies/Animated"), skins()})
        QVERIFY(!leftTemporary(folder).isEmpty());

    const QString text = undoBox();
    QVERIFY2(text.startsWith(UndoDone), qPrintable(text));
    // The undo also removes these temporaries, leaving Skins exactly as it was.
    QCOMPARE(snapshot(skins()), before);
    QCOMPARE(records(), QStringList());
}

void UndoTest::newestRecordsKept()
{
    start(true);
    install(QStringLiteral("Aurora.VX"));
    install(QStringLiteral("Lagoon.VX"));
    const QMap<QString, QByteArray> afterTwo = snapshot(skins());
    for (int i = 0; i < engine::InstallRecord::KeptRecords; ++i)
        install(i % 2 ? QStringLiteral("Lagoon.VX") : QStringLiteral("Ember.VX"));
    // 2 + KeptRecords installations leave only KeptRecords records, the oldest two having been
    // dropped.
    QCOMPARE(records().size(), engine::InstallRecord::KeptRecords);

    for (int i = 0; i < engine::InstallRecord::KeptRecords; ++i) {
        const QString text = undoBox();
        QVERIFY2(text.startsWith(UndoDone), qPrintable(text));
    }
    QVERIFY(undoBox().startsWith(NothingToUndo));
    // Undoing every kept record returns to the state after the first two installations, not to the
    // start.
    QCOMPARE(snapshot(skins()), afterTwo);
}

void UndoTest::installGoesOnWithoutARecord()
{
    // The per-user data folder cannot be made: a file stands where it would be.
    writeFile(platform::userStoreFolder(), "in the way");
    start(true);

    install(QStringLiteral("Aurora.VX"));

    // The installation completes without a record: the files are copied and current.cfg is
    // written.
    QVERIFY(QFileInfo(skins() + QStringLiteral("/Aurora.VX/clbg.bmp")).isFile());
    QCOMPARE(contentsOf(skins() + QStringLiteral("/current.cfg")), QByteArray("Aurora.VX\r\n1\r\n"));
    // Undo finds nothing and leaves the installed files in place.
    QVERIFY(undoBox().startsWith(NothingToUndo));
    QVERIFY(QFileInfo(skins() + QStringLiteral("/Aurora.VX/clbg.bmp")).isFile());
}

void UndoTest::installationThatChangedNothingKeepsNoRecord_data()
{
    QTest::addColumn<QString>("second"); // the installation after the real one
    QTest::addColumn<bool>("activation"); // for the second one
    QTest::addColumn<bool>("failed"); // it ends at current.cfg, with a box

    // A folder stands where current.cfg would be written: the installation ends there.
    QTest::newRow("current.cfg cannot be written") << "Lagoon.VX" << true << true;
    QTest::newRow("the same skin again") << "Aurora.VX" << false << false;
    QTest::newRow("the same skin again, made current again") << "Aurora.VX" << true << false;
}

// Undo goes to the installation that changed something, never to one that changed nothing.
void UndoTest::installationThatChangedNothingKeepsNoRecord()
{
    QFETCH(QString, second);
    QFETCH(bool, activation);
    QFETCH(bool, failed);
    if (failed)
        writeFile(skins() + QStringLiteral("/current.cfg/inside"), "in the way");
    const QMap<QString, QByteArray> before = snapshot(skins());
    // The first installation runs without activation when current.cfg is blocked, so only the
    // second meets the folder.
    start(activation && !failed);
    install(QStringLiteral("Aurora.VX"));
    QCOMPARE(records().size(), 1);
    const QMap<QString, QByteArray> installed = snapshot(skins());

    if (activation)
        m_env->setSetting(SettingsValue::LoadSkinQIP);
    if (failed) {
        // install cannot be used here, because it expects four messages. The blocked write ends in
        // a single exception box.
        pick(second);
        m_env->dialogs().clear();
        QTest::mouseClick(Form2->Button2, Qt::LeftButton);
        QCOMPARE(m_env->dialogs().boxes().size(), 1);
        QCOMPARE(m_env->dialogs().boxes().first().kind, Box::Exception);
    } else {
        install(second);
    }
    QCOMPARE(snapshot(skins()), installed);
    // Skins is unchanged and no second record was kept, so the undo below goes to Aurora.VX.
    QCOMPARE(records().size(), 1);

    const QString text = undoBox();
    QVERIFY2(text.startsWith(UndoDone), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Aurora.VX")), qPrintable(text));
    QCOMPARE(snapshot(skins()), before);
    QVERIFY(undoBox().startsWith(NothingToUndo));
}

void UndoTest::caseTwinsAndBaseImagesRecordedOnce()
{
    // Two package names for one file, one of them a base image's: each lands on one file in
    // the skin folder, and the undo removes it once.
    const QString package = packageOf(m_root, QStringLiteral("Twins.VX"));
    writeFile(package + QStringLiteral("/desc.txt"), "twins");
    writeFile(package + QStringLiteral("/CLBG.BMP"), "upper");
    writeFile(package + QStringLiteral("/clbg.bmp"), "lower");
    writeFile(package + QStringLiteral("/Extra.txt"), "one");
    writeFile(package + QStringLiteral("/extra.TXT"), "two");
    const QMap<QString, QByteArray> before = snapshot(skins());
    start(false);
    install(QStringLiteral("Twins.VX"));
    // Whatever letter case the package used, only one clbg file is in the skin folder.
    QCOMPARE(namesIn(skins() + QStringLiteral("/Twins.VX")).filter(QStringLiteral("clbg"), Qt::CaseInsensitive).size(),
             1);

    const QString text = undoBox();
    QVERIFY2(text.startsWith(UndoDone), qPrintable(text));
    QCOMPARE(snapshot(skins()), before);
}

void UndoTest::withoutQipRootNothingHappens()
{
    startProgram(*m_env);
    Form2->UndoLastInstallation();
    Form2->CheckSkinPackage();
    // Without a root, undo and check each show one message asking for the QIP root first, and
    // nothing else.
    QCOMPARE(m_env->dialogs().boxes().size(), 2);
    for (const Box &box : m_env->dialogs().boxes()) {
        QCOMPARE(box.kind, Box::Message);
        QVERIFY2(box.text.startsWith(QStringLiteral("Сначала укажите корневой каталог QIP")), qPrintable(box.text));
    }
}

void UndoTest::reachedFromMenusAndShortcut()
{
    start(false);
    install(QStringLiteral("Aurora.VX"));
    install(QStringLiteral("Lagoon.VX"));
    install(QStringLiteral("Ember.VX"));
    QCOMPARE(records().size(), 3);

    // The skin list's menu: the field's own actions, a separator, then the skin actions.
    QLineEdit *field = Form2->ComboBox1->lineEdit();
    // A keyboard-reason context menu on the list's text field.
    QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(5, 5), field->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(field, &request);
    QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QList<QAction *> actions = menu->actions();
    QVERIFY(actions.size() > 5);
    // Positions are counted from the end, so the field's own actions can be any number. The last
    // four are the skin actions.
    QVERIFY(actions.at(actions.size() - 5)->isSeparator());
    QCOMPARE(actions.at(actions.size() - 4)->text(), QStringLiteral("Добавить скин из архива…"));
    QCOMPARE(actions.at(actions.size() - 3)->text(), CheckAction);
    QCOMPARE(actions.at(actions.size() - 2)->text(), QStringLiteral("Галерея скинов…"));
    QCOMPARE(actions.last()->text(), undoAction(QStringLiteral("Ember.VX")));
    // The first action is the field's own undo, in English or Russian.
    QVERIFY(actions.first()->text().contains(QStringLiteral("Undo"))
            || actions.first()->text().contains(QStringLiteral("Отменить")));
    m_env->dialogs().clear();
    // Triggering the last action undoes Ember.VX's installation, leaving two records.
    actions.last()->trigger();
    menu->close();
    QVERIFY(m_env->dialogs().texts().value(0).startsWith(UndoDone));
    QCOMPARE(records().size(), 2);

    // The menu of "Установить" holds the undo alone.
    QContextMenuEvent onButton(QContextMenuEvent::Mouse, QPoint(5, 5), Form2->Button2->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(Form2->Button2, &onButton);
    QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
    menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QCOMPARE(menu->actions().size(), 1);
    // The button's menu has the undo alone, now naming Lagoon.VX, the newest remaining
    // installation.
    QCOMPARE(menu->actions().first()->text(), undoAction(QStringLiteral("Lagoon.VX")));
    m_env->dialogs().clear();
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    // Down highlights the only action and Return triggers it. QTRY_COMPARE waits until the record
    // count drops.
    QTRY_COMPARE(records().size(), 1);
    QVERIFY(m_env->dialogs().texts().value(0).startsWith(UndoDone));

    // Ctrl+Z in the skin list's text field is the field's own; elsewhere it undoes the installation.
    m_env->dialogs().clear();
    Form2->activateWindow();
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    // Ctrl+Z in the field reaches only the field: no box, and the record stays.
    QCOMPARE(m_env->dialogs().boxes().size(), 0);
    QCOMPARE(records().size(), 1);
    Form2->Button2->setFocus();
    QTRY_VERIFY(Form2->Button2->hasFocus());
    // On the button, the same keys undo the last installation.
    QTest::keyClick(Form2->Button2, Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE(records().size(), 0);
    QVERIFY(m_env->dialogs().texts().value(0).startsWith(UndoDone));

    // Nothing left: the entry says so, disabled.
    QApplication::sendEvent(Form2->Button2, &onButton);
    QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
    QCOMPARE(menu->actions().first()->text(), QStringLiteral("Отменить последнее действие"));
    // The entry falls back to the general label and is disabled.
    QVERIFY(!menu->actions().first()->isEnabled());
    menu->close();
}

QTEST_MAIN(UndoTest)
#include "tst_undo.moc"
