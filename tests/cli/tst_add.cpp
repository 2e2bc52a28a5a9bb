// lumeno add: an archive or a package folder brought into the staging folder as a drop brings
// it; a name clash refused unless --replace or --keep-both decides it; each addition undone by
// lumeno undo, a replaced package back from the Trash; entries left out are
// remarks; damaged archives and missing sources are errors; Ctrl+C leaves nothing behind.

#include "tests/cli/CommandSuite.h"
#include "tests/support/ArchiveFixtures.h"
#include "tests/support/FileChecks.h"

#include "settings/SettingsKey.h"

#include <QJsonArray>

#include <csignal>
#include <sys/stat.h>

using namespace archiveFixtures;

// The tests rely on the demo copy's staging folder already holding Aurora.VX and Lagoon.VX; each
// run of the command uses the copied command line and its own settings store.
class AddTest : public CommandSuite
{
    Q_OBJECT

private slots:
    void init();
    void added_data();
    void added();
    void nameClash_data();
    void nameClash();
    void additionsUndone_data();
    void additionsUndone();
    void otherEndings_data();
    void otherEndings();
    void skippedEntriesEscaped();
    void interruptedLeavesNothing();

private:
    // Staging is appended to the demo copy's root, so this path follows the copy made in
    // CommandSuite::init().
    QString staging() const { return m_root + Staging; }
    // Writes the archive under the environment's downloads folder, outside the QIP folder. The
    // format name goes straight to writeArchive, and "zip" is the default.
    QString archive(const QString &name, const QList<Entry> &entries, const char *format = "zip") const;
    // QDir::Hidden makes dot entries visible, and only those are kept. An addition unpacks into
    // such a dot folder first (interruptedLeavesNothing waits for one), so an empty list after a
    // run means the unpacking left nothing behind.
    QStringList hiddenInStaging() const
    {
        QStringList names = namesIn(staging(), QDir::AllEntries | QDir::Hidden);
        names.removeIf([](const QString &name) { return !name.startsWith(QLatin1Char('.')); });
        return names;
    }
};

void AddTest::init()
{
    CommandSuite::init();
    // CommandSuite copies the demo folder but does not store it as the root, and the command finds
    // the staging folder through this setting.
    m_env->setSetting(SettingsValue::Dir, m_root);
}

QString AddTest::archive(const QString &name, const QList<Entry> &entries, const char *format) const
{
    const QString path = m_env->root() + u"/downloads/"_qs + name;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // A fixture that cannot be written ends the whole test run, not just this test.
    if (!writeArchive(path, {format, "none", nullptr, entries}))
        qFatal("cannot write %s", qPrintable(name));
    return path;
}

void AddTest::added_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("zip") << u"zip"_qs;
    // "ustar" is passed to writeArchive as the format, so the source file is named Frost.ustar.
    QTest::newRow("tar") << u"ustar"_qs;
    QTest::newRow("package folder") << u"folder"_qs;
}

void AddTest::added()
{
    QFETCH(QString, kind);
    QString source;
    // The folder row names the package Frost.VX itself, while the archive rows have a top folder
    // Frost. The expected message names Frost.VX in every row, so the command gives an archive's
    // top folder the .VX ending.
    if (kind == u"folder"_qs) {
        source = m_env->root() + u"/downloads/Frost.VX"_qs;
        writeFile(source + u"/desc.txt"_qs, "frost");
        writeFile(source + u"/Extras/readme.txt"_qs, "extra");
    } else {
        source
            = archive(u"Frost."_qs + kind, {file("Frost/desc.txt", "frost"), file("Frost/Extras/readme.txt", "extra")},
                      kind.toLatin1().constData());
    }
    const CommandResult result = m_lumeno->run({u"add"_qs, source});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.err, QString());
    QCOMPARE(result.out,
             u"Скин «Frost.VX» добавлен из «"_qs + QFileInfo(source).fileName() + u"» в папку для установки.\n"_qs);
    // Sub-folders of the source are brought in as well as top-level files.
    QCOMPARE(contentsOf(staging() + u"/Frost.VX/desc.txt"_qs), QByteArray("frost"));
    QCOMPARE(contentsOf(staging() + u"/Frost.VX/Extras/readme.txt"_qs), QByteArray("extra"));
    // No hidden working folder may be left after a successful addition.
    QCOMPARE(hiddenInStaging(), QStringList());
}

void AddTest::nameClash_data()
{
    QTest::addColumn<QString>("folder"); // the archive's top folder
    QTest::addColumn<QString>("choice");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("added"); // the package the new content lands in; none when refused
    // A refused clash exits with 3, and the added column stays empty.
    QTest::newRow("no choice: refused") << u"Aurora"_qs << QString() << 3 << QString();
    // An archive top folder of aurora.vx still clashes with Aurora.VX, so names are compared
    // without regard to letter case.
    QTest::newRow("another letter case: refused") << u"aurora.vx"_qs << QString() << 3 << QString();
    QTest::newRow("--replace") << u"Aurora"_qs << u"--replace"_qs << 0 << u"Aurora.VX"_qs;
    // --keep-both gives the new package the next free numbered name, while the old Aurora.VX
    // stays.
    QTest::newRow("--keep-both") << u"Aurora"_qs << u"--keep-both"_qs << 0 << u"Aurora (2).VX"_qs;
}

