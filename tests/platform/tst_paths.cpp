// Where the program lives and how its Windows paths land on the native file system.

#include "platform/Paths.h"
#include "settings/DataPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// Qt Test fixture that builds a fake program folder, a Wine prefix and plain native folders under
// one temporary folder, points the platform seams at them, then checks how Windows-style paths
// turn into native ones and how the title, program folder and Wine prefix are found.
class TestPaths : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void nativePath_data();
    void nativePath();
    void relativePath_data();
    void relativePath();
    void mappedFolderFollowsTheProgramFolder();
    void mappingTheSameFolderAgainReplacesIt();

    void applicationTitle_data();
    void applicationTitle();
    void programFolderIsTheExecutablesFolder();
    void executablePathIsTheRunningProgram();
    void winePrefix_data();
    void winePrefix();

private:
    QString expand(QString path) const;
    void makeFolder(const QString &relative) const;
    void makeFile(const QString &relative) const;

    // Holds every file, folder and link the cases use. Its path is the real text behind the <root>
    // token.
    QTemporaryDir m_root;
    // The current directory at start. relativePath changes it, so cleanup puts it back after each
    // case.
    QString m_startDirectory;
};

// <root> the temporary folder, <program> the program folder, <c> and <d> Wine's drives.
QString TestPaths::expand(QString path) const
{
    // Replaces tokens in the by-value copy in place. <c> becomes <root>/wine/dosdevices/c:, the
    // path through the drive link and not the resolved drive_c folder, so nativePath is expected
    // to keep the dosdevices spelling. For example, <c>/Program Files/QIP becomes
    // <root>/wine/dosdevices/c:/Program Files/QIP.
    return path.replace(QStringLiteral("<program>"), m_root.path() + QStringLiteral("/program"))
        .replace(QStringLiteral("<c>"), m_root.path() + QStringLiteral("/wine/dosdevices/c:"))
        .replace(QStringLiteral("<d>"), m_root.path() + QStringLiteral("/wine/dosdevices/d:"))
        .replace(QStringLiteral("<root>"), m_root.path());
}

void TestPaths::makeFolder(const QString &relative) const
{
    // A failed QVERIFY here returns only from this helper. The calling test goes on.
    QVERIFY(QDir().mkpath(m_root.path() + QLatin1Char('/') + relative));
}

void TestPaths::makeFile(const QString &relative) const
{
    QFile file(m_root.path() + QLatin1Char('/') + relative);
    // Parent folders are made first, because opening for writing does not create them. The file is
    // left empty and is closed when the QFile goes out of scope.
    QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
    QVERIFY(file.open(QIODevice::WriteOnly));
}

void TestPaths::initTestCase()
{
    // Stops the whole test case early if the temporary folder could not be made.
    QVERIFY(m_root.isValid());
    // Saved before any case changes the current directory.
    m_startDirectory = QDir::currentPath();
    // The program's Data tree. NO.wav is in capitals for the relativePath case lookup, and res is
    // the folder the BaseImages literal points into.
    makeFile(QStringLiteral("program/Data/Sound/click.wav"));
    makeFile(QStringLiteral("program/Data/Sound/NO.wav"));
    makeFile(QStringLiteral("program/Data/Help.chm"));
    makeFolder(QStringLiteral("program/Data/res"));
    // Mixed-case and Cyrillic names inside drive C, which a case-insensitive lookup must find with
    // their exact spelling.
    makeFolder(QStringLiteral("wine/drive_c/Program Files/QIP/Skins/ICQ5/Smilies/Animated"));
    makeFile(QStringLiteral("wine/drive_c/Program Files/QIP/Skins/Для установки через Lumeno/Blue.VX/desc.txt"));
    // Drive D lives outside the prefix and is reached only through its link.
    makeFolder(QStringLiteral("disk_d/Skins"));
    makeFolder(QStringLiteral("wine/dosdevices"));
    // The link targets are relative to wine/dosdevices. ../drive_c leads to wine/drive_c, and
    // ../../disk_d leads to <root>/disk_d.
    QVERIFY(QFile::link(QStringLiteral("../drive_c"), m_root.path() + QStringLiteral("/wine/dosdevices/c:")));
    QVERIFY(QFile::link(QStringLiteral("../../disk_d"), m_root.path() + QStringLiteral("/wine/dosdevices/d:")));
    makeFolder(QStringLiteral("native/QIP/Skins/ICQ5"));
    // Two folders differing only in letter case, so the cases can show that an exactly spelled
    // name wins over a lookup.
    makeFolder(QStringLiteral("native/twins/skins"));
    makeFolder(QStringLiteral("native/twins/SKINS"));

    // With the executable at <root>/program/Lumeno, programFolder is <root>/program, which is what
    // <program> expands to.
    platform::setExecutablePathForTesting(m_root.path() + QStringLiteral("/program/Lumeno"));
    // Drive letters then resolve under <root>/wine/dosdevices.
    platform::setWinePrefixForTesting(m_root.path() + QStringLiteral("/wine"));
    // The program maps its data-directory literal the same way at start.
    platform::mapWindowsFolder(DataPath::Directory, [] { return platform::programFolder() + QStringLiteral("/Data"); });
}

