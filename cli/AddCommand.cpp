// lumeno add PATH [--replace | --keep-both]: a skin archive or package folder brought into the
// staging folder, as a drop on the window brings it; a name clash is decided on the command line.

#include "cli/Commands.h"

#include "cli/Interruption.h"
#include "engine/SkinAddition.h"

#include <QFileInfo>
#include <QJsonArray>

namespace {

engine::NameClashChoice clashChoice(const Invocation &call)
{
    if (call.replace)
        return engine::NameClashChoice::Replace;
    return call.keepBoth ? engine::NameClashChoice::KeepBoth : engine::NameClashChoice::Refuse;
}

// The staged package, or the end of the process when Ctrl+C stopped the unpacking or copying.
engine::StagedPackage stage(const QString &staging, const QString &source)
{
    const InterruptionWatch watch;
    try {
        return engine::stageSkinPackage(staging, source, [](qint64, qint64) { return !interrupted(); });
    } catch (const engine::StagingCancelled &) {
        watch.endAsInterrupted(); // nothing is left behind
    }
}

} // namespace

ExitCode addCommand(const Invocation &call, Output &out)
{
    const QString root = rootOfRun(call);
    const QFileInfo source(QFileInfo(call.arguments.first()).absoluteFilePath());
    const QString sourceName = source.fileName();
    const QString staging = engine::stagingFolderOf(root);
    clearUnfinishedWorkOf(root);

    engine::AddResult added;
    try {
        added = engine::placeStagedPackage(stage(staging, source.filePath()), staging, clashChoice(call));
    } catch (const engine::NameClash &clash) {
        throw CommandFailure{ExitCode::Refused,
                             clash.message()
                                 + QStringLiteral(" Ничего не добавлено.\nЧтобы заменить его скином из %1, "
                                                  "повторите команду с --replace; чтобы сохранить оба, "
                                                  "— с --keep-both.")
                                       .arg(quotedName(sourceName)),
                             {clash.existing(), sourceName}};
    }

    out.say(QStringLiteral("Скин %1 добавлен из %2 в папку для установки.")
                .arg(quotedName(added.name), quotedName(sourceName)),
            {added.name, sourceName});
    if (!added.skipped.isEmpty()) {
        out.say(QStringLiteral("Не добавлено (%1):").arg(added.skipped.size()));
        for (const QString &skipped : added.skipped)
            out.say(QStringLiteral("  ") + skipped, {skipped});
    }
    out.set(QStringLiteral("name"), added.name);
    out.set(QStringLiteral("source"), source.filePath());
    out.set(QStringLiteral("skipped"), QJsonArray::fromStringList(added.skipped));
    return exitCodeOf(added.outcome());
}
