// Adding a package through the engine with the name clash decided up front: the old package
// replaced, both kept, or nothing added; and how an addition's end is told: done, done with
// entries left out, refused or failed.

#include "engine/SkinAddition.h"
#include "tests/support/ArchiveFixtures.h"
#include "tests/support/FileChecks.h"
#include "tests/support/FileEnvironment.h"

#include <QTest>
#include <memory>

using namespace archiveFixtures;

// Registered so these types can serve as columns in the data-driven rows below.
Q_DECLARE_METATYPE(archiveFixtures::Entry)
Q_DECLARE_METATYPE(engine::NameClashChoice)
Q_DECLARE_METATYPE(engine::Outcome)

class SkinAdditionTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { m_env.reset(); }

    void clashDecidedUpFront_data();
    void clashDecidedUpFront();
    void outcomes_data();
    void outcomes();
    void folderInTheStagingFolderRefused();

private:
    QString staging() const { return m_root + Staging; }
    QString archive(const QList<Entry> &entries, const QString &name = QStringLiteral("Blue.zip"));

    std::unique_ptr<FileEnvironment> m_env;
    QString m_root;
};

// Each test starts with a QIP root in a fresh environment and an existing package Blue.VX in the
// staging folder, whose a.bmp holds "old"; every clash below is measured against it.
void SkinAdditionTest::init()
{
    m_env = std::make_unique<FileEnvironment>();
    m_root = m_env->root() + QStringLiteral("/QIP");
    writeFile(staging() + QStringLiteral("/Blue.VX/a.bmp"), "old");
}

// Writes a zip of the given entries under the environment root and returns its path; if it cannot
// be written, the test fails.
QString SkinAdditionTest::archive(const QList<Entry> &entries, const QString &name)
{
    const QString path = m_env->root() + QLatin1Char('/') + name;
    if (!writeArchive(path, {"zip", "none", nullptr, entries}))
        QTest::qFail("cannot write the archive", __FILE__, __LINE__);
    return path;
}

// Replace overwrites Blue.VX in place. Keep both adds a second package under a numbered name.
// Refuse adds nothing and raises NameClash naming Blue.VX.
void SkinAdditionTest::clashDecidedUpFront_data()
{
    QTest::addColumn<engine::NameClashChoice>("choice");
    QTest::addColumn<QString>("name"); // the new package's name, empty when refused
    QTest::addColumn<QStringList>("packages"); // the staging folder afterwards
    QTest::addColumn<QByteArray>("oldPackage"); // Blue.VX/a.bmp afterwards
    QTest::newRow("replace") << engine::NameClashChoice::Replace << QStringLiteral("Blue.VX")
                             << QStringList{QStringLiteral("Blue.VX")} << QByteArray("new");
    // The kept copy takes the archive's own lower-case spelling, with (2) before the extension.
    QTest::newRow("keep both") << engine::NameClashChoice::KeepBoth << QStringLiteral("blue (2).vx")
                               << QStringList{QStringLiteral("Blue.VX"), QStringLiteral("blue (2).vx")}
                               << QByteArray("old");
    QTest::newRow("refuse") << engine::NameClashChoice::Refuse << QString() << QStringList{QStringLiteral("Blue.VX")}
                            << QByteArray("old");
}

void SkinAdditionTest::clashDecidedUpFront()
{
    QFETCH(engine::NameClashChoice, choice);
    QFETCH(QString, name);
    QFETCH(QStringList, packages);
    QFETCH(QByteArray, oldPackage);
    // The same name in another letter case lands on the same package.
    const QString source = archive({file("blue.vx/a.bmp", "new")});

    QString added;
    QString clash;
    // A refused clash raises NameClash instead of returning, and outcomeOf maps that exception to
    // Refused.
    try {
        added = engine::addSkinPackage(m_root, source, choice).name;
    } catch (const engine::NameClash &error) {
        clash = error.existing();
        QCOMPARE(engine::outcomeOf(error), engine::Outcome::Refused);
    }

    QCOMPARE(added, name);
    // NameClash names the existing package only in the refuse row, where name is empty.
    QCOMPARE(clash, name.isEmpty() ? QStringLiteral("Blue.VX") : QString());
    QCOMPARE(namesIn(staging()), packages); // nothing hidden left either
    QCOMPARE(contentsOf(staging() + QStringLiteral("/Blue.VX/a.bmp")), oldPackage);
}

// A link entry pointing outside the package is left out while the file is added, which gives
// DoneWithRemarks. A folder alone gives nothing to add, so the result is Refused. The empty row
// stands for a damaged archive.
void SkinAdditionTest::outcomes_data()
{
    QTest::addColumn<QList<Entry>>("entries");
    QTest::addColumn<engine::Outcome>("outcome");
    QTest::newRow("a new package") << QList<Entry>{file("Red/a.bmp")} << engine::Outcome::Done;
    QTest::newRow("a link left out") << QList<Entry>{file("Red/a.bmp"), softLink("Red/b.bmp", "/etc/passwd")}
                                     << engine::Outcome::DoneWithRemarks;
    QTest::newRow("nothing to add") << QList<Entry>{folder("Red/")} << engine::Outcome::Refused;
    QTest::newRow("a damaged archive") << QList<Entry>{} << engine::Outcome::Failed;
}

void SkinAdditionTest::outcomes()
{
    QFETCH(QList<Entry>, entries);
    QFETCH(engine::Outcome, outcome);
    QString source = archive(entries, QStringLiteral("Red.zip"));
    // For the empty row the archive is overwritten with a few bytes that do not make a whole
    // archive.
    if (entries.isEmpty())
        source = writeFile(m_env->root() + QStringLiteral("/Red.zip"), "PK\x03\x04 cut short");

    // addSkinPackage either returns a result whose outcome() is read, or throws a platform::Error
    // that outcomeOf maps to an outcome.
    engine::Outcome ended = engine::Outcome::Done;
    try {
        ended = engine::addSkinPackage(m_root, source, engine::NameClashChoice::Refuse).outcome();
    } catch (const platform::Error &error) {
        ended = engine::outcomeOf(error);
    }
    QCOMPARE(ended, outcome);
    QStringList packages{QStringLiteral("Blue.VX")};
    // Only a finished addition leaves Red.VX beside Blue.VX; a refused or failed one must leave
    // the staging folder as it was.
    if (outcome == engine::Outcome::Done || outcome == engine::Outcome::DoneWithRemarks)
        packages << QStringLiteral("Red.VX");
    QCOMPARE(namesIn(staging()), packages); // and nothing hidden left where nothing was added
}

void SkinAdditionTest::folderInTheStagingFolderRefused()
{
    // A source already inside the staging folder is refused outright, even with KeepBoth, and
    // nothing is copied.
    QVERIFY_THROWS_EXCEPTION(
        engine::Refusal,
        engine::addSkinPackage(m_root, staging() + QStringLiteral("/Blue.VX"), engine::NameClashChoice::KeepBoth));
    QCOMPARE(namesIn(staging()), QStringList{QStringLiteral("Blue.VX")});
}

QTEST_GUILESS_MAIN(SkinAdditionTest)
#include "tst_skinaddition.moc"
