// lumeno install NAME [--activate]: installs as «Установить» does, telling each copy's outcome
// with the windows' box texts.

#include "cli/Commands.h"

#include "engine/Installation.h"
#include "engine/OutcomeTexts.h"
#include "engine/SkinNames.h"
#include "platform/SystemReason.h"

#include <QJsonObject>

namespace {

// In the order of engine::InstallStep.
const char *const StepNames[]
    = {"undoRecord", "currentSkin", "folders", "baseImages", "animatedSmilies", "staticSmilies", "packageFiles"};
// Each step needs a JSON name at its enum's index; a step added to engine::InstallStep without one
// here stops the build.
static_assert(std::size(StepNames) == std::size_t(engine::InstallStep::PackageFiles) + 1);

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
    // Refusals come before clearUnfinishedWorkOf, so a wrong or unknown name leaves every file as
    // it was.
    refuseUninstallable(root, skin);
    clearUnfinishedWorkOf(root);

    // Without --activate, currentSkin stays empty and no current-skin record is passed to the
    // engine.
    engine::InstallRequest request{root, skin, std::nullopt};
    if (call.activate)
        request.currentSkin = engine::currentSkinRecordFor(skin);
    out.set(QStringLiteral("skin"), skin);
    out.set(QStringLiteral("root"), root);
    out.set(QStringLiteral("activated"), call.activate);
    const engine::InstallResult result = engine::installSkin(request, [&](const engine::StepReport &report) {
        // Only a finished step's report is told, both as a line for a person and as an entry of
        // the JSON "steps" array.
        if (!report.finished)
            return;
        // An error of 0 means the step succeeded; any other value is a system error number, which
        // also gives the "reason" text.
        const bool done = report.error == 0;
        const QString message = engine::installStepMessage(report.step, done, skin);
        // A step may have no message; then nothing is said for it and its JSON entry has no
        // "message" field.
        if (!message.isEmpty())
            out.say(message, {skin});
        QJsonObject step{{QStringLiteral("step"), jsonName(report.step, StepNames)}, {QStringLiteral("done"), done}};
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
