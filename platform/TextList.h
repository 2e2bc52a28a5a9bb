#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// A text list's LoadFromFile: the file's lines in the ANSI code page, split at CR LF, CR or
// LF. `path` is a program path. Raises Error naming the file when it cannot be opened.
QStringList loadTextLines(const QString &path);

// A text list's SaveToFile: every line followed by CR LF, ANSI code page, no byte-order mark,
// the file replaced whole or not at all. Raises Error naming the file when it cannot be created.
void saveTextLines(const QString &path, const QStringList &lines);

} // namespace platform
