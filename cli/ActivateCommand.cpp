// lumeno activate NAME: makes an installed skin QIP's current skin, as «Сделать текущим» does.

#include "cli/Commands.h"

#include "engine/InstalledSkinActions.h"
#include "engine/Outcome.h"

ExitCode activateCommand(const Invocation &call, Output &out)
{
    const QString root = rootOfRun(call);
    clearUnfinishedWorkOf(root);
    const QString name = call.arguments.first();
    QString skin;
    try {
        skin = engine::makeCurrentSkin(root, name);
    } catch (const engine::Refusal &refusal) {
        // The message quotes the name as given: it is shown escaped.
        throw CommandFailure{ExitCode::Refused, refusal.message(), {name}};
    }
    out.set(QStringLiteral("root"), root);
    out.set(QStringLiteral("skin"), skin);
    out.say(QStringLiteral("Скин «%1» теперь текущий скин QIP'а.").arg(skin), {skin});
    return ExitCode::Done;
}
