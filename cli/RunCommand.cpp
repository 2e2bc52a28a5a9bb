/*
 * Steps every command shares: finding the QIP root a run works on, wording quoted names and
 * missing packages, mapping engine outcomes to exit codes, and the dispatcher runCommand.
 * runCommand turns the arguments into text, chooses JSON or text output, handles help and version,
 * runs a listed command or hands the rest to another executable, and ends each path through
 * Output::finish, including every CommandFailure or platform::Error thrown on the way.
 */
#include "cli/Commands.h"

#include "cli/HandOver.h"
#include "engine/QipRoot.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "settings/DataPaths.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>

namespace {

void print(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

} // namespace

QString quotedName(const QString &name)
{
    return QStringLiteral("«") + name + QStringLiteral("»");
}

QString rootOfRun(const Invocation &call)
{
    // An explicit root wins over the stored one and is only checked for being a folder; it is made
    // absolute and cleaned, so "qip/../qip/" given from /home/u becomes "/home/u/qip".
    if (!call.root.isEmpty()) {
        const QFileInfo folder(call.root);
        if (!folder.isDir())
            throw CommandFailure{
                ExitCode::Refused,
                QStringLiteral("Папка %1 не найдена: это не корневой каталог QIP'а.").arg(quotedName(call.root)),
                {call.root}};
        return QDir::cleanPath(folder.absoluteFilePath());
    }
    const std::optional<QString> stored = engine::storedQipRoot();
    if (!stored)
        throw CommandFailure{ExitCode::Refused,
                             QStringLiteral("Корневой каталог QIP'а не задан. Задайте его командой "
                                            "«lumeno root ПАПКА» или укажите для одного запуска: --root ПАПКА.")};
    // The stored root is returned as stored, without checking that the folder still exists.
    return *stored;
}

QString noSuchPackage(const QString &skin)
{
    return QStringLiteral("В папке для установки нет скина %1. Скины, которые там есть, перечисляет «lumeno list».")
        .arg(quotedName(skin));
}

ExitCode exitCodeOf(engine::Outcome outcome)
{
    switch (outcome) {
    case engine::Outcome::Done:
        return ExitCode::Done;
    case engine::Outcome::DoneWithRemarks:
        return ExitCode::DoneWithRemarks;
    case engine::Outcome::Refused:
        return ExitCode::Refused;
    case engine::Outcome::Failed:
        break;
    }
    // Failed, and any value outside the enumeration, becomes a read/write error.
    return ExitCode::ReadWriteError;
}

int runCommand(int argc, char **argv, const QList<CommandEntry> &here, const char *elsewhere)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // JSON is decided from the raw arguments before parsing, so a command line that fails to parse
    // still gets its error in the chosen form.
    Output out(asksForJson(arguments));
    try {
        const Invocation call = parseCommandLine(arguments);
        // Help and version bypass Output and print plain text, even when --json was given.
        if (call.help) {
            print(helpText());
            return int(ExitCode::Done);
        }
        if (call.version) {
            print(QStringLiteral("lumeno " LUMENO_VERSION "\n"));
            return int(ExitCode::Done);
        }
        out.setCommand(call.command);
        const auto entry = std::find_if(here.begin(), here.end(), [&](const CommandEntry &entry) {
            return call.command == QLatin1String(entry.name);
        });
        // For a command not in `here`, whatever text handOverTo returns is reported as a
        // read/write error.
        if (entry == here.end())
            return out.finish(ExitCode::ReadWriteError, handOverTo(elsewhere, argv));
        // The files of the windows' executable: its text table, its per-user store.
        platform::speakForExecutable(QString::fromLatin1(WindowsExecutable));
        registerProgramLocations();
        return out.finish(entry->run(call, out));
    } catch (const CommandFailure &failure) {
        return out.finish(failure.code, failure.message, failure.strangers);
    } catch (const platform::Error &error) {
        return out.finish(exitCodeOf(engine::outcomeOf(error)), error.message());
    }
}
