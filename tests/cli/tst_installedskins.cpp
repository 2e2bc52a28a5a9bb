// lumeno installed, activate, remove and the undo of each: the listing with its marks, the tree
// given back byte for byte by undo, the refusals with exit status 3 and nothing changed, and
// names from outside escaped in what a person reads.

#include "tests/cli/CommandSuite.h"
#include "tests/support/FileChecks.h"

#include "settings/SettingsKey.h"

#include <QJsonArray>

class InstalledSkinsCommandTest : public CommandSuite
{
    Q_OBJECT

private slots:
    void init();
    void installedListsWithMarks();
    void stepUndoneGivesTreeBack_data();
    void stepUndoneGivesTreeBack();
    void refusals_data();
    void refusals();
    void undoRefusedWhenPlaceTaken();
    void namesFromOutsideEscaped();

private:
    // The skins folder under the installation root that CommandSuite provides.
    QString skins() const { return m_root + u"/Skins"_qs; }
    // The trash under the data home. The tests look into its files and info folders.
    QString trash() const { return m_env->dataHome() + u"/Trash"_qs; }
};

// Blue holds two files of 5 and 3 bytes, which gives the size 8 and the file count 2 compared
// below. current.cfg names ICQ5 with CRLF line ends, so ICQ5 is the current skin.
void InstalledSkinsCommandTest::init()
{
    CommandSuite::init();
    m_env->setSetting(SettingsValue::Dir, m_root);
    writeFile(skins() + u"/Blue/clbg.bmp"_qs, "12345");
    writeFile(skins() + u"/Blue/Sub/a.bmp"_qs, "123");
    writeFile(skins() + u"/current.cfg"_qs, "ICQ5\r\n1\r\n");
}

void InstalledSkinsCommandTest::installedListsWithMarks()
{
    const CommandResult result = m_lumeno->run({u"installed"_qs});
    QCOMPARE(result.exitCode, 0);
    // Two lines: Blue first, then ICQ5, marked as both current and stock, even though no ICQ5
    // folder is made.
    const QStringList lines = result.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines.at(0).startsWith(u"Blue — "_qs) && lines.at(0).endsWith(u", файлов: 2"_qs), qPrintable(lines.at(0)));
    QVERIFY2(lines.at(1).startsWith(u"ICQ5 (текущий, стандартный) — "_qs), qPrintable(lines.at(1)));

    const QJsonArray skinsJson = m_lumeno->run({u"installed"_qs, u"--json"_qs}).json().value(u"skins"_qs).toArray();
    QCOMPARE(skinsJson.size(), 2);
    const QJsonObject blue = skinsJson.at(0).toObject();
    QCOMPARE(blue.value(u"name"_qs).toString(), u"Blue"_qs);
    QCOMPARE(blue.value(u"size"_qs).toInt(), 8);
    QCOMPARE(blue.value(u"files"_qs).toInt(), 2);
    QCOMPARE(blue.value(u"current"_qs).toBool(), false);
    QCOMPARE(blue.value(u"contactListPicture"_qs).toString(), skins() + u"/Blue/clbg.bmp"_qs);
    QCOMPARE(skinsJson.at(1)[u"stock"_qs].toBool(), true);
}

void InstalledSkinsCommandTest::stepUndoneGivesTreeBack_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("told");
    QTest::newRow("activate") << u"activate"_qs << u"Выбор текущего скина «Blue» отменён"_qs;
    QTest::newRow("remove") << u"remove"_qs << u"Удаление скина «Blue» отменено"_qs;
}

// The whole tree is snapshotted first. Remove must report the skin's place in the trash, and
// activate must rewrite only the first line of current.cfg, keeping CRLF. After undo, the tree
// must equal the snapshot exactly, and the trash's info folder must hold no entry.
void InstalledSkinsCommandTest::stepUndoneGivesTreeBack()
{
    QFETCH(QString, command);
    QFETCH(QString, told);
    const auto before = snapshot(m_root);
    const QJsonObject done = m_lumeno->run({command, u"Blue"_qs, u"--json"_qs}).json();
    QCOMPARE(done.value(u"exitCode"_qs).toInt(), 0);
    QCOMPARE(done.value(u"skin"_qs).toString(), u"Blue"_qs);
    if (command == u"remove"_qs)
        QCOMPARE(done.value(u"trashed"_qs).toString(), trash() + u"/files/Blue"_qs);
    else
        QCOMPARE(contentsOf(skins() + u"/current.cfg"_qs), QByteArray("Blue\r\n1\r\n"));
    QVERIFY(snapshot(m_root) != before);

    const CommandResult undone = m_lumeno->run({u"undo"_qs});
    QCOMPARE(undone.exitCode, 0);
    QVERIFY2(undone.out.startsWith(told), qPrintable(undone.out));
    QCOMPARE(snapshot(m_root), before);
    QCOMPARE(namesIn(trash() + u"/info"_qs), QStringList());
}

