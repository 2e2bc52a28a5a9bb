// The program's conventions over the platform: the text table's name, the data directory,
// the sound-cue step and the settings key.

#include "platform/Paths.h"
#include "settings/DataPaths.h"
#include "settings/SettingsKey.h"
#include "settings/SoundCues.h"
#include "settings/TextTable.h"
#include "tests/support/TestEnvironment.h"

#include <QTest>

class ConventionsTest : public QObject
{
    Q_OBJECT

private slots:
    void textTableIsNamedAfterTheExecutable_data();
    void textTableIsNamedAfterTheExecutable();
    void textTableIsReadAfresh();
    void dataDirectoryIsTheProgramFoldersData_data();
    void dataDirectoryIsTheProgramFoldersData();
    void cuePlaysOnlyWhileSoundExists_data();
    void cuePlaysOnlyWhileSoundExists();
    void flagsAreWrittenAsYesAndDeleted();
};

void ConventionsTest::textTableIsNamedAfterTheExecutable_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("table");
    // Without an extension the table's suffix is simply appended. With extensions only the last
    // one is replaced, so my.tool.exe gives my.tool.INI.
    QTest::newRow("no extension") << QStringLiteral("/opt/lumeno/Lumeno") << QStringLiteral("/opt/lumeno/Lumeno.INI");
    QTest::newRow("extension replaced") << QStringLiteral("/p/Lumeno.exe") << QStringLiteral("/p/Lumeno.INI");
    QTest::newRow("last extension only") << QStringLiteral("/p/my.tool.exe") << QStringLiteral("/p/my.tool.INI");
}

void ConventionsTest::textTableIsNamedAfterTheExecutable()
{
    QFETCH(QString, executable);
    QFETCH(QString, table);
    // Each row builds its own environment before the executable path is overridden.
    TestEnvironment environment;
    platform::setExecutablePathForTesting(executable);
    QCOMPARE(TextTable::fileName(), table);
}

void ConventionsTest::textTableIsReadAfresh()
{
    TestEnvironment environment;
    // No table exists yet, so the lookup gives an empty string. Once the table is written, a new
    // TextTable finds the value under "Help" although the section is written [help]. The lookup
    // therefore ignores the letter case of section names, and the file's current contents are what
    // count.
    QCOMPARE(TextTable().text(QStringLiteral("Help"), QStringLiteral("2")), QString());
    environment.writeTextTable(QStringLiteral("[help]\nKEY=x\n2=Совет после выбора\n"));
    QCOMPARE(TextTable().text(QStringLiteral("Help"), QStringLiteral("2")), QStringLiteral("Совет после выбора"));
}

void ConventionsTest::dataDirectoryIsTheProgramFoldersData_data()
{
    QTest::addColumn<QString>("programPath");
    QTest::addColumn<QString>("underData");
    // Each row pairs a program path constant with where it must land under the environment's data
    // folder.
    QTest::newRow("click cue") << DataPath::Click << QStringLiteral("Sound/click.wav");
    QTest::newRow("help, other letter case") << DataPath::HelpFile << QStringLiteral("Help.chm");
    QTest::newRow("base images mask") << DataPath::BaseImages << QStringLiteral("res/*.*");
}

void ConventionsTest::dataDirectoryIsTheProgramFoldersData()
{
    QFETCH(QString, programPath);
    QFETCH(QString, underData);
    TestEnvironment environment;
    // The comparison is against dataFolder + '/' + the relative part, written exactly as the row
    // gives it.
    QCOMPARE(platform::nativePath(programPath), environment.dataFolder() + QLatin1Char('/') + underData);
}

void ConventionsTest::cuePlaysOnlyWhileSoundExists_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("data");
    QTest::addColumn<bool>("plays");
    QTest::newRow("absent") << false << QString() << false;
    QTest::newRow("yes") << true << QStringLiteral("yes") << true;
    // An empty value still plays: the setting's presence decides, not its text.
    QTest::newRow("empty data counts") << true << QString() << true;
}

void ConventionsTest::cuePlaysOnlyWhileSoundExists()
{
    QFETCH(bool, present);
    QFETCH(QString, data);
    QFETCH(bool, plays);
    TestEnvironment environment;
    if (present)
        environment.setSetting(SettingsValue::Sound, data);

    {
        // Scoped so that the key is gone before the recorded sounds are read.
        SettingsKey key;
        playCue(key, DataPath::Transition);
    }

    // A played cue is recorded under the Transition path itself.
    QCOMPARE(environment.sounds(), plays ? QStringList{DataPath::Transition} : QStringList{});
}

void ConventionsTest::flagsAreWrittenAsYesAndDeleted()
{
    TestEnvironment environment;
    {
        // Each key lives in its own block and ends before the environment is read, so what is
        // checked is the stored state after the key has gone.
        SettingsKey key;
        key.switchOn(SettingsValue::LoadSkinQIP);
        // Switching off a setting that was never there writes nothing and leaves it absent.
        key.switchOff(SettingsValue::Help); // absent: nothing happens
    }
    // Switching on stores the literal text "yes".
    QCOMPARE(environment.setting(SettingsValue::LoadSkinQIP), QStringLiteral("yes"));
    QVERIFY(!environment.hasSetting(SettingsValue::Help));
    {
        SettingsKey key;
        // Switching off deletes the value rather than storing a "no".
        key.switchOff(SettingsValue::LoadSkinQIP);
    }
    QVERIFY(!environment.hasSetting(SettingsValue::LoadSkinQIP));
}

QTEST_MAIN(ConventionsTest)
#include "tst_conventions.moc"
