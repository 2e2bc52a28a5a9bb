// lumeno remove NAME: moves an installed skin to the desktop's Trash, as «Удалить» does.

#include "cli/Commands.h"

#include "engine/InstalledSkinActions.h"
#include "engine/Outcome.h"

ExitCode removeCommand(const Invocation &call, Output &out)
{
    const QString root = rootOfRun(call);
    clearUnfinishedWorkOf(root);
    const QString name = call.arguments.first();
    QString trashed;
    try {
        trashed = engine::removeInstalledSkin(root, name);
    } catch (const engine::Refusal &refusal) {
        // The message quotes the name as given: it is shown escaped.
        throw CommandFailure{ExitCode::Refused, refusal.message(), {name}};
    } catch (const platform::Error &error) {
        throw CommandFailure{ExitCode::ReadWriteError, error.message(), {name}};
    }
    out.set(QStringLiteral("root"), root);
    out.set(QStringLiteral("skin"), name);
    out.set(QStringLiteral("trashed"), trashed);
    out.say(QStringLiteral("Скин «%1» перемещён в корзину:\n%2").arg(name, trashed), {name, trashed});
    return ExitCode::Done;
}
