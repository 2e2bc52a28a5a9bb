#include "skins/SkinPaths.h"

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
