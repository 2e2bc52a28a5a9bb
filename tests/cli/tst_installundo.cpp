// lumeno install and lumeno undo: the windows' box text for each copy, current.cfg only with
// --activate, the refusals and failures with their exit statuses, the undo of the newest
// installation and its refusals, and names from a package escaped in what a person reads.

#include "tests/cli/CommandSuite.h"
#include "tests/support/FileChecks.h"

#include "engine/InstallRecordStore.h"
#include "settings/SettingsKey.h"

#include <QJsonArray>

namespace {

// The four lines a successful install of Aurora.VX prints, in order: one per copy (base images,
// animated smilies, smilies), then the success line, which is also the last JSON step's message.
const QStringList Installed{u"Основные изображения УСТАНОВЛЕННЫ"_qs, u"Анимированные смайлы УСТАНОВЛЕННЫ"_qs,
                            u"Смайлы УСТАНОВЛЕННЫ"_qs, u"Установка скина Aurora.VX прошла УСПЕШНО"_qs};

// Skipping empty parts keeps the trailing newline, and any blank lines between messages, out of
// the list compared with Installed.
QStringList lines(const QString &text)
{
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Turns the JSON "steps" array into names, adding " failed" to any step whose "done" is not true,
// so one comparison checks both order and success; e.g. {step: "folders", done: false} gives
// "folders failed". With no "steps" key the list is empty.
QStringList stepsOf(const QJsonObject &json)
{
    QStringList steps;
    for (const QJsonValue &step : json.value(u"steps"_qs).toArray())
        steps << step[u"step"_qs].toString() + (step[u"done"_qs].toBool() ? u""_qs : u" failed"_qs);
    return steps;
}

} // namespace

class InstallUndoTest : public CommandSuite
{
    Q_OBJECT

private slots:
    void init();
    void installTellsEachCopy();
    void activationOnlyWhenAsked_data();
    void activationOnlyWhenAsked();
    void installEndings_data();
    void installEndings();
    void undoPutsTheTreeBack();
    void undoEndings_data();
    void undoEndings();
    void namesFromThePackageEscaped();

private:
    QString skins() const { return m_root + u"/Skins"_qs; }
    // With the default empty file this is the installed package folder itself; otherwise `file`
    // must start with a slash.
    QString installed(const QString &file = {}) const { return skins() + u"/Aurora.VX"_qs + file; }
};

// Storing the test root as the QIP folder setting lets every command here run without --root.
void InstallUndoTest::init()
{
    CommandSuite::init();
    m_env->setSetting(SettingsValue::Dir, m_root);
}

void InstallUndoTest::installTellsEachCopy()
{
    const CommandResult result = m_lumeno->run({u"install"_qs, u"Aurora.VX"_qs});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.err, QString());
    QCOMPARE(lines(result.out), Installed);
    // The installed picture must equal the staged package's picture byte for byte.
    QCOMPARE(contentsOf(installed(u"/clbg.bmp"_qs)), contentsOf(m_root + Staging + u"/Aurora.VX/clbg.bmp"_qs));
    QVERIFY(!namesIn(installed(u"/Smilies/Animated"_qs)).isEmpty());

    // Again, in JSON: the steps as the engine reports them; the same files written again.
    const QJsonObject json = m_lumeno->run({u"install"_qs, u"Aurora.VX"_qs, u"--json"_qs}).json();
    // This second run installs over the first, so the steps below must all succeed on an existing
    // installation too.
    QCOMPARE(json.value(u"exitCode"_qs).toInt(), 0);
    // The exact list: the undo record comes first, and any step not done would carry " failed" and
    // break the match.
    QCOMPARE(stepsOf(json),
             (QStringList{u"undoRecord"_qs, u"folders"_qs, u"baseImages"_qs, u"animatedSmilies"_qs, u"staticSmilies"_qs,
                          u"packageFiles"_qs}));
    QCOMPARE(json.value(u"steps"_qs).toArray().last()[u"message"_qs].toString(), Installed.last());
}

void InstallUndoTest::activationOnlyWhenAsked_data()
{
    QTest::addColumn<bool>("activate");
    QTest::addColumn<bool>("activationSetting"); // the windows' automatic activation
    QTest::newRow("--activate") << true << false;
    // This row has the windows' automatic activation on but no --activate, and current.cfg must
    // still not be written.
    QTest::newRow("the windows' setting alone does not") << false << true;
}

