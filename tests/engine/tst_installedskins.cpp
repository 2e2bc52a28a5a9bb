// The installed skins without a window: the listing and its marks, making a skin current as
// activation does, removing one to the desktop's Trash (where the freedesktop layout puts it,
// with a valid .trashinfo) and the removals that are refused.

#include "engine/History.h"
#include "engine/InstallRecordStore.h"
#include "engine/InstalledSkinActions.h"
#include "engine/Outcome.h"
#include "tests/support/FileChecks.h"
#include "tests/support/FileEnvironment.h"

#include <QTest>
#include <QUrl>
#include <memory>

// Each test gets a fresh FileEnvironment holding a copied QIP tree. In that tree Blue has two
// files of eight bytes in all, and current.cfg names ICQ5. Tests that need another current skin
// overwrite that file first.
class InstalledSkinsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    // The environment is dropped after every test, so init builds the next one from scratch and no
    // test sees another's files, records or Trash.
    void cleanup() { m_env.reset(); }

    void listsSkinFoldersOnly();
    void marksCurrentSkin_data();
    void marksCurrentSkin();
    void makeCurrentWritesAsActivation();
    void makeCurrentOfNoSkinRefused();
    void removalRefused_data();
    void removalRefused();
    void removalGoesToTrashWithInfo_data();
    void removalGoesToTrashWithInfo();
    void trashMadeWhereDataFolderMissing();

private:
    // The Skins folder of the copied QIP tree; every skin path in these tests is built from it.
    QString skins() const { return m_root + QStringLiteral("/Skins"); }
    // The Trash sits under the environment's data home, not under the QIP root.
    QString trash() const { return m_env->dataHome() + QStringLiteral("/Trash"); }

    std::unique_ptr<FileEnvironment> m_env;
    QString m_root;
};

void InstalledSkinsTest::init()
{
    m_env = std::make_unique<FileEnvironment>();
    m_root = m_env->copyDemoQip();
    // Blue gets one file at its top and one in a subfolder, of five and three bytes, so the
    // listing's count and size must walk into subfolders.
    writeFile(skins() + QStringLiteral("/Blue/clbg.bmp"), "12345");
    writeFile(skins() + QStringLiteral("/Blue/Sub/a.bmp"), "123");
    // The first line names the current skin, so ICQ5 starts out current in every test.
    writeFile(skins() + QStringLiteral("/current.cfg"), "ICQ5\r\n1\r\n");
}

void InstalledSkinsTest::listsSkinFoldersOnly()
{
    // Each extra entry tests one rule. The hidden folder, the loose file and the symbolic link to
    // Blue must stay out of the list, while Bare counts as a skin though its only file is empty.
    QDir().mkpath(skins() + QStringLiteral("/.hidden"));
    writeFile(skins() + QStringLiteral("/readme.txt"), "not a skin");
    writeFile(skins() + QStringLiteral("/Bare/skin.ini"), "");
    QVERIFY(QFile::link(skins() + QStringLiteral("/Blue"), skins() + QStringLiteral("/Linked")));

    const QList<engine::InstalledSkin> listed = engine::installedSkins(m_root);
    QStringList names;
    for (const engine::InstalledSkin &skin : listed)
        names << skin.name;
    // Names come back sorted, and Linked is absent though it resolves to the Blue folder.
    QCOMPARE(names, (QStringList{QStringLiteral("Bare"), QStringLiteral("Blue"), QStringLiteral("ICQ5")}));
    const engine::InstalledSkin &blue = listed.at(1);
    // Worked count: clbg.bmp has 5 bytes and Sub/a.bmp has 3, so Blue has 2 files and 8 bytes in
    // all.
    QCOMPARE(blue.files, 2);
    QCOMPARE(blue.size, 8);
    QCOMPARE(blue.folder, skins() + QStringLiteral("/Blue"));
    QCOMPARE(blue.contactListPicture, skins() + QStringLiteral("/Blue/clbg.bmp"));
    QVERIFY(!blue.stock && !blue.current);
    // Bare has no clbg.bmp, so its contact list picture path stays empty.
    QVERIFY(listed.at(0).contactListPicture.isEmpty());
    // ICQ5, third by name, is both the stock skin and the one current.cfg names.
    QVERIFY(listed.at(2).stock && listed.at(2).current);
}

void InstalledSkinsTest::marksCurrentSkin_data()
{
    QTest::addColumn<QByteArray>("config"); // empty: no current.cfg
    QTest::addColumn<QString>("current"); // empty: none marked

    QTest::newRow("stock") << QByteArray("ICQ5\r\n1\r\n") << QStringLiteral("ICQ5");
    QTest::newRow("other letter case") << QByteArray("BLUE\r\n1\r\n") << QStringLiteral("Blue");
    // The config bytes are meant as Windows-1251, and the row passes only if they are matched to
    // the Cyrillic folder the test makes.
    QTest::newRow("Windows-1251 name") << QByteArray("\xd1\xe8\xed\xe8\xe9\r\n1\r\n") << QStringLiteral("Синий");
    QTest::newRow("no file") << QByteArray() << QString();
    // A name that matches no folder leaves every skin unmarked.
    QTest::newRow("a skin not installed") << QByteArray("Gone\r\n") << QString();
}

