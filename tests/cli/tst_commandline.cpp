// The command line itself: wrong use refused with exit status 2 and a Russian message before
// anything is read or written, --help and --version, JSON for wrong use too, and the escapes
// that keep text from outside from steering a terminal.

#include "tests/cli/CommandSuite.h"

#include "cli/TerminalText.h"
#include "tests/support/FileChecks.h"

#include <QFileInfo>
#include <QJsonObject>

class CommandLineTest : public CommandSuite
{
    Q_OBJECT

private slots:
    void windowsTakeOver_data();
    void windowsTakeOver();
    void wrongUse_data();
    void wrongUse();
    void wrongUseInJson();
    void helpNamesCommandsOptionsAndExitStatuses();
    void version();
    void terminalSafe_data();
    void terminalSafe();
    void terminalSafeMessage_data();
    void terminalSafeMessage();
};

// Each row tells whether the arguments should hand over to the windowed executable rather than run
// as a command. No arguments, or only paths that exist, start the windows and exit with 0. A
// command keeps the command line. A missing path, or a path mixed with an option, is wrong use and
// exits with 2, and neither of those starts the windows.
void CommandLineTest::windowsTakeOver_data()
{
    QTest::addColumn<QStringList>("arguments"); // "@" stands for the test's folder
    QTest::addColumn<bool>("windows");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("no argument") << QStringList() << true << 0;
    QTest::newRow("an archive to open") << QStringList{u"@/Frost.zip"_qs} << true << 0;
    QTest::newRow("a folder and an archive") << QStringList{u"@/Frost.VX"_qs, u"@/Frost.zip"_qs} << true << 0;
    QTest::newRow("a path that is not there: no command") << QStringList{u"@/Missing.zip"_qs} << false << 2;
    QTest::newRow("a command") << QStringList{u"list"_qs, u"--root"_qs, u"@"_qs} << false << 0;
    QTest::newRow("a path and an option") << QStringList{u"@/Frost.zip"_qs, u"--json"_qs} << false << 2;
}

void CommandLineTest::windowsTakeOver()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, windows);
    QFETCH(int, exitCode);
    // Both paths the rows name must exist before the run, or the rows that expect the windows
    // would be read as missing paths.
    writeFile(m_env->root() + u"/Frost.zip"_qs, "zip");
    QDir().mkpath(m_env->root() + u"/Frost.VX"_qs);
    // The "@" is replaced only after the files are made, so the program and the expected output
    // below both see the same absolute paths.
    for (QString &argument : arguments)
        argument.replace(u"@"_qs, m_env->root());
    // The windows' executable stands in: it writes down how it was started.
    const QString started = m_env->root() + u"/started"_qs;
    const QString windowsExecutable = m_env->programFolder() + u"/Lumeno"_qs;
    writeFile(windowsExecutable, "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > '" + QFile::encodeName(started) + "'\n");
    // Without ExeOwner the program could not start the script, and no started file would appear
    // even for the rows that expect one.
    QFile::setPermissions(windowsExecutable, QFileDevice::ReadOwner | QFileDevice::ExeOwner);

    const CommandResult result = m_lumeno->run(arguments);
    QCOMPARE(result.exitCode, exitCode);
    QCOMPARE(QFileInfo::exists(started), windows);
    // The expected content is the executable's path as $0, then each argument unchanged and in
    // order, each ending in a newline. With no arguments it is just the executable's path followed
    // by "\n".
    if (windows)
        QCOMPARE(QString::fromUtf8(contentsOf(started)),
                 (QStringList{windowsExecutable} + arguments).join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

// Each message is only the first line of standard error. wrongUse appends the help hint line
// itself.
void CommandLineTest::wrongUse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown command") << QStringList{u"frobnicate"_qs} << u"Неизвестная команда «frobnicate»."_qs;
    QTest::newRow("no command, an option only") << QStringList{u"--root"_qs, u"/tmp"_qs} << u"Не указана команда."_qs;
    QTest::newRow("unknown option") << QStringList{u"list"_qs, u"--frob"_qs} << u"Неизвестный параметр «--frob»."_qs;
    QTest::newRow("install without a name")
        << QStringList{u"install"_qs} << u"Команде «install» нужно имя скина из папки для установки."_qs;
    QTest::newRow("check without a name")
        << QStringList{u"check"_qs} << u"Команде «check» нужно имя скина из папки для установки."_qs;
    QTest::newRow("add without a path") << QStringList{u"add"_qs, u"--replace"_qs}
                                        << u"Команде «add» нужен путь к архиву или папке скина."_qs;
    QTest::newRow("an argument too many")
        << QStringList{u"list"_qs, u"Aurora.VX"_qs} << u"Лишний аргумент «Aurora.VX»."_qs;
    QTest::newRow("find-qip takes no argument") << QStringList{u"find-qip"_qs, u"1"_qs} << u"Лишний аргумент «1»."_qs;
    // An argument that is present but empty gets its own message, unlike install with no name at
    // all, which gets the missing-name message.
    QTest::newRow("an empty name") << QStringList{u"install"_qs, QString()} << u"Пустой аргумент команды «install»."_qs;
    QTest::newRow("another command's option")
        << QStringList{u"list"_qs, u"--activate"_qs} << u"Параметр «--activate» не относится к команде «list»."_qs;
    QTest::newRow("both answers to a clash") << QStringList{u"add"_qs, u"a.zip"_qs, u"--replace"_qs, u"--keep-both"_qs}
                                             << u"Укажите что-то одно: --replace или --keep-both."_qs;
    QTest::newRow("--root without its folder")
        << QStringList{u"list"_qs, u"--root"_qs} << u"После «--root» нужно указать корневой каталог QIP'а."_qs;
    // The escape character in the refused name must come back as the four characters \x1b, so even
    // an error message carries no control character to the terminal.
    QTest::newRow("an unknown command that escapes")
        << QStringList{u"in\x1b[2Jstall"_qs} << u"Неизвестная команда «in\\x1b[2Jstall»."_qs;
}

