// lumeno check NAME: the package's description and the report of «Проверить скин», with the
// preview's areas as they are at the main window's standard size.

#include "cli/Commands.h"

#include "engine/Description.h"
#include "engine/PackageCheck.h"
#include "engine/SkinPaths.h"
#include "platform/Error.h"
#include "platform/Paths.h"

#include <QDirIterator>
#include <QJsonArray>

namespace {

// In the order of engine::PackageCheck::Verdict.
const char *const VerdictNames[] = {"ready", "withRemarks", "willNotInstall"};
static_assert(std::size(VerdictNames) == std::size_t(engine::PackageCheck::WillNotInstall) + 1);

// The names below the package's folder, which its report may quote.
QStringList namesInPackage(const QString &folder)
{
    QStringList names;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        names << it.fileName() << QDir(folder).relativeFilePath(it.filePath());
    }
    return names;
}

// The description's lines as the memo shows them: its paragraphs and line separators are
// line breaks; each line is text from outside.
QStringList descriptionLines(const QString &text)
{
    QString lines = text;
    lines.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return lines.split(QLatin1Char('\n'));
}

void tellDescription(const QString &root, const QString &skin, Output &out)
{
    QString description;
    try {
        description = engine::readSkinDescription(root, skin);
    } catch (const platform::Error &error) {
        out.set(QStringLiteral("descriptionError"), error.message());
        return; // the report says what became of desc.txt
    }
    out.set(QStringLiteral("description"), description);
    out.say(QStringLiteral("Описание:"));
    for (const QString &line : descriptionLines(description))
        out.say(QStringLiteral("  ") + line, {line});
    out.say(QString());
}

} // namespace

ExitCode checkCommand(const Invocation &call, Output &out)
{
    const QString root = rootOfRun(call);
    const QString skin = call.arguments.first();
    const engine::PackageCheck check = engine::checkSkinPackage(root, skin);
    if (!check.found)
        throw CommandFailure{ExitCode::Refused, noSuchPackage(skin), {skin}};
    tellDescription(root, skin, out);
    const QString folder = platform::nativePath(engine::SkinPath::packageFile(root, skin, QString()));
    out.say(check.text, namesInPackage(folder) << skin << folder);
    out.set(QStringLiteral("skin"), skin);
    out.set(QStringLiteral("verdict"), jsonName(check.verdict, VerdictNames));
    out.set(QStringLiteral("report"), check.text);
    return exitCodeOf(check.outcome());
}
