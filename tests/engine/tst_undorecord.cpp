// The undo record and the undo, without a window: a record reads back as it was written, an
// installation undone leaves QIP's skin folder byte for byte as it was, and every way an undo
// ends is a kind with its outcome.

#include "engine/InstallRecordStore.h"
#include "engine/Installation.h"
#include "engine/Undo.h"
#include "tests/support/FileChecks.h"
#include "tests/support/FileEnvironment.h"

#include <QTest>
#include <memory>

Q_DECLARE_METATYPE(engine::UndoKind)
Q_DECLARE_METATYPE(engine::Outcome)

namespace {

const QString Skin = QStringLiteral("Aurora.VX");

} // namespace

class UndoRecordTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { m_env.reset(); }

    void recordReadsBackAsWritten();
    void undoPutsBackByteForByte_data();
    void undoPutsBackByteForByte();
    void undoEnds_data();
    void undoEnds();

private:
    QString skins() const { return m_root + QStringLiteral("/Skins"); }
    void install(bool activation);

    std::unique_ptr<FileEnvironment> m_env;
    QString m_root;
};

void UndoRecordTest::init()
{
    m_env = std::make_unique<FileEnvironment>();
    m_root = m_env->copyDemoQip();
}

void UndoRecordTest::install(bool activation)
{
    engine::installSkin({m_root, Skin, activation ? std::optional(engine::currentSkinRecordFor(Skin)) : std::nullopt});
}

void UndoRecordTest::recordReadsBackAsWritten()
{
    writeFile(skins() + QStringLiteral("/current.cfg"), "ICQ5\r\n1\r\n");
    writeFile(skins() + QStringLiteral("/Aurora.VX/clbg.bmp"), "an older picture");
    const engine::InstallPlan plan = engine::planInstallation(m_root, Skin, engine::currentSkinRecordFor(Skin));
    QString folder;
    QCOMPARE(engine::InstallRecord::write(plan, &folder), 0);

    engine::InstallRecord::Record record;
    QString reason;
    QVERIFY2(engine::InstallRecord::read(folder, &record, &reason), qPrintable(reason));
    QCOMPARE(record.skin, Skin);
    QCOMPARE(record.root, m_root);
    QCOMPARE(record.folders.size(), plan.folders.size());
    QVERIFY(record.folders.first().existed); // the older picture's folder
    QCOMPARE(record.files.size(), plan.writes.size());
    for (qsizetype i = 0; i < record.files.size(); ++i)
        QCOMPARE(record.files[i].path, plan.writes[i].target);
    QVERIFY(record.files.first().isConfig);
    QCOMPARE(record.files.first().before.kind, engine::InstallRecord::FileState::File);
    // The manifest made again from what was read is the one on disk, checksum line and all.
    QCOMPARE(engine::InstallRecord::manifestText(record), contentsOf(folder + QStringLiteral("/manifest")));
}

void UndoRecordTest::undoPutsBackByteForByte_data()
{
    QTest::addColumn<bool>("installedBefore"); // an older Aurora.VX, with a file of its own and a link
    QTest::addColumn<bool>("configBefore");
    QTest::addColumn<bool>("activation");
    QTest::newRow("new skin") << false << false << false;
    QTest::newRow("new skin, activated, no current.cfg before") << false << false << true;
    QTest::newRow("over an older version, activated") << true << true << true;
    QTest::newRow("over an older version, current.cfg kept") << true << true << false;
}

void UndoRecordTest::undoPutsBackByteForByte()
{
    QFETCH(bool, installedBefore);
    QFETCH(bool, configBefore);
    QFETCH(bool, activation);
    if (installedBefore) {
        const QString old = skins() + QStringLiteral("/Aurora.VX");
        writeFile(old + QStringLiteral("/clbg.bmp"), "an older picture");
        writeFile(old + QStringLiteral("/mine.txt"), "the user's own");
        QFile::setPermissions(old + QStringLiteral("/clbg.bmp"), QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(QFile::link(QStringLiteral("mine.txt"), old + QStringLiteral("/msgbg.bmp")));
    }
    if (configBefore)
        writeFile(skins() + QStringLiteral("/current.cfg"), "ICQ5\r\n1\r\n");
    const QMap<QString, QByteArray> before = snapshot(m_root);

    install(activation);
    QVERIFY(snapshot(m_root) != before);
    const engine::UndoResult undone = engine::undoNewestInstallation();

    QCOMPARE(undone.kind, engine::UndoKind::Undone);
    QCOMPARE(undone.outcome(), engine::Outcome::Done);
    QVERIFY2(undone.message.startsWith(QStringLiteral("Установка отменена")), qPrintable(undone.message));
    QCOMPARE(snapshot(m_root), before);
    QVERIFY(engine::InstallRecord::recordFolders().isEmpty());
}

void UndoRecordTest::undoEnds_data()
{
    QTest::addColumn<QString>("afterInstalling"); // what happens between the installation and the undo
    QTest::addColumn<engine::UndoKind>("kind");
    QTest::addColumn<engine::Outcome>("outcome");
    QTest::newRow("nothing installed") << QStringLiteral("no installation") << engine::UndoKind::NothingToUndo
                                       << engine::Outcome::Refused;
    QTest::newRow("a file edited since") << QStringLiteral("edit") << engine::UndoKind::ChangedSince
                                         << engine::Outcome::Refused;
    QTest::newRow("a file added since") << QStringLiteral("add") << engine::UndoKind::AddedSince
                                        << engine::Outcome::Refused;
    QTest::newRow("the record's manifest altered")
        << QStringLiteral("damage manifest") << engine::UndoKind::RecordDamaged << engine::Outcome::Refused;
    QTest::newRow("a saved copy altered")
        << QStringLiteral("damage saved copy") << engine::UndoKind::RecordDamaged << engine::Outcome::Refused;
}

void UndoRecordTest::undoEnds()
{
    QFETCH(QString, afterInstalling);
    QFETCH(engine::UndoKind, kind);
    QFETCH(engine::Outcome, outcome);
    writeFile(skins() + QStringLiteral("/Aurora.VX/clbg.bmp"), "an older picture"); // a saved copy
    if (afterInstalling != QLatin1String("no installation"))
        install(true);
    const QString record = engine::InstallRecord::recordFolders().value(0);
    const QString installed = skins() + QStringLiteral("/Aurora.VX");
    if (afterInstalling == QLatin1String("edit"))
        writeFile(installed + QStringLiteral("/clbg.bmp"), "edited since");
    else if (afterInstalling == QLatin1String("add"))
        writeFile(installed + QStringLiteral("/Smilies/Static/new.gif"), "new");
    else if (afterInstalling == QLatin1String("damage manifest"))
        writeFile(record + QStringLiteral("/manifest"),
                  contentsOf(record + QStringLiteral("/manifest")).replace("Aurora", "Aurorb"));
    else if (afterInstalling == QLatin1String("damage saved copy"))
        writeFile(record + QStringLiteral("/saved/") + namesIn(record + QStringLiteral("/saved")).value(0),
                  "not what was saved");
    const QMap<QString, QByteArray> before = snapshot(m_root);

    const engine::UndoResult result = engine::undoNewestInstallation();

    QCOMPARE(result.kind, kind);
    QCOMPARE(result.outcome(), outcome);
    QVERIFY(!result.message.isEmpty());
    if (outcome == engine::Outcome::Refused)
        QCOMPARE(snapshot(m_root), before);
}

QTEST_GUILESS_MAIN(UndoRecordTest)
#include "tst_undorecord.moc"
