#include "settings/TextTable.h"

#include "platform/Paths.h"

#include <QFileInfo>

TextTable::TextTable()
    : platform::IniFile(fileName())
{
}

QString TextTable::fileName()
{
    // The executable's full path with its extension replaced by ".INI".
    const QFileInfo exe(platform::executablePath());
    return exe.absolutePath() + QLatin1Char('/') + exe.completeBaseName() + QStringLiteral(".INI");
}
