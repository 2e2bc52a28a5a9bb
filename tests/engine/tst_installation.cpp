// Installing through the engine, without a window: every step reported as it starts and ends,
// in order; a failed copy reported and the rest done; the refusals that write nothing; and
// current.cfg that cannot be written, which stops the installation.

#include "engine/InstallRecordStore.h"
#include "engine/Installation.h"
#include "tests/support/FileChecks.h"
#include "tests/support/FileEnvironment.h"

#include <QTest>
#include <cerrno>
#include <memory>

using engine::InstallStep;

// Lets InstallRefusal be a column type in the QTest data tables.
Q_DECLARE_METATYPE(engine::InstallRefusal)

namespace {

using Tree = QMap<QString, QByteArray>;

// A step as the test writes it: "+Folders" starting, "Folders" finished well, "Folders!2"
// finished with error number 2.
QString written(const engine::StepReport &report)
{
    // The list is indexed by report.step cast to int, so its order must match the numbering of
    // engine::InstallStep; a step with no name here would index past the end.
    static const QStringList names{QStringLiteral("UndoRecord"),      QStringLiteral("CurrentSkin"),
                                   QStringLiteral("Folders"),         QStringLiteral("BaseImages"),
                                   QStringLiteral("AnimatedSmilies"), QStringLiteral("StaticSmilies"),
                                   QStringLiteral("PackageFiles")};
    const QString name = names.at(int(report.step));
    if (!report.finished)
        return QLatin1Char('+') + name;
    // A finished report with an error comes out as the step name, "!" and the number, e.g.
    // "AnimatedSmilies!" followed by ENOENT's value.
    return report.error == 0 ? name : name + QLatin1Char('!') + QString::number(report.error);
}

} // namespace

// Each test starts from a fresh copy of the demo folder made in init(), and cleanup() releases
// that environment.
class InstallationTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { m_env.reset(); }

    void stepsInOrder_data();
    void stepsInOrder();
    void failedCopyReportedAndTheRestDone();
    void refusedBeforeAnythingIsWritten_data();
    void refusedBeforeAnythingIsWritten();
    void unwritableCurrentSkinStopsTheInstallation();

private:
    QStringList install(const engine::InstallRequest &request, engine::InstallResult *result);

    std::unique_ptr<FileEnvironment> m_env;
    QString m_root;
};

void InstallationTest::init()
{
    m_env = std::make_unique<FileEnvironment>();
    m_root = m_env->copyDemoQip();
}

// Installs, returning the steps as reported, in order.
QStringList InstallationTest::install(const engine::InstallRequest &request, engine::InstallResult *result)
{
    // installSkin calls the callback as each step starts and ends, so the list keeps the reporting
    // order.
    QStringList steps;
    *result = engine::installSkin(request, [&](const engine::StepReport &report) { steps << written(report); });
    return steps;
}

void InstallationTest::stepsInOrder_data()
{
    QTest::addColumn<bool>("activation");
    QTest::addColumn<QStringList>("steps");
    // Each copy step is reported twice, once as it starts and once as it ends, in this fixed
    // order.
    const QStringList copies{QStringLiteral("+Folders"),         QStringLiteral("Folders"),
                             QStringLiteral("+BaseImages"),      QStringLiteral("BaseImages"),
                             QStringLiteral("+AnimatedSmilies"), QStringLiteral("AnimatedSmilies"),
                             QStringLiteral("+StaticSmilies"),   QStringLiteral("StaticSmilies"),
                             QStringLiteral("+PackageFiles"),    QStringLiteral("PackageFiles")};
    const QStringList record{QStringLiteral("+UndoRecord"), QStringLiteral("UndoRecord")};
    QTest::newRow("without activation") << false << record + copies;
    // With activation, CurrentSkin comes right after the undo record and before any copy.
    QTest::newRow("with activation") << true
                                     << record
            + QStringList{QStringLiteral("+CurrentSkin"), QStringLiteral("CurrentSkin")} + copies;
}

void InstallationTest::stepsInOrder()
{
    QFETCH(bool, activation);
    QFETCH(QStringList, steps);
    // The request has no current-skin record unless the row asks for activation.
    engine::InstallRequest request{m_root, QStringLiteral("Aurora.VX"), std::nullopt};
    if (activation)
        request.currentSkin = engine::currentSkinRecordFor(QStringLiteral("Aurora.VX"));

    engine::InstallResult result;
    QCOMPARE(install(request, &result), steps);
    QCOMPARE(result.outcome, engine::Outcome::Done);
    // There are two reports per step, so result.steps holds one entry per step: 12 reports give 6
    // entries without activation, and 14 give 7 with it.
    QCOMPARE(result.steps.size(), steps.size() / 2);

    const QString skins = m_root + QStringLiteral("/Skins");
    QCOMPARE(contentsOf(skins + QStringLiteral("/current.cfg")),
             activation ? QByteArray("Aurora.VX\r\n1\r\n") : QByteArray("<unreadable>"));
    // The package's own files over the base images, the stock smilies beside them.
    const QString staged = skins + QLatin1Char('/') + StagingName + QStringLiteral("/Aurora.VX");
    // Every staged package file must end up in the installed skin with the same bytes, which shows
    // that the package's files win over base images of the same name.
    for (const QString &name : namesIn(staged, QDir::Files))
        QCOMPARE(contentsOf(skins + QStringLiteral("/Aurora.VX/") + name),
                 contentsOf(staged + QLatin1Char('/') + name));
    QCOMPARE(namesIn(skins + QStringLiteral("/Aurora.VX/Smilies/Static")),
             namesIn(skins + QStringLiteral("/ICQ5/Smilies/Static")));
    // One installation leaves exactly one undo record.
    QCOMPARE(engine::InstallRecord::recordFolders().size(), 1);
}