void AddTest::nameClash()
{
    QFETCH(QString, folder);
    QFETCH(QString, choice);
    QFETCH(int, exitCode);
    QFETCH(QString, added);
    const QString path = archive(u"new-aurora.zip"_qs, {file(folder.toUtf8() + "/desc.txt", "new")});
    // Read before the run, so the --keep-both row can show that the old package is untouched.
    const QByteArray oldDescription = contentsOf(staging() + u"/Aurora.VX/desc.txt"_qs);
    const auto before = snapshot(staging());
    QStringList arguments{u"add"_qs, path, u"--json"_qs};
    if (!choice.isEmpty())
        arguments << choice;
    const CommandResult result = m_lumeno->run(arguments);
    QCOMPARE(result.exitCode, exitCode);
    // json() fails the test unless standard output is a single JSON object. Even a refusal with
    // exit code 3 must therefore report through standard output when --json is given.
    const QJsonObject json = result.json();
    QCOMPARE(hiddenInStaging(), QStringList());
    if (added.isEmpty()) {
        QCOMPARE(json.value(u"error"_qs).toString(),
                 u"В папке для установки уже есть скин «Aurora.VX». Ничего не добавлено.\nЧтобы заменить его скином "
                 u"из «new-aurora.zip», повторите команду с --replace; чтобы сохранить оба, — с --keep-both."_qs);
        // The refusal changes nothing in the staging folder.
        QCOMPARE(snapshot(staging()), before);
        return;
    }
    QCOMPARE(json.value(u"name"_qs).toString(), added);
    QCOMPARE(contentsOf(staging() + u"/"_qs + added + u"/desc.txt"_qs), QByteArray("new"));
    // With --replace only the new content is checked here; additionsUndone shows the old package
    // coming back from the Trash.
    if (choice == u"--keep-both"_qs)
        QCOMPARE(contentsOf(staging() + u"/Aurora.VX/desc.txt"_qs), oldDescription);
}

void AddTest::additionsUndone_data()
{
    QTest::addColumn<QString>("choice"); // how the second addition, over Aurora.VX, is decided
    QTest::addColumn<QString>("added");
    QTest::newRow("--replace") << u"--replace"_qs << u"Aurora.VX"_qs;
    QTest::newRow("--keep-both") << u"--keep-both"_qs << u"Aurora (2).VX"_qs;
}

// Two additions, undone newest first, the first in text and the second in JSON: the QIP folder
// and the Trash as they were before.
void AddTest::additionsUndone()
{
    QFETCH(QString, choice);
    QFETCH(QString, added);
    const QString frost = archive(u"Frost.zip"_qs, {file("Frost/desc.txt", "frost")});
    const QString aurora = archive(u"new-aurora.zip"_qs, {file("Aurora/desc.txt", "new")});
    // The snapshot covers the whole QIP folder, not just the staging folder, before either
    // addition.
    const auto before = snapshot(m_root);
    QCOMPARE(m_lumeno->run({u"add"_qs, frost}).exitCode, 0);
    QCOMPARE(m_lumeno->run({u"add"_qs, aurora, choice}).exitCode, 0);

    // Undo takes the newest step first, so this undoes the second addition (the Aurora one) and
    // names the package it made.
    const CommandResult text = m_lumeno->run({u"undo"_qs});
    QCOMPARE(text.exitCode, 0);
    QCOMPARE(text.err, QString());
    QVERIFY2(text.out.startsWith(u"Добавление скина «%1» отменено: "_qs.arg(added)), qPrintable(text.out));
    // The second undo removes Frost.VX and gives its path after a blank line.
    const QJsonObject json = m_lumeno->run({u"undo"_qs, u"--json"_qs}).json();
    QCOMPARE(json.value(u"exitCode"_qs).toInt(), 0);
    QCOMPARE(json.value(u"result"_qs).toString(), u"undone"_qs);
    QCOMPARE(json.value(u"step"_qs).toString(), u"addition"_qs);
    QCOMPARE(json.value(u"message"_qs).toString(),
             u"Добавление скина «Frost.VX» отменено: скин убран из папки для установки.\n\n"_qs + staging()
                 + u"/Frost.VX"_qs);
    QCOMPARE(snapshot(m_root), before);
    // Both Trash folders are empty, so the package that --replace moved to the Trash was taken
    // back along with its entry in info.
    QCOMPARE(namesIn(m_env->dataHome() + u"/Trash/files"_qs), QStringList());
    QCOMPARE(namesIn(m_env->dataHome() + u"/Trash/info"_qs), QStringList());
    QCOMPARE(m_lumeno->run({u"undo"_qs}).exitCode, 3); // nothing left to undo
}