// Wrong use must exit with 2, print nothing on standard output, and print the message plus the
// help hint on standard error. The settings file must not exist afterwards, which shows the
// refusal came before anything was written.
void CommandLineTest::wrongUse()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const CommandResult result = m_lumeno->run(arguments);
    QCOMPARE(result.exitCode, 2);
    QCOMPARE(result.out, QString());
    QCOMPARE(result.err, message + u"\nСправка: lumeno --help\n"_qs);
    QVERIFY2(!QFileInfo::exists(m_lumeno->settingsFile()), "wrong use touched the settings");
}

// With --json, wrong use still exits with 2, but it reports on standard output as a JSON object
// with exitCode and error, and it leaves standard error empty. Only the start of the error is
// compared. On failure the raw output is printed.
void CommandLineTest::wrongUseInJson()
{
    const CommandResult result = m_lumeno->run({u"install"_qs, u"--json"_qs});
    QCOMPARE(result.exitCode, 2);
    QCOMPARE(result.err, QString());
    const QJsonObject json = result.json();
    QCOMPARE(json.value(u"exitCode"_qs).toInt(), 2);
    QVERIFY2(json.value(u"error"_qs).toString().startsWith(u"Команде «install» нужно имя скина"_qs),
             qPrintable(result.out));
}

// Both spellings of help must exit with 0 and name every command and option with its arguments.
// They must also list each exit status from 0 to 4 with its meaning. The two leading spaces tie
// each fragment to an indented line of the help.
void CommandLineTest::helpNamesCommandsOptionsAndExitStatuses()
{
    for (const QString &asked : {u"--help"_qs, u"-h"_qs}) {
        const CommandResult result = m_lumeno->run({asked});
        QCOMPARE(result.exitCode, 0);
        for (const QString &word : {u"  root [ПАПКА]"_qs, u"  list "_qs, u"  install ИМЯ [--activate]"_qs,
                                    u"  add ПУТЬ [--replace | --keep-both]"_qs, u"  check ИМЯ"_qs, u"  undo "_qs,
                                    u"  --root ПАПКА"_qs, u"  --json "_qs, u"  --version"_qs})
            QVERIFY2(result.out.contains(word), qPrintable(word));
        for (const QString &status : {u"  0  сделано"_qs, u"  1  сделано, но"_qs, u"  2  неверный вызов"_qs,
                                      u"  3  отказ"_qs, u"  4  ошибка чтения или записи"_qs})
            QVERIFY2(result.out.contains(status), qPrintable(status));
    }
}