void InstallationTest::failedCopyReportedAndTheRestDone()
{
    // With the stock animated smilies gone, the AnimatedSmilies copy has no source and fails with
    // ENOENT.
    QVERIFY(QDir(m_root + QStringLiteral("/Skins/ICQ5/Smilies/Animated")).removeRecursively());

    engine::InstallResult result;
    const QStringList steps = install({m_root, QStringLiteral("Aurora.VX"), std::nullopt}, &result);

    // The failure is reported with its error number. The later steps still run, and the result is
    // DoneWithRemarks, not Failed.
    QVERIFY2(steps.contains(QStringLiteral("AnimatedSmilies!%1").arg(ENOENT)), qPrintable(steps.join(u' ')));
    QVERIFY2(steps.contains(QStringLiteral("StaticSmilies")), qPrintable(steps.join(u' ')));
    QVERIFY2(steps.endsWith(QStringLiteral("PackageFiles")), qPrintable(steps.join(u' ')));
    QCOMPARE(result.outcome, engine::Outcome::DoneWithRemarks);
}

void InstallationTest::refusedBeforeAnythingIsWritten_data()
{
    QTest::addColumn<QString>("skin");
    QTest::addColumn<engine::InstallRefusal>("refusal");
    // A name of only spaces counts as no name. ".." and a name that holds a path are unusable, and
    // an installed skin without a package is NoSuchPackage.
    QTest::newRow("no name") << QString() << engine::InstallRefusal::NoSkinName;
    QTest::newRow("blank name") << QStringLiteral("  ") << engine::InstallRefusal::NoSkinName;
    QTest::newRow("dots only") << QStringLiteral("..") << engine::InstallRefusal::UnusableSkinName;
    QTest::newRow("a path") << QStringLiteral("..\\ICQ5") << engine::InstallRefusal::UnusableSkinName;
    QTest::newRow("an installed skin, no package") << QStringLiteral("ICQ5") << engine::InstallRefusal::NoSuchPackage;
}

void InstallationTest::refusedBeforeAnythingIsWritten()
{
    QFETCH(QString, skin);
    QFETCH(engine::InstallRefusal, refusal);
    const Tree before = treeOf(m_root);

    // whyNotInstallable names the reason, and installSkin must then throw Refusal for the same
    // input. The tree and the record store are compared only after both calls, so neither call may
    // write anything.
    QCOMPARE(engine::whyNotInstallable(m_root, skin), refusal);
    bool refused = false;
    try {
        engine::installSkin({m_root, skin, engine::currentSkinRecordFor(skin)});
    } catch (const engine::Refusal &error) {
        refused = true;
        QCOMPARE(engine::outcomeOf(error), engine::Outcome::Refused);
    }
    QVERIFY(refused);
    QCOMPARE(treeOf(m_root), before);
    QVERIFY(engine::InstallRecord::recordFolders().isEmpty());
}

void InstallationTest::unwritableCurrentSkinStopsTheInstallation()
{
    // A folder named current.cfg makes its write fail. Unlike a refusal, this is found only when
    // the write is tried.
    QVERIFY(QDir().mkpath(m_root + QStringLiteral("/Skins/current.cfg"))); // a folder in its place

    QStringList steps;
    bool failed = false;
    try {
        engine::installSkin({m_root, QStringLiteral("Aurora.VX"), engine::currentSkinRecordFor(QStringLiteral("x"))},
                            [&](const engine::StepReport &report) { steps << written(report); });
    } catch (const engine::Refusal &) {
        QFAIL("a write that fails is no refusal");
    } catch (const platform::Error &error) {
        failed = true;
        // A failed write is thrown as platform::Error and maps to Failed, not Refused.
        QCOMPARE(engine::outcomeOf(error), engine::Outcome::Failed);
    }
    QVERIFY(failed);
    // The last report is CurrentSkin starting with no finish after it, so the failure ends the
    // reports there and no copy begins.
    QCOMPARE(steps.constLast(), QStringLiteral("+CurrentSkin"));
    // The skin's folder never appears, because the copies come after CurrentSkin.
    QVERIFY(!QFileInfo::exists(m_root + QStringLiteral("/Skins/Aurora.VX")));
    // Nothing it covers changed: no record stands in front of the installations before it.
    QVERIFY(engine::InstallRecord::recordFolders().isEmpty());
}

QTEST_GUILESS_MAIN(InstallationTest)
#include "tst_installation.moc"
