// lumeno install NAME [--activate]: installs as «Установить» does, telling each copy's outcome
// with the windows' box texts.

#include "cli/Commands.h"

#include "engine/Installation.h"
#include "engine/OutcomeTexts.h"
#include "engine/SkinNames.h"
#include "platform/SystemReason.h"

#include <QJsonObject>

namespace {

QString stepName(engine::InstallStep step)
{
    switch (step) {
    case engine::InstallStep::UndoRecord:
        return QStringLiteral("undoRecord");
    case engine::InstallStep::CurrentSkin:
        return QStringLiteral("currentSkin");
    case engine::InstallStep::Folders:
        return QStringLiteral("folders");
    case engine::InstallStep::BaseImages:
        return QStringLiteral("baseImages");
    case engine::InstallStep::AnimatedSmilies:
        return QStringLiteral("animatedSmilies");
    case engine::InstallStep::StaticSmilies:
        return QStringLiteral("staticSmilies");
    case engine::InstallStep::PackageFiles:
        return QStringLiteral("packageFiles");
    }
    return QString();
}

void refuseUninstallable(const QString &root, const QString &skin)
{
    switch (engine::whyNotInstallable(root, skin)) {
    case engine::InstallRefusal::None:
        return;
    case engine::InstallRefusal::NoSkinName:
        throw CommandFailure{ExitCode::WrongUse,
                             QStringLiteral("Команде «install» нужно имя скина из папки для установки.")};
    case engine::InstallRefusal::UnusableSkinName:
        throw CommandFailure{ExitCode::Refused, engine::unusableSkinNameMessage(skin), {skin}};
    case engine::InstallRefusal::NoSuchPackage:
        throw CommandFailure{ExitCode::Refused, noSuchPackage(skin), {skin}};
    }
}

} // namespace

ExitCode installCommand(const Invocation &call, Output &out)
{
    const QString root = rootOfRun(call);
    const QString skin = call.arguments.first();
    refuseUninstallable(root, skin);
    clearUnfinishedWorkOf(root);

    engine::InstallRequest request{root, skin, std::nullopt};
    if (call.activate)
        request.currentSkin = engine::currentSkinRecordFor(skin);
    out.set(QStringLiteral("skin"), skin);
    out.set(QStringLiteral("root"), root);
    out.set(QStringLiteral("activated"), call.activate);
    const engine::InstallResult result = engine::installSkin(request, [&](const engine::StepReport &report) {
        if (!report.finished)
            return;
        const bool done = report.error == 0;
        const QString message = engine::installStepMessage(report.step, done, skin);
        if (!message.isEmpty())
            out.say(message, {skin});
        QJsonObject step{{QStringLiteral("step"), stepName(report.step)}, {QStringLiteral("done"), done}};
        if (!done) {
            step.insert(QStringLiteral("error"), report.error);
            step.insert(QStringLiteral("reason"), platform::systemReason(report.error));
        }
        if (!message.isEmpty())
            step.insert(QStringLiteral("message"), message);
        out.append(QStringLiteral("steps"), step);
    });
    return exitCodeOf(result.outcome);
}
