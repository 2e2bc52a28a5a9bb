// lumeno installed: the skins installed in QIP's skin folder, with their marks.

#include "cli/Commands.h"

#include "engine/InstalledSkins.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>

namespace {

QString marks(const engine::InstalledSkin &skin)
{
    const QStringList marks = engine::installedMarks(skin);
    // Marks A and B give " (A, B)"; with no marks nothing is added, and the line goes straight
    // from the name to " — ".
    return marks.isEmpty() ? QString() : QStringLiteral(" (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QJsonObject jsonOf(const engine::InstalledSkin &skin)
{
    return {{QStringLiteral("name"), skin.name},
            {QStringLiteral("folder"), skin.folder},
            {QStringLiteral("size"), double(skin.size)},
            {QStringLiteral("files"), skin.files},
            {QStringLiteral("current"), skin.current},
            {QStringLiteral("stock"), skin.stock},
            {QStringLiteral("contactListPicture"), skin.contactListPicture}};
}

} // namespace

ExitCode installedCommand(const Invocation &call, Output &out)
{
    const QString root = rootOfRun(call);
    // Sizes are written with Russian units and separators whatever the user's locale, matching the
    // Russian texts around them.
    const QLocale russian(QLocale::Russian);
    out.set(QStringLiteral("root"), root);
    // Set before the loop so that "skins" is present as an empty array even when no skin is
    // installed.
    out.set(QStringLiteral("skins"), QJsonArray());
    for (const engine::InstalledSkin &skin : engine::installedSkins(root)) {
        out.say(QStringLiteral("%1%2 — %3, файлов: %4")
                    .arg(skin.name, marks(skin), russian.formattedDataSize(skin.size), QString::number(skin.files)),
                {skin.name});
        out.append(QStringLiteral("skins"), jsonOf(skin));
    }
    return ExitCode::Done;
}