void TestPaths::cleanup()
{
    QDir::setCurrent(m_startDirectory);
    // Several cases move the executable. The data mapping asks programFolder on each lookup, so
    // resetting this puts <program>/Data back.
    platform::setExecutablePathForTesting(m_root.path() + QStringLiteral("/program/Lumeno"));
}

void TestPaths::nativePath_data()
{
    QTest::addColumn<QString>("programPath");
    QTest::addColumn<QString>("expected");

    QTest::newRow("data literal") << DataPath::Directory + QStringLiteral("\\Sound\\click.wav")
                                  << "<program>/Data/Sound/click.wav";
    QTest::newRow("data literal itself") << DataPath::Directory << "<program>/Data";
    QTest::newRow("data literal, base images") << DataPath::BaseImages << "<program>/Data/res/*.*";
    // The literal is matched regardless of letter case, and the result takes the on-disk spelling
    // Data/res.
    QTest::newRow("data literal in capitals") << "C:\\PROGRAM FILES\\VELDRAKE\\LUMENO\\DATA\\RES"
                                              << "<program>/Data/res";
    QTest::newRow("help file under Veldrake") << DataPath::HelpFile << "<program>/Data/Help.chm";
    // Forward slashes are accepted too, and CLICK.WAV is matched to the file click.wav.
    QTest::newRow("data literal with slashes") << "c:/program files/veldrake/lumeno/data/sound/CLICK.WAV"
                                               << "<program>/Data/Sound/click.wav";
    // A file missing under the mapped folder still maps, with its name kept as spelled.
    QTest::newRow("missing data file") << DataPath::SoundFolder + QStringLiteral("none.wav")
                                       << "<program>/Data/Sound/none.wav";
    // Database begins with Data but is not the data folder. Matching is by whole components, so
    // the path falls through to drive C.
    QTest::newRow("beside the data folder") << "C:\\Program Files\\veldrake\\Lumeno\\Database"
                                            << "<c>/Program Files/veldrake/Lumeno/Database";
    QTest::newRow("drive path") << "c:\\Program Files\\QIP\\Skins"
                                << "<c>/Program Files/QIP/Skins";
    QTest::newRow("drive letter in capitals") << "C:\\Program Files\\QIP"
                                              << "<c>/Program Files/QIP";
    // A drive root maps to the drive link itself, with no trailing separator.
    QTest::newRow("drive root") << "D:\\"
                                << "<d>";
    QTest::newRow("drive root with doubled separator") << "D:\\\\Skins"
                                                       << "<d>/Skins";
    // Each component is looked up on disk, so every one gets the disk's spelling.
    QTest::newRow("letter case looked up") << "c:\\program files\\qip\\SKINS\\icq5\\smilies\\ANIMATED"
                                           << "<c>/Program Files/QIP/Skins/ICQ5/Smilies/Animated";
    QTest::newRow("Cyrillic letter case looked up")
        << "C:\\Program Files\\QIP\\Skins\\для установки через lumeno\\blue.vx\\DESC.TXT"
        << "<c>/Program Files/QIP/Skins/Для установки через Lumeno/Blue.VX/desc.txt";
    // New.VX does not exist. It and everything after it stay as spelled, while the components
    // before it take the disk's spelling.
    QTest::newRow("missing part kept as spelled") << "c:\\program files\\qip\\skins\\New.VX\\Smilies"
                                                  << "<c>/Program Files/QIP/Skins/New.VX/Smilies";
    QTest::newRow("native absolute") << "<root>/native/QIP"
                                     << "<root>/native/QIP";
    // After an existing native folder, the remaining components are still looked up, even when the
    // separators are mixed.
    QTest::newRow("native root, program tail") << "<root>/native/QIP\\skins\\icq5"
                                               << "<root>/native/QIP/Skins/ICQ5";
    QTest::newRow("repeated separators") << "<root>//native\\\\QIP/\\Skins"
                                         << "<root>/native/QIP/Skins";
    QTest::newRow("file-system root") << "/\\Skins"
                                      << "/Skins";
    // When the exactly spelled name exists, no lookup replaces it with its twin. This also holds
    // when the path goes on to a missing name.
    QTest::newRow("spelled name before its twin") << "<root>/native/twins/SKINS"
                                                  << "<root>/native/twins/SKINS";
    QTest::newRow("spelled twin in lower case") << "<root>/native/twins/skins"
                                                << "<root>/native/twins/skins";
    QTest::newRow("spelled twin on the way") << "<root>/native/twins/SKINS/New.VX"
                                             << "<root>/native/twins/SKINS/New.VX";
    QTest::newRow("spelled twin in lower case on the way") << "<root>/native/twins/skins/New.VX"
                                                           << "<root>/native/twins/skins/New.VX";
}

