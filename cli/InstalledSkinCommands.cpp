// lumeno activate NAME and lumeno remove NAME: what «Сделать текущим» and «Удалить» do to an
// installed skin.

#include "cli/Commands.h"

#include "engine/InstalledSkinActions.h"
#include "engine/Outcome.h"

#include <functional>

namespace {

// Runs `action` on the installed skin the command names; its refusals and failures quote the
// name as given, so that it is shown escaped.
void onInstalledSkin(const Invocation &call, Output &out,
                     const std::function<void(const QString &, const QString &)> &action)
{
    const QString root = rootOfRun(call);
    clearUnfinishedWorkOf(root);
    const QString name = call.arguments.first();
    out.set(QStringLiteral("root"), root);
    try {
        action(root, name);
    } catch (const engine::Refusal &refusal) {
        throw CommandFailure{ExitCode::Refused, refusal.message(), {name}};
    } catch (const platform::Error &error) {
        throw CommandFailure{ExitCode::ReadWriteError, error.message(), {name}};
    }
}

} // namespace

ExitCode activateCommand(const Invocation &call, Output &out)
{
    onInstalledSkin(call, out, [&](const QString &root, const QString &name) {
        const QString skin = engine::makeCurrentSkin(root, name);
        out.set(QStringLiteral("skin"), skin);
        out.say(QStringLiteral("Скин «%1» теперь текущий скин QIP'а.").arg(skin), {skin});
    });
    return ExitCode::Done;
}

ExitCode removeCommand(const Invocation &call, Output &out)
{
    onInstalledSkin(call, out, [&](const QString &root, const QString &name) {
        const QString trashed = engine::removeInstalledSkin(root, name);
        out.set(QStringLiteral("skin"), name);
        out.set(QStringLiteral("trashed"), trashed);
        out.say(QStringLiteral("Скин «%1» перемещён в корзину:\n%2").arg(name, trashed), {name, trashed});
    });
    return ExitCode::Done;
}