void InstallUndoTest::activationOnlyWhenAsked()
{
    QFETCH(bool, activate);
    QFETCH(bool, activationSetting);
    if (activationSetting)
        m_env->setSetting(SettingsValue::LoadSkinQIP);
    QStringList arguments{u"install"_qs, u"Aurora.VX"_qs};
    if (activate)
        arguments << u"--activate"_qs;
    QCOMPARE(m_lumeno->run(arguments).exitCode, 0);
    // current.cfg holds the skin name, then 1, each line ending in CRLF.
    if (activate)
        QCOMPARE(contentsOf(skins() + u"/current.cfg"_qs), QByteArray("Aurora.VX\r\n1\r\n"));
    else
        QVERIFY(!QFileInfo::exists(skins() + u"/current.cfg"_qs));
}

// Exit statuses by row: 3 for a missing package or a name reaching outside the staging folder, 2
// for a blank name, 1 when a copy fails (told on standard output), 4 for the activated read-only
// case, whose standard error begins with the file-creation error.
void InstallUndoTest::installEndings_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("spoil"); // what is done to the QIP folder first
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("told"); // the start of standard error, or of the failed copy's line
    QTest::newRow("no such package") << QStringList{u"install"_qs, u"Missing.VX"_qs} << QString() << 3
                                     << u"В папке для установки нет скина «Missing.VX»."_qs;
    QTest::newRow("a name that leads outside") << QStringList{u"install"_qs, u"../Aurora.VX"_qs} << QString() << 3
                                               << u"Имя скина '../Aurora.VX' не подходит"_qs;
    QTest::newRow("a blank name") << QStringList{u"install"_qs, u"  "_qs} << QString() << 2
                                  << u"Команде «install» нужно имя скина"_qs;
    QTest::newRow("no stock smilies: a copy fails") << QStringList{u"install"_qs, u"Aurora.VX"_qs} << u"no smilies"_qs
                                                    << 1 << u"При установке анимированных смайлов произошла ошика."_qs;
    QTest::newRow("unwritable skin folder") << QStringList{u"install"_qs, u"Aurora.VX"_qs} << u"read-only"_qs << 1
                                            << u"При установке основных изображений произошла ошибка."_qs;
    QTest::newRow("unwritable skin folder, activated") << QStringList{u"install"_qs, u"Aurora.VX"_qs, u"--activate"_qs}
                                                       << u"read-only"_qs << 4 << u"Cannot create file \""_qs;
}

void InstallUndoTest::installEndings()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, spoil);
    QFETCH(int, exitCode);
    QFETCH(QString, told);
    if (spoil == u"no smilies"_qs)
        QVERIFY(QDir(skins() + u"/ICQ5/Smilies/Animated"_qs).removeRecursively());
    if (spoil == u"read-only"_qs) {
        // Permission bits do not stop a superuser, so the command runs as an ordinary user for the
        // read-only folder to refuse writes.
        m_lumeno->runAsOrdinaryUser();
        // Owner and others keep read and search rights only; nobody may write into the skins
        // folder.
        QVERIFY(QFile::setPermissions(
            skins(), QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther | QFileDevice::ExeOther));
    }
    // Every ending other than a failed copy must leave the skins tree exactly as it was.
    const auto before = snapshot(skins());
    const CommandResult result = m_lumeno->run(arguments);
    QCOMPARE(result.exitCode, exitCode);
    // A failed copy is reported among the copy lines on standard output with nothing on standard
    // error; the tree is not compared, because earlier copies may already have written.
    if (exitCode == 1) {
        QVERIFY2(result.out.contains(told), qPrintable(result.out));
        QCOMPARE(result.err, QString());
        return;
    }
    QVERIFY2(result.err.startsWith(told), qPrintable(result.err));
    // With status 4 the copy lines may already have been printed, so standard output is checked
    // only for the other refusals.
    if (exitCode != 4)
        QCOMPARE(result.out, QString());
    QCOMPARE(snapshot(skins()), before);
}

void InstallUndoTest::undoPutsTheTreeBack()
{
    // A picture from an older installation, and a current.cfg that did not exist before, must both
    // come back exactly as they were after the undo.
    writeFile(installed(u"/clbg.bmp"_qs), "an older installation's picture");
    const auto before = snapshot(skins());
    QCOMPARE(m_lumeno->run({u"install"_qs, u"Aurora.VX"_qs, u"--activate"_qs}).exitCode, 0);
    QVERIFY(snapshot(skins()) != before);

    const CommandResult result = m_lumeno->run({u"undo"_qs});
    QCOMPARE(result.exitCode, 0);
    // The message names the skin and then its installation time, which is why only its start is
    // compared.
    QVERIFY2(result.out.startsWith(u"Установка отменена (скин «Aurora.VX», установлен "_qs), qPrintable(result.out));
    QVERIFY2(result.out.contains(u"Файл current.cfg: удалён: до установки его не было."_qs), qPrintable(result.out));
    QCOMPARE(snapshot(skins()), before);
    // The undo used up the only record, so a second undo reports nothingToUndo.
    QCOMPARE(m_lumeno->run({u"undo"_qs, u"--json"_qs}).json().value(u"result"_qs).toString(), u"nothingToUndo"_qs);
}