void CommandLineTest::version()
{
    const CommandResult result = m_lumeno->run({u"--version"_qs});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, u"lumeno 1.5\n"_qs);
}

void CommandLineTest::terminalSafe_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain Cyrillic and spaces") << u"Осень (2).VX"_qs << u"Осень (2).VX"_qs;
    QTest::newRow("a line break forges no line") << u"A.VX\nB.VX"_qs << u"A.VX\\nB.VX"_qs;
    QTest::newRow("carriage return, tab") << u"a\rb\tc"_qs << u"a\\rb\\tc"_qs;
    QTest::newRow("colour escape") << u"\x1b[31mred\x1b[0m"_qs << u"\\x1b[31mred\\x1b[0m"_qs;
    // The explicit length of 3 keeps the NUL inside the string instead of ending it there.
    QTest::newRow("bell, NUL, DEL") << QString::fromUtf16(u"\a\0\x7f", 3) << u"\\x07\\x00\\x7f"_qs;
    QTest::newRow("C1 control sequence introducer") << u"\u009b2J"_qs << u"\\u009b2J"_qs;
    QTest::newRow("right-to-left override") << u"gpj.\u202eexe"_qs << u"gpj.\\u202eexe"_qs;
    QTest::newRow("isolates and marks") << u"\u2066a\u2069\u200f"_qs << u"\\u2066a\\u2069\\u200f"_qs;
    QTest::newRow("line and paragraph separators") << u"a\u2028b\u2029"_qs << u"a\\u2028b\\u2029"_qs;
    // This character is two UTF-16 units, and the expected value shows that neither half is
    // escaped on its own.
    QTest::newRow("a character beyond the basic plane") << u"\U0001F600.VX"_qs << u"\U0001F600.VX"_qs;
}

void CommandLineTest::terminalSafe()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(::terminalSafe(text), shown);
}

// The message is the program's own text, and the strangers are strings from outside that appear
// inside it. Line breaks inside a stranger are escaped, while the message's own line breaks stay.
// Other control characters are escaped wherever they stand, as the row with no strangers shows:
// \x1b and \r are escaped there, but \n is kept.
void CommandLineTest::terminalSafeMessage_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("strangers");
    QTest::addColumn<QString>("shown");
    QTest::newRow("a name's line break is no line of the message")
        << u"Скин «A\nB.VX» добавлен.\nНе добавлено (1):"_qs << QStringList{u"A\nB.VX"_qs}
        << u"Скин «A\\nB.VX» добавлен.\nНе добавлено (1):"_qs;
    // The path contains the name, and its line break must come out escaped once, not as a doubled
    // backslash.
    QTest::newRow("a path holding the name")
        << u"Изменены файлы\n\n/q/Skins/Ev\nil.VX/a.bmp\n\nНичего не изменено."_qs
        << QStringList{u"Ev\nil.VX"_qs, u"/q/Skins/Ev\nil.VX/a.bmp"_qs}
        << u"Изменены файлы\n\n/q/Skins/Ev\\nil.VX/a.bmp\n\nНичего не изменено."_qs;
    QTest::newRow("control characters of unknown origin")
        << u"a\x1b[2Jb\nc\rd"_qs << QStringList() << u"a\\x1b[2Jb\nc\\rd"_qs;
    QTest::newRow("a name of plain text changes nothing")
        << u"Скин «Aurora.VX»\n"_qs << QStringList{u"Aurora.VX"_qs} << u"Скин «Aurora.VX»\n"_qs;
}

void CommandLineTest::terminalSafeMessage()
{
    QFETCH(QString, message);
    QFETCH(QStringList, strangers);
    QFETCH(QString, shown);
    QCOMPARE(::terminalSafeMessage(message, strangers), shown);
}

QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_commandline.moc"
