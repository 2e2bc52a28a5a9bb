// QIP on a Windows partition: an installation, its undo and adding skins (new, replacing, keeping
// both) on an ntfs-3g mount, which refuses the rename flags, end with the same files, byte for
// byte, as on a Linux file system. Skipped where nothing can be mounted, unless
// LUMENO_REQUIRE_NTFS=1 (then that is a failure).

#include "tests/support/ArchiveFixtures.h"
#include "tests/support/NtfsMount.h"
#include "tests/support/SkinsFixture.h"

#include "engine/InstallRecordStore.h"
#include "settings/SettingsKey.h"

#include <QTemporaryDir>
#include <memory>

using namespace skinsFixture;
using namespace archiveFixtures;
using Box = ScriptedDialogs::Box;
using Tree = QMap<QString, QByteArray>;

Q_DECLARE_METATYPE(archiveFixtures::Entry)

class NtfsTest : public WindowSuite
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { m_mount.reset(); }
    void init();

    void installAndUndo_data();
    void installAndUndo();
    void add_data();
    void add();

private:
    void install(const QString &root, const QString &skin);

    QTemporaryDir m_scratch;
    std::unique_ptr<NtfsMount> m_mount; // declared after the folder it lies in: unmounted first
    int m_roots = 0;
    QString m_root; // a QIP folder on the NTFS mount
};

void NtfsTest::initTestCase()
{
    loadBuiltInPictures();
    QVERIFY(m_scratch.isValid());
    m_mount = std::make_unique<NtfsMount>(m_scratch.path());
    if (m_mount->mounted())
        return;
    if (qgetenv("LUMENO_REQUIRE_NTFS") == "1")
        QFAIL(qPrintable(QStringLiteral("LUMENO_REQUIRE_NTFS=1, but ") + m_mount->reason()));
    QSKIP(qPrintable(QStringLiteral("no ntfs-3g mount: ") + m_mount->reason()
                     + QStringLiteral(" (LUMENO_REQUIRE_NTFS=1 turns this into a failure)")));
}

void NtfsTest::init()
{
    WindowSuite::init();
    m_env->writeLabelledTextTable();
    const QString place = m_mount->path() + QStringLiteral("/run") + QString::number(++m_roots);
    m_root = place + QStringLiteral("/QIP");
    copyDemoQipTo(m_root);
    // The undo records on the partition too; the environment puts the variable back.
    qputenv("XDG_DATA_HOME", QFile::encodeName(place + QStringLiteral("/data")));
}

void NtfsTest::install(const QString &root, const QString &skin)
{
    setRoot(*m_env, root);
    pick(skin);
    m_env->dialogs().clear();
    QTest::mouseClick(Form2->Button2, Qt::LeftButton);
    const QStringList messages = m_env->dialogs().texts(Box::Message);
    QCOMPARE(m_env->dialogs().texts(Box::Exception).join(u'\n'), QString());
    QVERIFY(!messages.isEmpty());
    QCOMPARE(messages.last(), QStringLiteral("Установка скина ") + skin + QStringLiteral(" прошла УСПЕШНО"));
    m_env->dialogs().clear();
}

void NtfsTest::installAndUndo_data()
{
    QTest::addColumn<bool>("existingSkin");
    QTest::newRow("a new skin") << false;
    QTest::newRow("over an installed skin") << true; // files replaced in place, then put back
}

