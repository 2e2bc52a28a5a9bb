// The chosen skin's description, as the memo shows it.

#include "engine/Description.h"

#include "engine/SkinPaths.h"
#include "platform/TextList.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>

namespace engine {

namespace {

// The memo keeps every paragraph at a cost of hundreds of bytes and lays each one out whole.
// So the description's lines are gathered into paragraphs of at most this many characters,
// joined by line separators, which show (and read back) as line breaks; a longer line is cut
// into paragraphs of this length. A huge or binary file then costs a few times its size and
// never holds the window.
constexpr qsizetype ParagraphLength = 4096;

// Whole lines of the start of a longer file: up to its last line break. A line that runs on
// past the start for more than a paragraph is shown in pieces anyway, so its start is kept.
// The code page is single-byte: any cut falls between two characters.
QByteArrayView wholeLines(QByteArrayView start)
{
    const auto last = std::find_if(start.rbegin(), start.rend(), [](char c) { return c == '\r' || c == '\n'; });
    const qsizetype lineEnd = start.rend() - last - 1; // -1 without a break
    if (lineEnd < 0 || start.size() - lineEnd > ParagraphLength)
        return start;
    return start.first(lineEnd);
}

QString megabytes(qint64 bytes)
{
    const double value = double(bytes) / (1024 * 1024);
    const QLocale russian(QLocale::Russian);
    QString text = russian.toString(value, 'f', value < 10 ? 1 : 0);
    if (text.endsWith(QStringLiteral(",0")))
        text.chop(2);
    return text + QStringLiteral(" МБ");
}

} // namespace

QString descriptionText(const QStringList &lines)
{
    qsizetype size = 0;
    for (const QString &line : lines)
        size += line.size() + 1 + line.size() / ParagraphLength;
    QString text;
    text.reserve(size);
    qsizetype paragraphStart = 0;
    const auto newParagraph = [&] {
        text += QLatin1Char('\n');
        paragraphStart = text.size();
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringView line = lines.at(i);
        if (i > 0 && text.size() - paragraphStart + line.size() < ParagraphLength)
            text += QChar::LineSeparator;
        else if (i > 0)
            newParagraph();
        for (qsizetype at = 0; at < line.size(); at += ParagraphLength) {
            if (at > 0)
                newParagraph();
            text += line.mid(at, ParagraphLength);
        }
    }
    return text;
}

QString readSkinDescription(const QString &qipRoot, const QString &skin)
{
    const QString path = SkinPath::packageFile(qipRoot, skin, QStringLiteral("\\desc.txt"));
    qint64 size = 0;
    const QByteArray start = platform::loadTextStart(path, DescriptionShownBytes, &size);
    if (size <= start.size())
        return descriptionText(platform::splitAnsiLines(start));
    QStringList lines = platform::splitAnsiLines(wholeLines(start));
    lines << QStringLiteral("… (файл описания обрезан: показан первый %1 из %2)")
                 .arg(megabytes(DescriptionShownBytes), megabytes(size));
    return descriptionText(lines);
}

} // namespace engine
