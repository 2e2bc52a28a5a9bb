// lumeno root and lumeno list, and what every command does without a QIP root: the stored root
// shown and set as «Задать» sets it, the root of one run, the catalogue's packages in its order,
// names from outside escaped for a person and exact in JSON.

#include "tests/cli/CommandSuite.h"
#include "tests/support/FileChecks.h"

#include "engine/Catalogue.h"
#include "platform/TextCodec.h"
#include "settings/SettingsKey.h"

#include <QDir>
#include <QJsonArray>

namespace {

// The exact refusal for standard error, with its trailing newline; the JSON "error" field carries
// the same text without it.
const QString NoRoot = u"Корневой каталог QIP'а не задан. Задайте его командой «lumeno root ПАПКА» или укажите "
                       u"для одного запуска: --root ПАПКА.\n"_qs;

} // namespace

class RootListTest : public CommandSuite
{
    Q_OBJECT

private slots:
    void init();
    void everyCommandRefusedWithoutRoot_data();
    void everyCommandRefusedWithoutRoot();
    void setFirstThenChanged();
    void setRefusesWhatIsNoFolder();
    void shownAsStored();
    void rootOfOneRunLeavesTheStoredOne();
    void listInCatalogueOrder();
    void listOfEmptyOrMissingStagingFolder();
    void namesFromOutsideEscapedForAPersonExactInJson();

private:
    // The staging folder under a given QIP root, e.g. the folder copyDemoQip returned.
    QString staging(const QString &root) const { return root + Staging; }
};

void RootListTest::init()
{
    CommandSuite::init();
    // The settings text table is written so that the stored root can later be read back from it,
    // decoded from ANSI.
    m_env->writeLabelledTextTable();
}

// Every command, a plain «root» included, is refused the same way when no root is stored.
void RootListTest::everyCommandRefusedWithoutRoot_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("root") << QStringList{u"root"_qs};
    QTest::newRow("list") << QStringList{u"list"_qs};
    QTest::newRow("install") << QStringList{u"install"_qs, u"Aurora.VX"_qs};
    QTest::newRow("add") << QStringList{u"add"_qs, u"Aurora.zip"_qs};
    QTest::newRow("check") << QStringList{u"check"_qs, u"Aurora.VX"_qs};
    QTest::newRow("undo") << QStringList{u"undo"_qs};
}

void RootListTest::everyCommandRefusedWithoutRoot()
{
    QFETCH(QStringList, arguments);
    // The refusal must not touch the tree, and must leave no undo record under the data home.
    const auto before = treeOf(m_root);
    const CommandResult result = m_lumeno->run(arguments);
    QCOMPARE(result.exitCode, 3);
    QCOMPARE(result.out, QString());
    QCOMPARE(result.err, NoRoot);

    const CommandResult json = m_lumeno->run(arguments + QStringList{u"--json"_qs});
    QCOMPARE(json.exitCode, 3);
    QCOMPARE(json.json().value(u"command"_qs).toString(), arguments.first());
    QCOMPARE(json.json().value(u"exitCode"_qs).toInt(), 3);
    // Appending the newline makes the JSON error comparable with the standard-error text.
    QCOMPARE(json.json().value(u"error"_qs).toString() + u"\n"_qs, NoRoot);
    QCOMPARE(treeOf(m_root), before);
    QCOMPARE(namesIn(m_env->dataHome() + u"/Lumeno/undo"_qs), QStringList());
}

void RootListTest::setFirstThenChanged()
{
    // A stored skin name is dropped once the root is set.
    m_env->setSetting(SettingsValue::SkinName, u"Aurora.VX"_qs);
    // Removing the staging folder first shows that setting the root creates it again.
    QDir(staging(m_root)).removeRecursively();
    const CommandResult first = m_lumeno->run({u"root"_qs, m_root});
    QCOMPARE(first.exitCode, 0);
    // The exact text of the windows, including the Latin final a in QIP'a and the space before the
    // newline.
    QCOMPARE(first.out,
             u"Путь к главному каталогу QIP'a установлен как '"_qs + m_root
                 + u"'. \nТеперь вы можете выбрать из выпадающего списка доступные для установки скины.\n"_qs);
    QCOMPARE(m_env->setting(SettingsValue::Dir), m_root);
    QVERIFY(!m_env->hasSetting(SettingsValue::SkinName));
    QVERIFY(QFileInfo(staging(m_root)).isDir());
    // On failure the raw bytes of the table are printed, to show what was actually written.
    QVERIFY2(platform::decodeAnsi(contentsOf(m_env->textTableFile())).contains(u"Dir QIP="_qs + m_root),
             contentsOf(m_env->textTableFile()).constData());

    const QString other = m_env->copyDemoQip(u"Другой QIP"_qs);
    // The path ending in /Skins/.. is stored and reported cleaned, equal to `other`.
    const CommandResult changed = m_lumeno->run({u"root"_qs, other + u"/Skins/.."_qs, u"--json"_qs});
    QCOMPARE(changed.exitCode, 0);
    const QJsonObject json = changed.json();
    QCOMPARE(json.value(u"root"_qs).toString(), other);
    QCOMPARE(json.value(u"previousRoot"_qs).toString(), m_root);
    QCOMPARE(json.value(u"stagingFolder"_qs).toString(), staging(other));
    // With an earlier root stored, the message says «изменен» rather than «установлен».
    QCOMPARE(json.value(u"message"_qs).toString(),
             u"Путь к главному каталогу QIP'a изменен как '"_qs + other + u"'"_qs);
    QCOMPARE(m_env->setting(SettingsValue::Dir), other);
}