void AddTest::otherEndings_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("told");
    // A damaged or missing source exits with 4, a package already in the staging folder with 3.
    QTest::newRow("damaged archive") << u"cut.zip"_qs << 4
                                     << u"Архив «cut.zip» повреждён или записан не до конца. Скин не добавлен."_qs;
    // No text is expected here; the check on err then only requires some error of more than one
    // character.
    QTest::newRow("no such archive") << u"missing.zip"_qs << 4 << QString();
    QTest::newRow("a package of the staging folder itself")
        << u"staged"_qs << 3 << u"Скин «Lagoon.VX» уже лежит в папке для установки"_qs;
}

void AddTest::otherEndings()
{
    QFETCH(QString, source);
    QFETCH(int, exitCode);
    QFETCH(QString, told);
    QString path = m_env->root() + u"/downloads/"_qs + source;
    // Two 300000-byte entries, then the file is cut to half its size, so the end of the zip, where
    // its central directory sits, is lost.
    if (source == u"cut.zip"_qs) {
        path
            = archive(source, {file("Cut/a.bmp", QByteArray(300000, 'a')), file("Cut/b.bmp", QByteArray(300000, 'b'))});
        QFile cut(path);
        QVERIFY(cut.resize(cut.size() / 2));
    } else if (source == u"staged"_qs) {
        // The source is a package inside the staging folder itself.
        path = staging() + u"/Lagoon.VX"_qs;
    }
    const auto before = snapshot(staging());
    const CommandResult result = m_lumeno->run({u"add"_qs, path});
    QCOMPARE(result.exitCode, exitCode);
    QCOMPARE(result.out, QString());
    // An error goes only to standard error and must start with the expected text.
    QVERIFY2(result.err.startsWith(told) && result.err.size() > 1, qPrintable(result.err));
    // No ending here may change the staging folder.
    QCOMPARE(snapshot(staging()), before);
}

void AddTest::skippedEntriesEscaped()
{
    // The link's name holds a newline and an ESC control sequence. Link entries are not added, so
    // the addition succeeds with one remark and exit code 1.
    const QString path = archive(
        u"Links.tar"_qs, {file("Links/desc.txt", "links"), softLink("Links/li\nnk\x1b[2J", "/etc/passwd")}, "pax");
    const CommandResult result = m_lumeno->run({u"add"_qs, path});
    QCOMPARE(result.exitCode, 1);
    // In text, the control characters of the name are shown as \n and \x1b escapes.
    QCOMPARE(result.out,
             u"Скин «Links.VX» добавлен из «Links.tar» в папку для установки.\nНе добавлено (1):\n"
             u"  Links/li\\nnk\\x1b[2J — ссылка\n"_qs);
    // The first package is removed so that the JSON run does not hit a name clash.
    QDir(staging() + u"/Links.VX"_qs).removeRecursively();
    const QJsonObject json = m_lumeno->run({u"add"_qs, path, u"--json"_qs}).json();
    // In JSON the same remark keeps the name's characters exactly as they are.
    QCOMPARE(json.value(u"skipped"_qs).toArray(), QJsonArray{u"Links/li\nnk\x1b[2J — ссылка"_qs});
    QCOMPARE(json.value(u"exitCode"_qs).toInt(), 1);
}

void AddTest::interruptedLeavesNothing()
{
    // The archive arrives through a pipe: half of it, then Ctrl+C while the rest is awaited.
    const QByteArray bytes = contentsOf(archive(
        u"Slow.tar"_qs, {file("Slow/desc.txt", "slow"), file("Slow/a.bmp", QByteArray(1 << 20, 'a'))}, "ustar"));
    const QString pipe = m_env->root() + u"/Slow.tar"_qs;
    // A FIFO makes the command block on reads until the test writes, so the second half can be
    // held back.
    QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
    const auto before = snapshot(staging());
    // Started before the feed is opened, because opening a FIFO for writing blocks until a reader
    // has opened it.
    const std::unique_ptr<QProcess> adding = m_lumeno->start({u"add"_qs, pipe});
    QFile feed(pipe);
    QVERIFY(feed.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    QVERIFY(feed.write(bytes.first(bytes.size() / 2)) > 0);
    // Waits until the command has created its hidden unpacking folder, so that the interruption
    // comes in the middle of the unpacking.
    QTRY_COMPARE(hiddenInStaging().size(), 1); // it unpacks into its hidden folder
    QTest::qWait(200);
    ::kill(pid_t(adding->processId()), SIGINT);
    QTest::qWait(200);
    feed.write(bytes.sliced(bytes.size() / 2)); // the next block lets it see the interruption
    feed.close();
    QVERIFY(adding->waitForFinished(30000));
    // QProcess reports an end by a signal as CrashExit, so the command ends through the
    // interruption and not with an exit code.
    QCOMPARE(adding->exitStatus(), QProcess::CrashExit);
    QCOMPARE(snapshot(staging()), before);
    // Its hidden unpacking folder has been removed as well.
    QCOMPARE(hiddenInStaging(), QStringList());
}

QTEST_GUILESS_MAIN(AddTest)
#include "tst_add.moc"
