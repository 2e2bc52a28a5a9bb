// The chosen skin's description, as the memo shows it.

#include "skins/Description.h"

#include "platform/TextList.h"
#include "skins/SkinPaths.h"

#include <QStringList>

namespace {

// The memo keeps every paragraph at a cost of hundreds of bytes and lays each one out whole.
// So the description's lines are gathered into paragraphs of at most this many characters,
// joined by line separators, which show (and read back) as line breaks; a longer line is cut
// into paragraphs of this length. A huge or binary file then costs a few times its size and
// never holds the window.
constexpr qsizetype ParagraphLength = 4096;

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
    // The lines are gone before the caller's memo takes its own copy of the text: a large file
    // is held twice at most, not three times.
    return descriptionText(platform::loadTextLines(SkinPath::packageFile(qipRoot, skin, QStringLiteral("\\desc.txt"))));
}
