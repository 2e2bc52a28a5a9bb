#include "engine/SkinNames.h"

#include "engine/Outcome.h"

namespace engine {

bool isUsableSkinName(const QString &name)
{
    if (name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char('/')))
        return false;
    for (const QChar c : name)
        if (c != QLatin1Char('.'))
            return true;
    // Empty is not unsafe (the paths then name the staging folder itself); dots only are.
    return name.isEmpty();
}

QString unusableSkinNameMessage(const QString &name)
{
    return QStringLiteral("Имя скина '") + name
        + QStringLiteral("' не подходит: в имени папки скина не может быть знаков \\ и /, "
                         "и оно не может состоять из одних точек.\n"
                         "Выберите скин из выпадающего списка.");
}

void requireUsableSkinName(const QString &name)
{
    if (!isUsableSkinName(name))
        throw Refusal(unusableSkinNameMessage(name));
}

} // namespace engine
