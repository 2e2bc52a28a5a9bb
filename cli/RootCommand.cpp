// lumeno root [DIR | --found N]: the stored QIP root, or setting it as «Задать» does.

#include "cli/Commands.h"

#include "engine/OutcomeTexts.h"
#include "engine/QipRoot.h"
#include "engine/SkinPaths.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>

namespace {

// What «Задать» does once its folder dialog gives `root`, an existing folder's full path.
ExitCode setRoot(const QString &root, Output &out)
{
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

// The N-th installation find-qip lists; `number` is all digits.
QString foundInstallation(const QString &number, Output &out)
{
    const QList<engine::QipInstallation> found = searchForQip(out);
    if (found.isEmpty())
        throw CommandFailure{ExitCode::Refused,
                             QStringLiteral("QIP не найден ни в одном префиксе Wine, ни на одном разделе Windows: "
                                            "задать найденный корневой каталог нельзя. Укажите папку: «lumeno root "
                                            "ПАПКА».")};
    const qsizetype index = number.size() > 9 ? found.size() : number.toInt() - 1;
    if (index >= found.size())
        throw CommandFailure{ExitCode::Refused,
                             QStringLiteral("Найдено установок QIP: %1, установки с номером %2 нет. "
                                            "Их список с номерами показывает «lumeno find-qip».")
                                 .arg(QString::number(found.size()), number)};
    return found[index].path;
}

} // namespace

ExitCode rootCommand(const Invocation &call, Output &out)
{
    if (!call.found.isEmpty())
        return setRoot(foundInstallation(call.found, out), out);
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
    return setRoot(QDir::cleanPath(folder.absoluteFilePath()), out);
}
