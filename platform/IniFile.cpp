/*
 * Reads and edits INI text over raw bytes in the private-profile manner. parseLine classifies one
 * trimmed line. findKey walks the lines with nextLine to find the first matching section and,
 * within it, the first matching key, or else the point after the section's last non-blank line.
 * iniValue and withIniValue build on that place, and IniFile reads the whole file or rewrites it
 * whole through replaceFileContents.
 */
#include "platform/IniFile.h"

#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/SafeFile.h"
#include "platform/TextCodec.h"
#include "platform/TextList.h"
#include "platform/UserStore.h"

#include <QFileInfo>

namespace platform {

namespace {

// What Windows copies of a value: a 2048-character buffer holds 2047 and the terminator.
constexpr qsizetype MaxValueLength = 2047;

// Strips only spaces and tabs from both ends, so an all-blank line becomes empty.
QByteArrayView trimmed(QByteArrayView text)
{
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

// Strips one pair of matching quotes: 'a' gives a, while a lone quote of size 1 or mismatched ends
// are kept as they are.
QByteArrayView unquoted(QByteArrayView value)
{
    const bool quoted
        = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
    return quoted ? value.sliced(1, value.size() - 2) : value;
}

bool sameName(QByteArrayView bytes, QStringView name)
{
    // One character per byte: only names of the same length can match.
    return bytes.size() == name.size() && decodeAnsi(bytes).compare(name, Qt::CaseInsensitive) == 0;
}

struct IniLine
{
    enum Kind { Other, Blank, Section, Key };
    Kind kind = Other;
    QByteArrayView name;
    QByteArrayView value;
};

// A line starting with '[' but lacking ']' is Other: it neither opens nor ends a section. " [ Main
// ] x" is section Main, and the text after ']' is dropped.
IniLine parseLine(QByteArrayView line)
{
    const QByteArrayView text = trimmed(line);
    if (text.isEmpty())
        return {IniLine::Blank, {}, {}};
    if (text.front() == '[') {
        const qsizetype close = text.indexOf(']');
        return close < 0 ? IniLine() : IniLine{IniLine::Section, trimmed(text.sliced(1, close - 1)), {}};
    }
    const qsizetype equals = text.indexOf('=');
    // A ';' line is ignored even when it holds '='. Name and value are each trimmed, so "a = b "
    // gives a and b.
    if (text.front() == ';' || equals < 0)
        return {};
    return {IniLine::Key, trimmed(text.first(equals)), trimmed(text.sliced(equals + 1))};
}

// Where a key stands in the file, or would be added.
struct KeyPlace
{
    bool sectionFound = false;
    qsizetype keyBegin = -1; // the key's line from its name on, when found
    qsizetype keyEnd = -1;
    QByteArrayView keyName;
    QByteArrayView value;
    qsizetype afterContent = -1; // just past the section's last non-blank line and its break
    bool contentHasBreak = true;
};

// Once the named section is found, the next header of any name ends the search. Each non-blank
// line in the section moves afterContent past itself and its break. contentHasBreak is false when
// nextLine stepped no further than that line's own bytes, as at the end of contents with no break.
KeyPlace findKey(QByteArrayView contents, QStringView section, QStringView key)
{
    KeyPlace place;
    QByteArrayView line;
    for (qsizetype at = 0; at < contents.size();) {
        const qsizetype begin = at;
        at = nextLine(contents, at, &line);
        const IniLine entry = parseLine(line);
        if (entry.kind == IniLine::Section) {
            if (place.sectionFound)
                break; // a later section of the same name is never looked at
            place.sectionFound = sameName(entry.name, section);
        } else if (!place.sectionFound) {
            continue;
        } else if (entry.kind == IniLine::Key && sameName(entry.name, key)) {
            place.keyBegin = entry.name.data() - contents.data(); // its indent stays
            // Ends before the line break, so a replacement of this span keeps the break.
            place.keyEnd = begin + line.size();
            place.keyName = entry.name;
            place.value = entry.value;
            return place;
        }
        if (place.sectionFound && entry.kind != IniLine::Blank) {
            place.afterContent = at;
            place.contentHasBreak = at > begin + line.size();
        }
    }
    return place;
}

} // namespace

QString iniValue(QByteArrayView contents, QStringView section, QStringView key, const QString &defaultValue)
{
    const KeyPlace place = findKey(contents, section, key);
    if (place.keyBegin < 0)
        return defaultValue;
    const QByteArrayView value = unquoted(place.value);
    // The cut to MaxValueLength bytes is made after unquoting.
    return decodeAnsi(value.first(qMin(value.size(), MaxValueLength)));
}

QByteArray withIniValue(QByteArrayView contents, QStringView section, QStringView key, QStringView value)
{
    const KeyPlace place = findKey(contents, section, key);
    QByteArray result;
    result.reserve(contents.size() + section.size() + key.size() + value.size() + 8);
    if (place.keyBegin >= 0) {
        // The key keeps its spelling and its line break.
        return result.append(contents.first(place.keyBegin))
            .append(place.keyName)
            .append('=')
            .append(encodeAnsi(value))
            .append(contents.sliced(place.keyEnd));
    }
    const QByteArray keyLine = encodeAnsi(key) + '=' + encodeAnsi(value) + "\r\n";
    if (place.sectionFound) {
        // When the section's last line ends the contents without a break, CR LF comes first, so
        // the new key starts its own line.
        const QByteArray separator = place.contentHasBreak ? QByteArray() : QByteArrayLiteral("\r\n");
        return result.append(contents.first(place.afterContent))
            .append(separator)
            .append(keyLine)
            .append(contents.sliced(place.afterContent));
    }
    result.append(contents);
    // Before a new section, a last line without a break gets CR LF; empty contents get none, so a
    // new file starts with the header.
    if (!contents.isEmpty() && contents.back() != '\n' && contents.back() != '\r')
        result.append("\r\n");
    return result.append('[').append(encodeAnsi(section)).append("]\r\n").append(keyLine);
}

IniFile::IniFile(QString fileName)
    : m_fileName(std::move(fileName))
{
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    QByteArray contents;
    if (!readFileContents(pathForReading(nativePath(m_fileName)), &contents))
        return defaultValue;
    return iniValue(contents, section, key, defaultValue);
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    const QString target = pathForWriting(nativePath(m_fileName));
    const auto failure = [this] { return Error(QStringLiteral("Unable to write to ") + m_fileName); };
    QByteArray contents;
    // A file that is there but cannot be read is never replaced by the new key alone.
    if (QFileInfo::exists(target) && !readFileContents(target, &contents))
        throw failure();
    if (!replaceFileContents(target, withIniValue(contents, section, key, value)))
        throw failure();
}

} // namespace platform
