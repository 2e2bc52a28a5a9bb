/*
 * Turns the words after the program's name into an Invocation, stopping at the first wrong use
 * with a CommandFailure whose message ends with a pointer to --help. QCommandLineParser reads the
 * options; the command's name, the first positional word, picks its CommandShape from a fixed
 * table, which bounds its argument count and names the options it may carry. The checks run in a
 * set order: parser failure, help or version, command name, options, arguments, then the values of
 * --root and --found, so of several faults the first in that order is the one told.
 */
#include "cli/CommandLine.h"

#include <QCommandLineParser>
#include <QRegularExpression>

namespace {

// One command's rules: how many arguments it takes after its name and which of the
// command-specific options it accepts; --root, --json, --help and --version are open to every
// command.
struct CommandShape
{
    const char *name;
    int fewest; // arguments
    int most;
    // Empty for the commands whose fewest is 0, since for them it is never said.
    const char *missing; // what is said when an argument is missing
    QStringList ownOptions;
};

const QList<CommandShape> &commandShapes()
{
    // Built once on the first call; shapeOf returns pointers into this static list, which stay
    // valid for the whole run because the list is never changed.
    static const QList<CommandShape> shapes{
        {"root", 0, 1, "", {QStringLiteral("found")}},
        {"list", 0, 0, "", {}},
        {"install", 1, 1, "Команде «install» нужно имя скина из папки для установки.", {QStringLiteral("activate")}},
        {"add",
         1,
         1,
         "Команде «add» нужен путь к архиву или папке скина.",
         {QStringLiteral("replace"), QStringLiteral("keep-both")}},
        {"check", 1, 1, "Команде «check» нужно имя скина из папки для установки.", {}},
        {"undo", 0, 0, "", {}},
        {"installed", 0, 0, "", {}},
        {"activate", 1, 1, "Команде «activate» нужно имя установленного скина.", {}},
        {"remove", 1, 1, "Команде «remove» нужно имя установленного скина.", {}},
        {"find-qip", 0, 0, "", {}},
    };
    return shapes;
}

// Null for any word not in the table, an empty one included; the match is exact and
// case-sensitive, so "List" is no command.
const CommandShape *shapeOf(const QString &name)
{
    for (const CommandShape &shape : commandShapes())
        if (name == QLatin1String(shape.name))
            return &shape;
    return nullptr;
}

// `strangers`: what the message quotes from the command line.
[[noreturn]] void wrongUse(const QString &message, const QStringList &strangers = {})
{
    // Every wrong use gets the same exit status and the same closing line pointing to the help.
    throw CommandFailure{ExitCode::WrongUse, message + QStringLiteral("\nСправка: lumeno --help"), strangers};
}

QString quoted(const QString &text)
{
    return QStringLiteral("«") + text + QStringLiteral("»");
}

void checkOptionsOf(const CommandShape &shape, const QCommandLineParser &parser)
{
    // Only these four options belong to particular commands; "list --activate", for example, is
    // refused because list's shape names none.
    for (const QString &option :
         {QStringLiteral("activate"), QStringLiteral("replace"), QStringLiteral("keep-both"), QStringLiteral("found")})
        if (parser.isSet(option) && !shape.ownOptions.contains(option))
            wrongUse(QStringLiteral("Параметр %1 не относится к команде %2.")
                         .arg(quoted(QStringLiteral("--") + option), quoted(QString::fromLatin1(shape.name))));
    // Checked after ownership, so "install --replace --keep-both" is first told that --replace is
    // not install's.
    if (parser.isSet(QStringLiteral("replace")) && parser.isSet(QStringLiteral("keep-both")))
        wrongUse(QStringLiteral("Укажите что-то одно: --replace или --keep-both."));
}

void checkArgumentsOf(const CommandShape &shape, const QStringList &arguments)
{
    if (arguments.size() < shape.fewest)
        wrongUse(QString::fromUtf8(shape.missing));
    // With most = 1 and arguments a and b, the first extra one, b, is quoted; the whole list goes
    // as strangers, since all of it came from outside.
    if (arguments.size() > shape.most)
        wrongUse(QStringLiteral("Лишний аргумент %1.").arg(quoted(arguments.at(shape.most))), arguments);
    // An empty argument, such as "" passed by a script, is refused for every command, before any
    // command reads it as a name or path.
    for (const QString &argument : arguments)
        if (argument.isEmpty())
            wrongUse(QStringLiteral("Пустой аргумент команды %1.").arg(quoted(QString::fromLatin1(shape.name))));
}

[[noreturn]] void badFoundNumber(const QString &value)
{
    const QString text = QStringLiteral("После «--found» нужен номер установки QIP из списка «lumeno find-qip»: 1, 2 "
                                        "и так далее");
    if (value.isEmpty())
        wrongUse(text + QLatin1Char('.'));
    wrongUse(text + QStringLiteral(", а не %1.").arg(quoted(value)), {value});
}

// root --found N: N counts from 1, and stands instead of a folder. However big, it is a number.
QString foundNumber(const QString &value, const QStringList &arguments)
{
    // Leading zeros are allowed and dropped: "007" gives "7", while "0", "-1" and "1.5" do not
    // match. The digits stay text, so no size of number overflows.
    static const QRegularExpression positive(QStringLiteral("^0*([1-9][0-9]*)$"));
    const QRegularExpressionMatch match = positive.match(value);
    if (!match.hasMatch())
        badFoundNumber(value);
    // The command's name has already been taken off this list, so "root DIR --found 2" is refused
    // while "root --found 2" passes.
    if (!arguments.isEmpty())
        wrongUse(QStringLiteral("Укажите что-то одно: ПАПКУ или --found НОМЕР."));
    return match.captured(1);
}

// Why the parser stopped: an option it does not know, else one without its value.
[[noreturn]] void parserFailed(const QCommandLineParser &parser, const QStringList &arguments)
{
    // With single-dash words read as long options, "-x" and "-xyz" each come back as one unknown
    // name; a one-letter name is shown with one dash, a longer one with two.
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
        const QString option
            = (unknown.first().size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + unknown.first();
        wrongUse(QStringLiteral("Неизвестный параметр %1.").arg(quoted(option)), {option});
    }
    // Only an option at the end lacks its value.
    if (arguments.last() == QStringLiteral("--found") || arguments.last() == QStringLiteral("-found"))
        badFoundNumber(QString());
    // With --found ruled out, --root is the only other option that takes a value, so its missing
    // value is what stopped the parser.
    wrongUse(QStringLiteral("После «--root» нужно указать корневой каталог QIP'а."));
}

} // namespace