void TestPaths::nativePath()
{
    QFETCH(QString, programPath);
    QFETCH(QString, expected);
    // Both sides are expanded, so they name the same temporary folder.
    QCOMPARE(platform::nativePath(expand(programPath)), expand(expected));
}

void TestPaths::relativePath_data()
{
    QTest::addColumn<QString>("currentDirectory");
    QTest::addColumn<QString>("programPath");
    QTest::addColumn<QString>("expected");

    // Relative paths are resolved against the current directory but come back relative.
    QTest::newRow("as spelled") << "<program>" << DataPath::RelativeNo << "Data/Sound/NO.wav";
    QTest::newRow("letter case looked up") << "<program>"
                                           << "data\\sound\\no.WAV"
                                           << "Data/Sound/NO.wav";
    QTest::newRow("missing file") << "<program>"
                                  << "Data\\Sound\\gone.wav"
                                  << "Data/Sound/gone.wav";
    // Under <root> there is no data folder, so nothing is found. Only the separators change.
    QTest::newRow("elsewhere nothing to look up") << "<root>"
                                                  << "data\\sound\\no.WAV"
                                                  << "data/sound/no.WAV";
}

void TestPaths::relativePath()
{
    QFETCH(QString, currentDirectory);
    QFETCH(QString, programPath);
    QFETCH(QString, expected);
    QVERIFY(QDir::setCurrent(expand(currentDirectory)));
    // The path is not expanded, because these cases test relative paths.
    QCOMPARE(platform::nativePath(programPath), expected);
}

void TestPaths::mappedFolderFollowsTheProgramFolder()
{
    platform::setExecutablePathForTesting(QStringLiteral("/opt/elsewhere/Lumeno"));
    // /opt/elsewhere does not exist, so click.wav is kept as spelled under the moved folder.
    QCOMPARE(platform::nativePath(DataPath::Click), QStringLiteral("/opt/elsewhere/Data/Sound/click.wav"));
}

