// lumeno root [DIR]: the stored QIP root, or setting it as «Задать» does.

#include "cli/Commands.h"

#include "engine/OutcomeTexts.h"
#include "engine/QipRoot.h"
#include "engine/SkinPaths.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>

ExitCode rootCommand(const Invocation &call, Output &out)
{
    if (call.arguments.isEmpty()) {
        const QString root = rootOfRun(call);
        out.say(root, {root});
        out.set(QStringLiteral("root"), root);
        return ExitCode::Done;
    }

    // The folder dialog of «Задать» gives an existing folder's full path.
    const QString given = call.arguments.first();
    const QFileInfo folder(given);
    if (!folder.isDir())
        throw CommandFailure{ExitCode::Refused, QStringLiteral("Папка %1 не найдена.").arg(quotedName(given)), {given}};
    const QString root = QDir::cleanPath(folder.absoluteFilePath());

    const std::optional<QString> previous = engine::storedQipRoot();
    engine::setQipRoot(root);
    const QString message = engine::qipRootStoredMessage(root, previous.has_value());
    out.say(message, {root});
    out.set(QStringLiteral("root"), root);
    out.set(QStringLiteral("previousRoot"), previous ? QJsonValue(*previous) : QJsonValue());
    out.set(QStringLiteral("stagingFolder"), platform::nativePath(engine::SkinPath::stagingFolder(root)));
    out.set(QStringLiteral("message"), message);
    return ExitCode::Done;
}