bool isCommandName(const QString &word)
{
    return shapeOf(word) != nullptr;
}

bool asksForJson(const QStringList &arguments)
{
    // Words after "--" are positional, so ["list", "--", "--json"] does not ask for JSON; with no
    // "--", indexOf gives -1 and the whole list is searched.
    const qsizetype end = arguments.indexOf(QStringLiteral("--"));
    return arguments.mid(0, end < 0 ? arguments.size() : end).contains(QStringLiteral("--json"));
}

Invocation parseCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    // Makes "-found 3" and "-root DIR" work as their double-dash forms, which is why parserFailed
    // also looks for "-found".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions({
        {QStringLiteral("root"), QString(), QStringLiteral("DIR")},
        {QStringLiteral("json"), QString()},
        {QStringLiteral("activate"), QString()},
        {QStringLiteral("replace"), QString()},
        {QStringLiteral("keep-both"), QString()},
        {QStringLiteral("found"), QString(), QStringLiteral("N")},
        {{QStringLiteral("h"), QStringLiteral("help")}, QString()},
        {QStringLiteral("version"), QString()},
    });
    // The parser takes the program's name first.
    if (!parser.parse(QStringList{QStringLiteral("lumeno")} + arguments))
        parserFailed(parser, arguments);

    Invocation call;
    call.help = parser.isSet(QStringLiteral("help"));
    call.version = parser.isSet(QStringLiteral("version"));
    call.json = parser.isSet(QStringLiteral("json"));
    // --help or --version ends the parse here, so the rest of the line, even an unknown command,
    // goes unchecked.
    if (call.help || call.version)
        return call;
    QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        wrongUse(QStringLiteral("Не указана команда."));
    call.command = positional.takeFirst();
    const CommandShape *shape = shapeOf(call.command);
    if (!shape)
        wrongUse(QStringLiteral("Неизвестная команда %1.").arg(quoted(call.command)), {call.command});
    checkOptionsOf(*shape, parser);
    checkArgumentsOf(*shape, positional);
    call.arguments = positional;
    if (parser.isSet(QStringLiteral("root"))) {
        call.root = parser.value(QStringLiteral("root"));
        // "--root=" gives an empty value; it is refused here rather than taken as no --root.
        if (call.root.isEmpty())
            wrongUse(QStringLiteral("После «--root» нужно указать корневой каталог QIP'а."));
    }
    // Read after the arguments were counted, so "root A B --found 2" is told first as an extra
    // argument.
    if (parser.isSet(QStringLiteral("found")))
        call.found = foundNumber(parser.value(QStringLiteral("found")), positional);
    // These flags can only be true for commands whose shape allows them, since checkOptionsOf has
    // refused the rest.
    call.activate = parser.isSet(QStringLiteral("activate"));
    call.replace = parser.isSet(QStringLiteral("replace"));
    call.keepBoth = parser.isSet(QStringLiteral("keep-both"));
    return call;
}
