// Finding QIP in a real Wine prefix, made by wineboot: its registry as Wine writes it, its
// dosdevices (z: leads to /) and its users' folders. Slow (wineboot takes a minute): CTest runs
// it under the label "wine". Skipped, saying so, where Wine is not installed.

#include "engine/QipSearch.h"
#include "tests/support/QipFixtures.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace qipFixtures;

class QipSearchWineTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void foundInTheRealPrefix();

private:
    QString at(const QString &relative) const { return m_home + QLatin1Char('/') + relative; }

    QTemporaryDir m_dir;
    QString m_home;
};

void QipSearchWineTest::initTestCase()
{
    const QString wineboot = QStandardPaths::findExecutable(QStringLiteral("wineboot"));
    if (wineboot.isEmpty())
        QSKIP("Wine is not installed (no wineboot on the PATH): the real prefix is not made");
    QVERIFY(m_dir.isValid());
    m_home = QFileInfo(m_dir.path()).canonicalFilePath();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WINEPREFIX"), at(QStringLiteral(".wine")));
    environment.insert(QStringLiteral("HOME"), m_home);
    environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    environment.insert(QStringLiteral("WINEDLLOVERRIDES"), QStringLiteral("mscoree,mshtml="));
    environment.remove(QStringLiteral("DISPLAY"));
    QProcess boot;
    boot.setProcessEnvironment(environment);
    boot.start(wineboot, {QStringLiteral("-i")});
    QVERIFY(boot.waitForFinished(240000));
    // The registry files are written when the Wine server ends.
    QProcess server;
    server.setProcessEnvironment(environment);
    server.start(QStringLiteral("wineserver"), {QStringLiteral("-w")});
    QVERIFY(server.waitForFinished(60000));
    QVERIFY2(QFile::exists(at(".wine/system.reg")), "wineboot made no prefix");
}

void QipSearchWineTest::foundInTheRealPrefix()
{
    const QString driveC = at(".wine/drive_c");
    // Named only by the registry: three levels down in Program Files (x86).
    QVERIFY(makeQip(driveC + "/Program Files (x86)/Chat/Old/QIP", Kind::WithIcq5));
    QVERIFY(addUninstallEntry(
        at(".wine/system.reg"), "QIP",
        {{"DisplayName", "QIP 2005"}, {"InstallLocation", "C:\\Program Files (x86)\\Chat\\Old\\QIP"}}, true));
    // Found by the scan, in a user's AppData (wineboot names the user after $USER).
    const QStringList users
        = QDir(driveC + "/users").entryList({QStringLiteral("*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    QString user;
    for (const QString &name : users)
        if (name != QStringLiteral("Public"))
            user = name;
    QVERIFY2(!user.isEmpty(), qPrintable(users.join(u',')));
    QVERIFY(makeQip(driveC + "/users/" + user + "/AppData/Roaming/QIP", Kind::WithExe));
    // Outside the prefix, reached only through z:.
    QVERIFY(makeQip(at("QIP"), Kind::WithIcq5));
    QVERIFY(addUninstallEntry(at(".wine/user.reg"), "QIP",
                              {{"DisplayName", "QIP"}, {"InstallLocation", "Z:" + at("QIP").replace('/', '\\')}}));

    engine::QipSearchPlaces places;
    places.home = m_home;
    places.mountTable = at("no mount table");
    const auto result = engine::findQipInstallations(places);
    QCOMPARE(result.unanswered, QStringList());
    QStringList found;
    for (const auto &installation : result.installations)
        found.append(engine::describeQipInstallation(installation) + (installation.fromRegistry ? " registry" : ""));
    const QString appData = QFileInfo(driveC + "/users/" + user + "/AppData/Roaming/QIP").canonicalFilePath();
    QCOMPARE(found,
             (QStringList{QFileInfo(driveC + "/Program Files (x86)/Chat/Old/QIP").canonicalFilePath()
                              + " (Wine: ~/.wine) registry",
                          appData + " (Wine: ~/.wine)"}));
}

QTEST_GUILESS_MAIN(QipSearchWineTest)
#include "tst_qipsearchwine.moc"
