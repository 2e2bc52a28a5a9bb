// The QIP root kept between runs, set without a window: what «Задать» leaves behind.

#include "engine/Catalogue.h"
#include "engine/QipRoot.h"
#include "settings/SettingsKey.h"
#include "settings/TextTable.h"
#include "tests/support/FileChecks.h"
#include "tests/support/FileEnvironment.h"

#include <QTest>
#include <memory>

class QipRootTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_env = std::make_unique<FileEnvironment>(); }
    void cleanup() { m_env.reset(); }

    void setAsTheButtonSetsIt_data();
    void setAsTheButtonSetsIt();
    void unwritableTextTableRaises();

private:
    std::unique_ptr<FileEnvironment> m_env;
};

void QipRootTest::setAsTheButtonSetsIt_data()
{
    QTest::addColumn<bool>("skinsFolder"); // the root has a Skins folder, where the staging folder goes
    QTest::newRow("a QIP folder") << true;
    QTest::newRow("a folder without Skins") << false;
}

void QipRootTest::setAsTheButtonSetsIt()
{
    QFETCH(bool, skinsFolder);
    const QString root = m_env->copyDemoQip();
    if (!skinsFolder)
        QVERIFY(QDir(root + QStringLiteral("/Skins")).removeRecursively());
    m_env->setSetting(SettingsValue::SkinName, QStringLiteral("Ember.VX"));
    QCOMPARE(engine::storedQipRoot(), std::nullopt);

    engine::setQipRoot(root);

    QCOMPARE(engine::storedQipRoot(), std::optional(root));
    QVERIFY(!m_env->hasSetting(SettingsValue::SkinName));
    QCOMPARE(TextTable().text(QStringLiteral("Option"), QStringLiteral("Dir QIP")), root);
    // The staging folder is made only where QIP's Skins folder is: never its parents.
    QCOMPARE(QFileInfo(root + Staging).isDir(), skinsFolder);
    QCOMPARE(engine::usableSkinPackages(root).isEmpty(), !skinsFolder);
}

void QipRootTest::unwritableTextTableRaises()
{
    QVERIFY(QDir().mkpath(m_env->textTableFile())); // a folder where the table goes
    QVERIFY_THROWS_EXCEPTION(platform::Error, engine::recordQipRootInTextTable(m_env->root()));
}

QTEST_GUILESS_MAIN(QipRootTest)
#include "tst_qiproot.moc"
