#pragma once

#include "platform/IniFile.h"

// The text table: the INI file beside the executable, named after it with the extension
// ".INI". Opened anew by each handler that needs a text, so edits show at the next read.
class TextTable : public platform::IniFile
{
public:
    TextTable();

    // Reads a text with an empty default, as every reader of the table does.
    QString text(const QString &section, const QString &key) const { return readString(section, key, QString()); }

    static QString fileName();
};