void RootListTest::setRefusesWhatIsNoFolder()
{
    // Both a missing path and a regular file are refused with the same text, and no root is
    // stored.
    const QString file = writeFile(m_env->root() + u"/file"_qs, "x");
    for (const QString &folder : {m_env->root() + u"/missing"_qs, file}) {
        const CommandResult result = m_lumeno->run({u"root"_qs, folder});
        QCOMPARE(result.exitCode, 3);
        QCOMPARE(result.err, u"Папка «"_qs + folder + u"» не найдена.\n"_qs);
        QVERIFY(!m_env->hasSetting(SettingsValue::Dir));
    }
}

void RootListTest::shownAsStored()
{
    // Stored as the windows stored it, not necessarily a folder of this machine.
    m_env->setSetting(SettingsValue::Dir, u"c:\\Program Files\\QIP"_qs);
    // The stored value is printed as it is, even though no such folder exists here.
    const CommandResult result = m_lumeno->run({u"root"_qs});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, u"c:\\Program Files\\QIP\n"_qs);
    QCOMPARE(m_lumeno->run({u"root"_qs, u"--json"_qs}).json().value(u"root"_qs).toString(),
             u"c:\\Program Files\\QIP"_qs);
}

void RootListTest::rootOfOneRunLeavesTheStoredOne()
{
    const QString other = m_env->copyDemoQip(u"other"_qs);
    // The other root's staging folder is left with Only.VX alone, so its listing is unmistakable.
    QDir(staging(other)).removeRecursively();
    writeFile(staging(other) + u"/Only.VX/desc.txt"_qs, "only");
    m_env->setSetting(SettingsValue::Dir, m_root);

    const CommandResult result = m_lumeno->run({u"list"_qs, u"--root"_qs, other});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, u"Only.VX\n"_qs);
    QCOMPARE(m_lumeno->run({u"root"_qs, u"--root"_qs, other}).out, other + u"\n"_qs);
    // --root serves one run only; the stored root stays m_root.
    QCOMPARE(m_env->setting(SettingsValue::Dir), m_root);

    const CommandResult missing = m_lumeno->run({u"list"_qs, u"--root"_qs, other + u"/missing"_qs});
    QCOMPARE(missing.exitCode, 3);
    // For a missing --root folder the message adds that it is not a QIP root.
    QCOMPARE(missing.err, u"Папка «"_qs + other + u"/missing» не найдена: это не корневой каталог QIP'а.\n"_qs);
}

void RootListTest::listInCatalogueOrder()
{
    m_env->setSetting(SettingsValue::Dir, m_root);
    writeFile(staging(m_root) + u"/.hidden.VX/desc.txt"_qs, "hidden");
    writeFile(staging(m_root) + u"/notes.txt"_qs, "not a package");
    // The engine's own catalogue gives the expected names, count and order; the output must match
    // it line for line.
    const QStringList expected = engine::usableSkinPackages(m_root);
    QCOMPARE(expected.size(), 4);

    const CommandResult result = m_lumeno->run({u"list"_qs});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.err, QString());
    QCOMPARE(result.out, expected.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    const QJsonObject json = m_lumeno->run({u"list"_qs, u"--json"_qs}).json();
    QCOMPARE(json.value(u"packages"_qs).toArray(), QJsonArray::fromStringList(expected));
    QCOMPARE(json.value(u"root"_qs).toString(), m_root);
}

void RootListTest::listOfEmptyOrMissingStagingFolder()
{
    m_env->setSetting(SettingsValue::Dir, m_root);
    QDir(staging(m_root)).removeRecursively();
    // The first pass runs with the staging folder missing, the second with it created but empty;
    // both give exit 0 and no output.
    for (int i = 0; i < 2; ++i) {
        const CommandResult result = m_lumeno->run({u"list"_qs});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out, QString());
        QCOMPARE(result.err, QString());
        QDir().mkpath(staging(m_root));
    }
}

void RootListTest::namesFromOutsideEscapedForAPersonExactInJson()
{
    QDir(staging(m_root)).removeRecursively();
    const QStringList names{u"Two\nlines.VX"_qs, u"\x1b[31mRed\x1b[0m.VX"_qs, u"\u202eXV.exe.VX"_qs};
    for (const QString &name : names)
        writeFile(staging(m_root) + QLatin1Char('/') + name + u"/desc.txt"_qs, "x");
    m_env->setSetting(SettingsValue::Dir, m_root);

    QStringList shown = m_lumeno->run({u"list"_qs}).out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Only the set of names is compared, so both sides are sorted. Backslash sorts after T, and u
    // before x.
    shown.sort();
    QCOMPARE(shown, (QStringList{u"Two\\nlines.VX"_qs, u"\\u202eXV.exe.VX"_qs, u"\\x1b[31mRed\\x1b[0m.VX"_qs}));
    QStringList exact;
    for (const QJsonValue &name : m_lumeno->run({u"list"_qs, u"--json"_qs}).json().value(u"packages"_qs).toArray())
        exact << name.toString();
    exact.sort();
    QStringList sortedNames = names;
    sortedNames.sort();
    QCOMPARE(exact, sortedNames);
}

QTEST_GUILESS_MAIN(RootListTest)
#include "tst_rootlist.moc"