void TestPaths::mappingTheSameFolderAgainReplacesIt()
{
    // A different spelling of the data literal replaces the existing mapping instead of adding a
    // second one.
    platform::mapWindowsFolder(QStringLiteral("c:\\PROGRAM FILES\\veldrake\\lumeno\\data"),
                               [] { return QStringLiteral("/srv/data"); });
    const QString mapped = platform::nativePath(DataPath::Yes);
    // The start mapping is restored before any QCOMPARE. A failed compare returns at once and
    // would otherwise leave /srv/data in place for later cases.
    platform::mapWindowsFolder(DataPath::Directory, [] { return platform::programFolder() + QStringLiteral("/Data"); });
    QCOMPARE(mapped, QStringLiteral("/srv/data/Sound/yes.wav"));
    QCOMPARE(platform::nativePath(DataPath::Yes), expand(QStringLiteral("<program>/Data/Sound/yes.wav")));
}

void TestPaths::applicationTitle_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("title");

    // The title is the file name without its last extension, with every letter after the first
    // lower-cased. For example, LUMENO.EXE gives Lumeno and My.Tool.exe gives My.tool.
    QTest::newRow("the program") << "/opt/lumeno/Lumeno"
                                 << "Lumeno";
    QTest::newRow("Windows name in capitals") << "/opt/lumeno/LUMENO.EXE"
                                              << "Lumeno";
    QTest::newRow("first letter kept") << "/opt/lumeno/lumeno"
                                       << "lumeno";
    QTest::newRow("only the last extension goes") << "/opt/My.Tool.exe"
                                                  << "My.tool";
}

void TestPaths::applicationTitle()
{
    QFETCH(QString, executable);
    QFETCH(QString, title);
    platform::setExecutablePathForTesting(executable);
    QCOMPARE(platform::applicationTitle(), title);
}

void TestPaths::programFolderIsTheExecutablesFolder()
{
    platform::setExecutablePathForTesting(QStringLiteral("/opt/Для программ/Lumeno"));
    QCOMPARE(platform::programFolder(), QStringLiteral("/opt/Для программ"));
}

void TestPaths::executablePathIsTheRunningProgram()
{
    // An empty path clears the seam, so the real running program is used. The test reads it here
    // through /proc/self/exe.
    platform::setExecutablePathForTesting(QString());
    QCOMPARE(platform::executablePath(), QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
    QCOMPARE(platform::programFolder(),
             QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath());
}

void TestPaths::winePrefix_data()
{
    QTest::addColumn<QByteArray>("environment"); // null: WINEPREFIX unset
    QTest::addColumn<QString>("override");
    QTest::addColumn<QString>("expected");

    QTest::newRow("default") << QByteArray() << QString() << QDir::homePath() + QStringLiteral("/.wine");
    // A variable that is set but empty falls back to the default, like an unset one.
    QTest::newRow("empty variable") << QByteArray("") << QString() << QDir::homePath() + QStringLiteral("/.wine");
    QTest::newRow("from the variable") << QByteArray("/srv/wine") << QString() << "/srv/wine";
    // The override seam wins over the variable. A null override in the other rows lets the
    // variable decide.
    QTest::newRow("test seam first") << QByteArray("/srv/wine") << "/tmp/prefix"
                                     << "/tmp/prefix";
}

void TestPaths::winePrefix()
{
    QFETCH(QByteArray, environment);
    QFETCH(QString, override);
    QFETCH(QString, expected);

    // qgetenv gives an empty array both when the variable is unset and when it is empty, so
    // whether it was set is recorded separately.
    const QByteArray saved = qgetenv("WINEPREFIX");
    const bool wasSet = qEnvironmentVariableIsSet("WINEPREFIX");
    if (environment.isNull())
        qunsetenv("WINEPREFIX");
    else
        qputenv("WINEPREFIX", environment);
    platform::setWinePrefixForTesting(override);
    const QString prefix = platform::winePrefix();

    // The seam and the variable are restored before the compare, since a failed QCOMPARE returns
    // at once and would leave them changed.
    platform::setWinePrefixForTesting(m_root.path() + QStringLiteral("/wine"));
    if (wasSet)
        qputenv("WINEPREFIX", saved);
    else
        qunsetenv("WINEPREFIX");
    QCOMPARE(prefix, expected);
}

QTEST_GUILESS_MAIN(TestPaths)
#include "tst_paths.moc"
