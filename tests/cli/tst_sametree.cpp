// The command line does what the windows do: the same action through the windows on one copy of
// a QIP folder and through `lumeno` on another copy gives the same tree, byte for byte, with the
// same permissions - installing (with activation), undoing, adding an archive.

#include "tests/cli/CommandRun.h"
#include "tests/support/ArchiveFixtures.h"
#include "tests/support/SkinsFixture.h"

#include "settings/SettingsKey.h"

using namespace skinsFixture;
using namespace archiveFixtures;

// Each action runs through the windows on one copy of the demo QIP folder and through the command
// line on another, and the two trees must then be equal.
class SameTreeTest : public WindowSuite
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void installThenUndo();
    void addArchive();

private:
    std::unique_ptr<CommandRunner> m_lumeno;
    QString m_byWindows;
    QString m_byCommand;
};

void SameTreeTest::init()
{
    WindowSuite::init();
    m_lumeno = std::make_unique<CommandRunner>(*m_env);
    m_env->writeLabelledTextTable();
    m_byWindows = m_env->copyDemoQip(u"windows"_qs);
    m_byCommand = m_env->copyDemoQip(u"command"_qs);
    // Both copies must start identical; the stored root points at the windows' copy, while the
    // command gets --root.
    QCOMPARE(snapshot(m_byWindows), snapshot(m_byCommand));
    m_env->setSetting(SettingsValue::Dir, m_byWindows);
}

void SameTreeTest::cleanup()
{
    // The runner, built from *m_env, is released before the base cleanup tears the environment
    // down.
    m_lumeno.reset();
    WindowSuite::cleanup();
}

void SameTreeTest::installThenUndo()
{
    const auto before = snapshot(m_byWindows);
    // Automatic activation is on for the windows, to match --activate on the command.
    m_env->setSetting(SettingsValue::LoadSkinQIP);
    startProgram(*m_env);
    pick(u"Aurora.VX"_qs);
    QTest::mouseClick(Form2->Button2, Qt::LeftButton);
    // One dialog for each of the four lines an installation tells.
    QCOMPARE(m_env->dialogs().texts().size(), 4);

    const CommandResult installed
        = m_lumeno->run({u"install"_qs, u"Aurora.VX"_qs, u"--activate"_qs, u"--root"_qs, m_byCommand});
    QCOMPARE(installed.exitCode, 0);
    // The command prints the same lines the windows showed in their dialogs.
    QCOMPARE(installed.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), m_env->dialogs().texts());
    QVERIFY(snapshot(m_byCommand) != before);
    QCOMPARE(snapshot(m_byCommand), snapshot(m_byWindows));

    // Each undoes the newest installation: the command's first, then the windows'.
    const CommandResult undone = m_lumeno->run({u"undo"_qs, u"--root"_qs, m_byCommand});
    QCOMPARE(undone.exitCode, 0);
    QCOMPARE(snapshot(m_byCommand), before);
    m_env->dialogs().clear();
    Form2->UndoLastInstallation();
    // The windows tell the undo in a single dialog.
    QCOMPARE(m_env->dialogs().texts().size(), 1);
    QVERIFY2(m_env->dialogs().texts().first().startsWith(u"Установка отменена"_qs),
             qPrintable(m_env->dialogs().texts().first()));
    QCOMPARE(snapshot(m_byWindows), before);
}

void SameTreeTest::addArchive()
{
    const QString archive = m_env->root() + u"/Frost.zip"_qs;
    QVERIFY(writeArchive(archive,
                         {"zip",
                          "none",
                          nullptr,
                          {file("Frost/desc.txt", "frost"), file("Frost/clbg.bmp", QByteArray(5000, 'c')),
                           file("Frost/Extras/readme.txt", "extra")}}));
    startProgram(*m_env);
    // The windows add the archive as if it had been dropped on them; the command adds it with
    // «add», and the trees must then match.
    Form2->AddDroppedSkin(archive);

    const CommandResult added = m_lumeno->run({u"add"_qs, archive, u"--root"_qs, m_byCommand});
    QCOMPARE(added.exitCode, 0);
    QVERIFY(QFileInfo(packageOf(m_byCommand, u"Frost.VX"_qs)).isDir());
    QCOMPARE(snapshot(m_byCommand), snapshot(m_byWindows));
}

QTEST_MAIN(SameTreeTest)
#include "tst_sametree.moc"