void InstalledSkinsTest::marksCurrentSkin()
{
    QFETCH(QByteArray, config);
    QFETCH(QString, current);
    // The Cyrillic folder exists in every row, so the Windows-1251 row has something to match and
    // the other rows must leave it unmarked.
    QDir().mkpath(skins() + QStringLiteral("/Синий"));
    // The current.cfg from init is removed first, so the empty row runs with no file at all: an
    // empty byte array is never written.
    QFile::remove(skins() + QStringLiteral("/current.cfg"));
    if (!config.isEmpty())
        writeFile(skins() + QStringLiteral("/current.cfg"), config);
    QStringList marked;
    for (const engine::InstalledSkin &skin : engine::installedSkins(m_root))
        if (skin.current)
            marked << skin.name;
    // At most one skin may be marked, and an empty expected name means none.
    QCOMPARE(marked, current.isEmpty() ? QStringList() : QStringList{current});
}

void InstalledSkinsTest::makeCurrentWritesAsActivation()
{
    QDir().mkpath(skins() + QStringLiteral("/Синий"));
    // The request is in lower case, and the result is the folder's own spelling.
    QCOMPARE(engine::makeCurrentSkin(m_root, QStringLiteral("синий")), QStringLiteral("Синий"));
    // The folder's own spelling, in Windows-1251, CR LF, then "1": what activation writes.
    QCOMPARE(contentsOf(skins() + QStringLiteral("/current.cfg")), QByteArray("\xd1\xe8\xed\xe8\xe9\r\n1\r\n"));
    // The write is a history step of its own, undone under a caption naming the skin.
    QCOMPARE(engine::undoCaption(engine::newestStep()), QStringLiteral("Отменить выбор текущего скина «Синий»"));

    // Making the current skin current again changes nothing and is no step of its own.
    const QStringList records = engine::InstallRecord::recordFolders();
    // The list of record folders is unchanged afterwards, which shows the second call added no
    // step.
    engine::makeCurrentSkin(m_root, QStringLiteral("Синий"));
    QCOMPARE(engine::InstallRecord::recordFolders(), records);
}

void InstalledSkinsTest::makeCurrentOfNoSkinRefused()
{
    // The whole QIP tree is compared before and after, so a refusal may change no file.
    const auto before = snapshot(m_root);
    // A package waiting in the staging folder is not installed.
    for (const QString &name : {QStringLiteral("Nowhere"), QStringLiteral("Aurora.VX"), StagingName}) {
        // A missing name, a package name and the staging folder's own name are each refused with
        // Refusal.
        QVERIFY_THROWS_EXCEPTION(engine::Refusal, engine::makeCurrentSkin(m_root, name));
    }
    QCOMPARE(snapshot(m_root), before);
    // No record folder may appear either, so there is nothing to undo.
    QVERIFY(engine::InstallRecord::recordFolders().isEmpty());
}

void InstalledSkinsTest::removalRefused_data()
{
    QTest::addColumn<QString>("skin");
    QTest::addColumn<QString>("message");

    // The stock skin is refused even when given in lower case and while it is not current.
    QTest::newRow("stock skin, not current")
        << QStringLiteral("icq5")
        << QStringLiteral("Стандартный скин «ICQ5» удалить нельзя: остальные скины берут из него смайлики.");
    QTest::newRow("current skin") << QStringLiteral("Blue")
                                  << QStringLiteral("Скин «Blue» — текущий скин QIP, удалить его нельзя. "
                                                    "Сначала сделайте текущим другой скин.");
    QTest::newRow("no such skin") << QStringLiteral("Nowhere")
                                  << QStringLiteral("Установленного скина «Nowhere» нет в папке скинов QIP.");
}

void InstalledSkinsTest::removalRefused()
{
    QFETCH(QString, skin);
    QFETCH(QString, message);
    // Blue is made current here, so the second row hits the current-skin rule while ICQ5 is only
    // stock.
    writeFile(skins() + QStringLiteral("/current.cfg"), "Blue\r\n1\r\n");
    const auto before = snapshot(m_root);
    try {
        engine::removeInstalledSkin(m_root, skin);
        QFAIL("the removal was not refused");
    } catch (const engine::Refusal &refusal) {
        QCOMPARE(refusal.message(), message);
    }
    QCOMPARE(snapshot(m_root), before);
    // A refused removal must not even create the Trash folder.
    QVERIFY(!QFileInfo::exists(trash()));
    QVERIFY(engine::InstallRecord::recordFolders().isEmpty());
}