void InstallUndoTest::undoEndings_data()
{
    QTest::addColumn<QString>("after"); // what happens after the installation
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("told");
    QTest::newRow("nothing to undo") << u"no installation"_qs << u"nothingToUndo"_qs
                                     << u"Отменять нечего: программа не помнит ни одного действия со скинами."_qs;
    QTest::newRow("a file changed since")
        << u"file changed"_qs << u"changedSince"_qs << u"Последнюю установку (скин «Aurora.VX», установлен "_qs;
    QTest::newRow("a damaged record") << u"record damaged"_qs << u"recordDamaged"_qs
                                      << u"Последнюю установку отменить нельзя: запись о ней повреждена"_qs;
}

void InstallUndoTest::undoEndings()
{
    QFETCH(QString, after);
    QFETCH(QString, result);
    QFETCH(QString, told);
    // Every row but "no installation" installs Aurora.VX first, so there is a record to refuse.
    if (after != u"no installation"_qs)
        QCOMPARE(m_lumeno->run({u"install"_qs, u"Aurora.VX"_qs}).exitCode, 0);
    if (after == u"file changed"_qs)
        writeFile(installed(u"/clbg.bmp"_qs), "the user's own picture");
    if (after == u"record damaged"_qs) {
        // Renaming the skin inside the last record folder's manifest makes the record no longer
        // agree with itself.
        const QString manifest = engine::InstallRecord::recordFolders().last() + u"/manifest"_qs;
        writeFile(manifest, contentsOf(manifest).replace("Aurora", "Aurore"));
    }
    const auto before = snapshot(skins());

    // Each refusal exits 3, writes only to standard error and leaves the skins tree untouched.
    const CommandResult refused = m_lumeno->run({u"undo"_qs});
    QCOMPARE(refused.exitCode, 3);
    QCOMPARE(refused.out, QString());
    QVERIFY2(refused.err.startsWith(told), qPrintable(refused.err));
    QCOMPARE(snapshot(skins()), before);
    if (after == u"record damaged"_qs)
        return; // set aside: the next undo finds nothing
    const QJsonObject json = m_lumeno->run({u"undo"_qs, u"--json"_qs}).json();
    QCOMPARE(json.value(u"exitCode"_qs).toInt(), 3);
    QCOMPARE(json.value(u"result"_qs).toString(), result);
    // In JSON the refusal text appears identically under "error" and "message".
    QCOMPARE(json.value(u"error"_qs).toString(), json.value(u"message"_qs).toString());
}

void InstallUndoTest::namesFromThePackageEscaped()
{
    // The skin name holds an escape character and a newline, and the file name holds U+202E, all
    // coming from the package.
    const QString skin = u"Ev\x1b[2Jil\n.VX"_qs;
    const QString file = u"pic\u202e.bmp"_qs;
    writeFile(m_root + Staging + u"/"_qs + skin + u"/"_qs + file, "outside");
    const CommandResult result = m_lumeno->run({u"install"_qs, skin});
    QCOMPARE(result.exitCode, 0);
    // Text meant for a person shows those characters as backslash escapes, so the success line
    // stays on one line.
    QCOMPARE(lines(result.out).last(), u"Установка скина Ev\\x1b[2Jil\\n.VX прошла УСПЕШНО"_qs);
    // JSON keeps the name exact, unescaped.
    QCOMPARE(m_lumeno->run({u"install"_qs, skin, u"--json"_qs}).json()[u"skin"_qs].toString(), skin);

    // Changing the installed file makes the undo refuse; its message names that file's path,
    // escaped the same way.
    writeFile(skins() + u"/"_qs + skin + u"/"_qs + file, "changed since");
    const CommandResult refused = m_lumeno->run({u"undo"_qs});
    QCOMPARE(refused.exitCode, 3);
    QVERIFY2(refused.err.contains(u"/Ev\\x1b[2Jil\\n.VX/pic\\u202e.bmp\n"_qs), qPrintable(refused.err));
    // None of the raw characters may reach standard error.
    QVERIFY2(!refused.err.contains(QChar(0x1b)) && !refused.err.contains(QChar(0x202e)), qPrintable(refused.err));
}

QTEST_GUILESS_MAIN(InstallUndoTest)
#include "tst_installundo.moc"
