// Starting the program with archives or package folders, as a file manager's "Open with" does
// (`lumeno PATH`): each is added once the main window shows, as a drop adds it, and chosen.

#include "tests/support/ArchiveFixtures.h"
#include "tests/support/SkinsFixture.h"

#include "app/OpenWith.h"
#include "settings/SettingsKey.h"

#include <QDir>

using namespace skinsFixture;
using namespace archiveFixtures;

// These cases expect addSkinsOnceShown to hold the given paths until Form2 shows, and then to add
// each one and choose the last. They also expect pathsToOpen to turn the command-line arguments
// into absolute paths.
class OpenWithTest : public WindowSuite
{
    Q_OBJECT

private slots:
    void init();
    void addedAndChosenOnceShown_data();
    void addedAndChosenOnceShown();
    void argumentsBecomeAbsolutePaths();

private:
    // The copied demo QIP folder that init stores as the Dir setting; packageOf(m_root, name)
    // gives where an added package should end up.
    QString m_root;
};

void OpenWithTest::init()
{
    WindowSuite::init();
    m_env->writeLabelledTextTable();
    // A fresh copy for each case, written before any case creates the forms, so packages from one
    // row never meet another's.
    m_root = m_env->copyDemoQip();
    m_env->setSetting(SettingsValue::Dir, m_root);
}

void OpenWithTest::addedAndChosenOnceShown_data()
{
    QTest::addColumn<QStringList>("sources"); // made in the downloads folder
    QTest::addColumn<QString>("chosen");
    QTest::newRow("archive") << QStringList{u"Frost.zip"_qs} << u"Frost.VX"_qs;
    QTest::newRow("package folder") << QStringList{u"Frost.VX"_qs} << u"Frost.VX"_qs;
    // Both sources get a message, in the order given, but only the last one, Dune.VX, ends up
    // chosen.
    QTest::newRow("two, the last chosen") << QStringList{u"Frost.zip"_qs, u"Dune.VX"_qs} << u"Dune.VX"_qs;
}

void OpenWithTest::addedAndChosenOnceShown()
{
    QFETCH(QStringList, sources);
    QFETCH(QString, chosen);
    const QString downloads = m_env->root() + u"/downloads"_qs;
    QStringList paths;
    QStringList messages;
    for (const QString &source : sources) {
        const QString path = downloads + QLatin1Char('/') + source;
        // An archive's package is named after it, for example "Frost.zip" chopped by four gives
        // "Frost", then "Frost.VX"; a folder source is its own package name.
        const QString package = source.endsWith(u".zip"_qs) ? source.chopped(4) + u".VX"_qs : source;
        if (source.endsWith(u".zip"_qs)) {
            QDir().mkpath(downloads);
            // The archive's single entry sits under the package's folder name, so unpacking it
            // yields the same layout as the folder case.
            QVERIFY(writeArchive(path, {"zip", "none", nullptr, {file(package.toUtf8() + "/desc.txt", "opened")}}));
        } else {
            writeFile(path + u"/desc.txt"_qs, "opened");
        }
        paths << path;
        // One expected message per source, in source order, naming the package and where it came
        // from.
        messages << u"Скин «"_qs + package + u"» добавлен из «"_qs + source
                + u"» в папку для установки и выбран в списке."_qs;
    }

    createForms();
    addSkinsOnceShown(Form2, paths);
    // Runs any queued events first, so the check below would catch an add that happened before
    // Form2 showed.
    QCoreApplication::processEvents();
    QVERIFY2(!QFileInfo::exists(packageOf(m_root, chosen)), "added before the main window showed");
    Form2->show();

    // Polls because the adding happens after the show; comparing whole lists means each source
    // must be reported exactly once and in order.
    QTRY_COMPARE(m_env->dialogs().texts(), messages);
    QCOMPARE(Form2->ComboBox1->currentText(), chosen);
    QCOMPARE(m_env->setting(SettingsValue::SkinName), chosen);
    QCOMPARE(Form2->Memo1->toPlainText(), u"opened"_qs);
    QCOMPARE(contentsOf(packageOf(m_root, chosen) + u"/desc.txt"_qs), QByteArray("opened"));
}

void OpenWithTest::argumentsBecomeAbsolutePaths()
{
    // The first argument, the program name, is dropped, a relative path is joined to the current
    // directory, and an absolute one is kept as is.
    QCOMPARE(pathsToOpen({u"Lumeno"_qs, u"skin.zip"_qs, u"/tmp/Frost.VX"_qs}),
             (QStringList{QDir::currentPath() + u"/skin.zip"_qs, u"/tmp/Frost.VX"_qs}));
    QCOMPARE(pathsToOpen({u"Lumeno"_qs}), QStringList());
}

QTEST_MAIN(OpenWithTest)
#include "tst_openwith.moc"
