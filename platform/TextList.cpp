/*
 * Reads and writes the program's text files as lists of Windows-1251 lines. nextLine cuts one line
 * and steps past its break, splitAnsiLines repeats it and decodes each line, and the load and save
 * functions wrap the file readers and writers. A failure becomes an Error naming the native path
 * and the reason.
 */
#include "platform/TextList.h"

#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/SafeFile.h"
#include "platform/TextCodec.h"

#include <algorithm>

namespace platform {

qsizetype nextLine(QByteArrayView bytes, qsizetype from, QByteArrayView *line)
{
    const auto isBreak = [](char c) { return c == '\r' || c == '\n'; };
    // With no break ahead, find_if gives bytes.end(), so the rest of the buffer is the last line.
    const char *end = std::find_if(bytes.begin() + from, bytes.end(), isBreak);
    const qsizetype lineEnd = end - bytes.begin();
    *line = bytes.sliced(from, lineEnd - from);
    if (lineEnd == bytes.size())
        return lineEnd;
    // CR followed by LF is one break, and a lone CR or LF is one too. For "a\n\nb", from 0 gives
    // "a" and returns 2, and from 2 gives an empty line and returns 3.
    const bool crLf = bytes[lineEnd] == '\r' && lineEnd + 1 < bytes.size() && bytes[lineEnd + 1] == '\n';
    return lineEnd + (crLf ? 2 : 1);
}

QStringList splitAnsiLines(QByteArrayView bytes)
{
    QStringList lines;
    QByteArrayView line;
    // The loop stops at bytes.size(), so a trailing break adds no empty line and empty input gives
    // an empty list.
    for (qsizetype at = 0; at < bytes.size();) {
        at = nextLine(bytes, at, &line);
        lines.append(decodeAnsi(line));
    }
    return lines;
}

QStringList loadTextLines(const QString &path)
{
    const QString file = nativePath(path);
    QByteArray bytes;
    QString reason;
    if (!readFileContents(file, &bytes, &reason))
        throw Error(QStringLiteral("Cannot open file \"%1\". %2").arg(file, reason));
    return splitAnsiLines(bytes);
}

QByteArray loadTextStart(const QString &path, qint64 limit, qint64 *size)
{
    const QString file = nativePath(path);
    QByteArray bytes;
    QString reason;
    if (!readFileStart(file, limit, &bytes, size, &reason))
        throw Error(QStringLiteral("Cannot open file \"%1\". %2").arg(file, reason));
    return bytes;
}

QByteArray textLinesBytes(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += encodeAnsi(line) + "\r\n";
    return bytes;
}

void saveTextLines(const QString &path, const QStringList &lines)
{
    const QString file = nativePath(path);
    const QByteArray bytes = textLinesBytes(lines);
    QString reason;
    if (!replaceFileContents(file, bytes, &reason))
        throw Error(QStringLiteral("Cannot create file \"%1\". %2").arg(file, reason));
}

} // namespace platform