void InstalledSkinsTest::removalGoesToTrashWithInfo_data()
{
    QTest::addColumn<QString>("skin");
    QTest::addColumn<QByteArray>("encodedPath"); // below the QIP root

    QTest::newRow("plain") << QStringLiteral("Blue") << QByteArray("/Skins/Blue");
    // The expected path keeps each '/' but percent-encodes the name's UTF-8 bytes, the space and
    // the '%' itself.
    QTest::newRow("space, percent, Cyrillic")
        << QStringLiteral("Си ний %") << QByteArray("/Skins/%D0%A1%D0%B8%20%D0%BD%D0%B8%D0%B9%20%25");
}

void InstalledSkinsTest::removalGoesToTrashWithInfo()
{
    QFETCH(QString, skin);
    QFETCH(QByteArray, encodedPath);
    // Writing clbg.bmp also creates the skin folder for the second row. For Blue it replaces the
    // picture written by init.
    writeFile(skins() + QLatin1Char('/') + skin + QStringLiteral("/clbg.bmp"), "picture");
    const auto folder = snapshot(skins() + QLatin1Char('/') + skin);
    // A name taken in the Trash already: the new entry gets a free one beside it.
    writeFile(trash() + QStringLiteral("/info/") + skin + QStringLiteral(".trashinfo"), "older");
    // Both the info file and the files entry for the bare name exist already, so both must move to
    // the suffix .2.
    QDir().mkpath(trash() + QStringLiteral("/files/") + skin);

    // One second back, since the deletion date may be stored to whole seconds and could read
    // earlier than a clock value taken just before.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const QString trashed = engine::removeInstalledSkin(m_root, skin);
    QCOMPARE(trashed, trash() + QStringLiteral("/files/") + skin + QStringLiteral(".2"));
    QVERIFY(!QFileInfo::exists(skins() + QLatin1Char('/') + skin));
    // The trashed folder must hold exactly what the skin folder held.
    QCOMPARE(snapshot(trashed), folder);

    const QList<QByteArray> info
        = contentsOf(trash() + QStringLiteral("/info/") + skin + QStringLiteral(".2.trashinfo")).split('\n');
    QCOMPARE(info.value(0), QByteArray("[Trash Info]"));
    // The root is encoded like the expected tail: file-system bytes, percent-encoded, with '/'
    // left as is.
    const QByteArray root = QFile::encodeName(m_root).toPercentEncoding("/");
    QCOMPARE(info.value(1), "Path=" + root + encodedPath);
    // Decoding the Path value must give back the skin's original absolute path.
    QCOMPARE(QUrl::fromPercentEncoding(info.value(1).mid(5)), m_root + QStringLiteral("/Skins/") + skin);
    QVERIFY(info.value(2).startsWith("DeletionDate="));
    const QDateTime deleted = QDateTime::fromString(QString::fromLatin1(info.value(2).mid(13)), Qt::ISODate);
    QVERIFY2(deleted >= before && deleted <= QDateTime::currentDateTime(), info.value(2).constData());
    // The undo caption names the skin as the row spells it.
    QCOMPARE(engine::undoCaption(engine::newestStep()), QStringLiteral("Отменить удаление «%1»").arg(skin));
}

void InstalledSkinsTest::trashMadeWhereDataFolderMissing()
{
    // A fresh home: the per-user data folder does not exist yet. The Trash is made there, never
    // in the working folder.
    const QString dataHome = m_env->root() + QStringLiteral("/fresh/share");
    // XDG_DATA_HOME points at a folder under the environment root that does not exist yet.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
    const QString workingFolder = QDir::currentPath();
    // The working folder moves to the environment root, so a Trash made relative to it would show
    // there as a files folder.
    QVERIFY(QDir::setCurrent(m_env->root()));
    const QString trashed = engine::removeInstalledSkin(m_root, QStringLiteral("Blue"));
    // The working folder is restored before any check, since a failing QCOMPARE returns early and
    // would otherwise leave it changed for later tests.
    QDir::setCurrent(workingFolder);
    // No name was taken in this fresh Trash, so the entry keeps the bare skin name.
    QCOMPARE(trashed, dataHome + QStringLiteral("/Trash/files/Blue"));
    QVERIFY(QFileInfo(dataHome + QStringLiteral("/Trash/info/Blue.trashinfo")).isFile());
    QVERIFY(!QFileInfo::exists(m_env->root() + QStringLiteral("/files")));
    // The newly made Trash must be private to the user, with mode 0700.
    QCOMPARE(modeOf(dataHome + QStringLiteral("/Trash")), 0700u);
}

QTEST_GUILESS_MAIN(InstalledSkinsTest)
#include "tst_installedskins.moc"
