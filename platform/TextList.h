#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace platform {

// A text list's LoadFromFile: the file's lines in the ANSI code page, split at CR LF, CR or
// LF. `path` is a program path. Raises Error naming the file when it cannot be opened.
QStringList loadTextLines(const QString &path);

// The start of a text file for a reader that shows no more than `limit` bytes of it: those
// bytes, and the file's whole size in `size`. Raises the same error as loadTextLines.
QByteArray loadTextStart(const QString &path, qint64 limit, qint64 *size);

// A text list's SaveToFile: every line followed by CR LF, ANSI code page, no byte-order mark,
// the file replaced whole or not at all. Raises Error naming the file when it cannot be created.
void saveTextLines(const QString &path, const QStringList &lines);
// The bytes saveTextLines writes for `lines`.
QByteArray textLinesBytes(const QStringList &lines);

// The line of `bytes` that starts at `from` (before `bytes.size()`), without its line break
// (CR LF, CR or LF) in `line`; returns where the next line starts. A break at the very end
// ends the last line rather than opening an empty one, as a text list reads it.
qsizetype nextLine(QByteArrayView bytes, qsizetype from, QByteArrayView *line);

// ANSI bytes split into lines as loadTextLines splits a file.
QStringList splitAnsiLines(QByteArrayView bytes);

} // namespace platform
