// lumeno list: the packages the skin list offers, in its order.

#include "cli/Commands.h"

#include "engine/Catalogue.h"

#include <QJsonArray>

ExitCode listCommand(const Invocation &call, Output &out)
{
    const QString root = rootOfRun(call);
    const QStringList packages = engine::usableSkinPackages(root);
    for (const QString &package : packages)
        out.say(package, {package});
    out.set(QStringLiteral("root"), root);
    out.set(QStringLiteral("packages"), QJsonArray::fromStringList(packages));
    return ExitCode::Done;
}