// Refusals based on what is installed exit with 3, and wrong use exits with 2. The lowercase
// "blue" row also passes the root explicitly, and the message names the skin as "Blue".
void InstalledSkinsCommandTest::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("told");
    QTest::newRow("remove the stock skin")
        << QStringList{u"remove"_qs, u"ICQ5"_qs} << 3 << u"Стандартный скин «ICQ5» удалить нельзя"_qs;
    QTest::newRow("remove the current skin") << QStringList{u"remove"_qs, u"blue"_qs, u"--root"_qs, u"ROOT"_qs} << 3
                                             << u"Скин «Blue» — текущий скин QIP, удалить его нельзя."_qs;
    QTest::newRow("remove no such skin") << QStringList{u"remove"_qs, u"Gray"_qs} << 3
                                         << u"Установленного скина «Gray» нет в папке скинов QIP."_qs;
    QTest::newRow("activate no such skin")
        << QStringList{u"activate"_qs, u"Aurora.VX"_qs} << 3 << u"Установленного скина «Aurora.VX» нет"_qs;
    QTest::newRow("remove without a name")
        << QStringList{u"remove"_qs} << 2 << u"Команде «remove» нужно имя установленного скина."_qs;
    QTest::newRow("activate with an option of another")
        << QStringList{u"activate"_qs, u"Blue"_qs, u"--replace"_qs} << 2 << u"Параметр «--replace» не относится"_qs;
}

void InstalledSkinsCommandTest::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, told);
    // ROOT in a row stands for the test's root, which is only known at run time.
    arguments.replaceInStrings(u"ROOT"_qs, m_root);
    // For the current-skin row, current.cfg is made to name Blue before the snapshot, so Blue is
    // the current skin.
    if (arguments.contains(u"blue"_qs))
        writeFile(skins() + u"/current.cfg"_qs, "Blue\r\n1\r\n");
    const auto before = snapshot(m_root);
    const CommandResult result = m_lumeno->run(arguments);
    QCOMPARE(result.exitCode, exitCode);
    QCOMPARE(result.out, QString());
    QVERIFY2(result.err.startsWith(told), qPrintable(result.err));
    QCOMPARE(snapshot(m_root), before);
    // A refusal must not even create the trash folder.
    QVERIFY(!QFileInfo::exists(trash()));
}

// After Blue is removed, an empty Blue folder takes its place. Undo must then refuse with exit
// status 3 and the result "pathTaken", name that path in its error, and leave the tree, empty
// folder included, as it was.
void InstalledSkinsCommandTest::undoRefusedWhenPlaceTaken()
{
    QCOMPARE(m_lumeno->run({u"remove"_qs, u"Blue"_qs}).exitCode, 0);
    QDir().mkpath(skins() + u"/Blue"_qs);
    const auto before = snapshot(m_root);
    const QJsonObject json = m_lumeno->run({u"undo"_qs, u"--json"_qs}).json();
    QCOMPARE(json.value(u"exitCode"_qs).toInt(), 3);
    QCOMPARE(json.value(u"result"_qs).toString(), u"pathTaken"_qs);
    QVERIFY(json.value(u"error"_qs).toString().contains(skins() + u"/Blue"_qs));
    QCOMPARE(snapshot(m_root), before);
}

void InstalledSkinsCommandTest::namesFromOutsideEscaped()
{
    // A skin name holding an escape character and a trailing line break, made on disk as if by
    // someone else.
    const QString skin = u"Ev\x1b[2Jil\n"_qs;
    writeFile(skins() + u"/"_qs + skin + u"/clbg.bmp"_qs, "outside");
    const CommandResult listed = m_lumeno->run({u"installed"_qs});
    QVERIFY2(listed.out.startsWith(u"Blue"_qs) && listed.out.contains(u"\nEv\\x1b[2Jil\\n — "_qs),
             qPrintable(listed.out));
    const CommandResult removed = m_lumeno->run({u"remove"_qs, skin});
    QCOMPARE(removed.exitCode, 0);
    QVERIFY2(removed.out.startsWith(u"Скин «Ev\\x1b[2Jil\\n» перемещён в корзину"_qs), qPrintable(removed.out));

    // Re-creating the folder makes undo refuse, so the escaped path can be checked in its error
    // too.
    QDir().mkpath(skins() + u"/"_qs + skin);
    const CommandResult refused = m_lumeno->run({u"undo"_qs});
    QCOMPARE(refused.exitCode, 3);
    QVERIFY2(refused.err.contains(u"/Ev\\x1b[2Jil\\n"_qs), qPrintable(refused.err));
    // None of the three outputs may contain a raw escape character.
    for (const QString &text : {listed.out, removed.out, refused.err})
        QVERIFY2(!text.contains(QChar(0x1b)), qPrintable(text));
}

QTEST_GUILESS_MAIN(InstalledSkinsCommandTest)
#include "tst_installedskins.moc"
