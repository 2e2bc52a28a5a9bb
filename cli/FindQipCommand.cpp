// lumeno find-qip: every QIP installation the search finds, numbered as root --found takes them.

#include "cli/Commands.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// The source as a script may test it, whatever the program calls it; in the order of
// engine::QipSource.
const char *const SourceIds[]
    = {"wine", "winetricks", "playonlinux", "bottles", "lutris", "crossover", "proton", "partition"};
static_assert(std::size(SourceIds) == std::size_t(engine::QipSource::Partition) + 1);

QJsonObject toJson(int number, const engine::QipInstallation &installation)
{
    return {
        {QStringLiteral("number"), number},
        {QStringLiteral("path"), installation.path},
        {QStringLiteral("source"), jsonName(installation.source, SourceIds)},
        {QStringLiteral("sourceName"), engine::qipSourceName(installation.source)},
        {QStringLiteral("place"), installation.place},
        {QStringLiteral("placeName"), installation.placeName},
        {QStringLiteral("fromRegistry"), installation.fromRegistry},
        {QStringLiteral("hasIcq5"), installation.hasIcq5},
        {QStringLiteral("skinCount"), installation.skinCount},
    };
}

// «1. /path» and, below it, where it was found, whether it has ICQ5 and how many skins.
void tell(Output &out, int number, const engine::QipInstallation &installation)
{
    out.say(QStringLiteral("%1. %2").arg(number).arg(installation.path), {installation.path});
    out.say(QStringLiteral("   %1: %2; ICQ5: %3; скинов: %4")
                .arg(engine::qipSourceName(installation.source), installation.place,
                     installation.hasIcq5 ? QStringLiteral("есть") : QStringLiteral("нет"),
                     QString::number(installation.skinCount)),
            {installation.place});
}

} // namespace

QList<engine::QipInstallation> searchForQip(Output &out)
{
    const engine::QipSearchResult result = engine::findQipInstallations();
    out.set(QStringLiteral("unanswered"), QJsonArray::fromStringList(result.unanswered));
    for (const QString &place : result.unanswered)
        out.warn(QStringLiteral("Не ответило вовремя, пропущено: %1").arg(place), {place});
    return result.installations;
}

ExitCode findQipCommand(const Invocation &, Output &out)
{
    const QList<engine::QipInstallation> found = searchForQip(out);
    out.set(QStringLiteral("installations"), QJsonArray());
    for (int i = 0; i < found.size(); ++i) {
        tell(out, i + 1, found[i]);
        out.append(QStringLiteral("installations"), toJson(i + 1, found[i]));
    }
    if (found.isEmpty())
        throw CommandFailure{ExitCode::Refused,
                             QStringLiteral("QIP не найден ни в одном префиксе Wine, ни на одном разделе Windows.")};
    return ExitCode::Done;
}