void NtfsTest::installAndUndo()
{
    QFETCH(bool, existingSkin);
    const QString skin = QStringLiteral("Aurora.VX");
    const QString reference = m_env->copyDemoQip(); // the same steps on the test's own file system
    for (const QString &root : {m_root, reference}) {
        if (existingSkin) {
            writeFile(skinsOf(root) + QStringLiteral("/Aurora.VX/CLBG.BMP"), "older picture");
            writeFile(skinsOf(root) + QStringLiteral("/Aurora.VX/mine.txt"), "the user's own file");
            // A link at a name the copy writes: replaced, never written through, and put back.
            QVERIFY(QFile::link(writeFile(m_env->root() + QStringLiteral("/elsewhere.bmp"), "outside"),
                                skinsOf(root) + QStringLiteral("/Aurora.VX/menubg.bmp")));
        }
        writeFile(skinsOf(root) + QStringLiteral("/current.cfg"), "Earlier.VX\r\n1\r\n");
    }
    const Tree before = treeOf(skinsOf(m_root));
    QCOMPARE(before, treeOf(skinsOf(reference)));
    m_env->setSetting(SettingsValue::LoadSkinQIP);
    startProgram(*m_env);

    install(reference, skin);
    install(m_root, skin);
    QVERIFY(treeOf(skinsOf(m_root)) != before);
    QCOMPARE(treeOf(skinsOf(m_root)), treeOf(skinsOf(reference)));
    QCOMPARE(engine::InstallRecord::recordFolders().size(), 2);

    Form2->UndoLastInstallation(); // the newest: the one on the partition
    const QStringList texts = m_env->dialogs().texts();
    QCOMPARE(texts.size(), 1);
    QVERIFY2(texts.first().startsWith(QStringLiteral("Установка отменена")), qPrintable(texts.first()));
    QCOMPARE(treeOf(skinsOf(m_root)), before);
    if (existingSkin) {
        QVERIFY(QFileInfo(skinsOf(m_root) + QStringLiteral("/Aurora.VX/menubg.bmp")).isSymLink());
        QCOMPARE(contentsOf(m_env->root() + QStringLiteral("/elsewhere.bmp")), QByteArray("outside"));
    }
    // The record is gone, leaving no hidden folder in the store.
    const QString store = engine::InstallRecord::storeFolder();
    QVERIFY2(store.startsWith(m_mount->path()), qPrintable(store));
    QCOMPARE(namesIn(store), QStringList{QFileInfo(engine::InstallRecord::recordFolders().value(0)).fileName()});
}

void NtfsTest::add_data()
{
    QTest::addColumn<QString>("archiveName");
    QTest::addColumn<QList<Entry>>("entries");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("package");
    QTest::addColumn<Tree>("packageTree");
    QTest::addColumn<QString>("replaced");

    QTest::newRow("a new skin") << u"frost.zip"_qs
                                << QList<Entry>{file("Frost/desc.txt", "frost"), file("Frost/clbg.bmp", "BM..")}
                                << QString() << u"Frost.VX"_qs
                                << Tree{{"/", ""}, {"/clbg.bmp", "BM.."}, {"/desc.txt", "frost"}} << QString();
    const QList<Entry> aurora = {file("aurora.vx/desc.txt", "new"), file("aurora.vx/Extras/a.txt", "a")};
    const Tree newAurora = {{"/", ""}, {"/desc.txt", "new"}, {"/Extras/", ""}, {"/Extras/a.txt", "a"}};
    QTest::newRow("Заменить") << u"aurora.zip"_qs << aurora << u"Заменить"_qs << u"Aurora.VX"_qs << newAurora
                              << u"Aurora.VX"_qs;
    QTest::newRow("Сохранить оба") << u"aurora.zip"_qs << aurora << u"Сохранить оба"_qs << u"aurora (2).vx"_qs
                                   << newAurora << QString();
}

void NtfsTest::add()
{
    QFETCH(QString, archiveName);
    QFETCH(QList<Entry>, entries);
    QFETCH(QString, answer);
    QFETCH(QString, package);
    QFETCH(Tree, packageTree);
    QFETCH(QString, replaced);
    const QString archive = m_env->root() + QStringLiteral("/downloads/") + archiveName;
    QDir().mkpath(QFileInfo(archive).absolutePath());
    QVERIFY(writeArchive(archive, {"zip", "none", nullptr, entries}));

    // What the staging folder must hold afterwards: the old package gone, the new one there.
    Tree expected = treeOf(stagingOf(m_root));
    if (!replaced.isEmpty()) {
        QVERIFY(expected.contains(replaced + u"/"_qs));
        for (auto entry = expected.begin(); entry != expected.end();)
            entry = entry.key().startsWith(replaced + u"/"_qs) ? expected.erase(entry) : std::next(entry);
    }
    for (auto entry = packageTree.cbegin(); entry != packageTree.cend(); ++entry)
        expected.insert(package + entry.key(), entry.value());

    m_env->setSetting(SettingsValue::Dir, m_root);
    startProgram(*m_env);
    m_env->dialogs().answerFile(archive);
    if (!answer.isEmpty())
        m_env->dialogs().answerQuestion(answer);
    Form2->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form2));
    QTest::keyClick(Form2, Qt::Key_O, Qt::ControlModifier);

    QCOMPARE(m_env->dialogs().texts(Box::Exception).join(u'\n'), QString());
    QCOMPARE(m_env->dialogs().texts(Box::Message),
             QStringList{QStringLiteral("Скин «") + package + QStringLiteral("» добавлен из «") + archiveName
                         + QStringLiteral("» в папку для установки и выбран в списке.")});
    QCOMPARE(treeOf(stagingOf(m_root)), expected);
}

QTEST_MAIN(NtfsTest)
#include "tst_ntfs.moc"
