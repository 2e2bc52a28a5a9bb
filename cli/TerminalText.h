#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// Text from outside (package names, descriptions, names inside archives and packages) as it may
// be printed for a person: control characters, line and paragraph separators and bidirectional
// overrides are written as visible escapes (\n, \t, \x1b, \u202e), so a name cannot move the
// cursor, change colours, reorder the line or forge a line of its own.
QString terminalSafe(QStringView text);

// A message of the program's own that quotes `strangers` (names, paths, lines from outside):
// each of them is shown escaped wherever it stands, and every other control character but the
// message's own line breaks.
QString terminalSafeMessage(const QString &message, QStringList strangers = {});
