// The description reader over arbitrary bytes, as a skin package's desc.txt: the memo's text
// holds every line whole and in order, in paragraphs of at most 4096 characters, and costs at
// most a character for each byte and each break.

#include "engine/Description.h"
#include "platform/TextList.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr qsizetype ParagraphLength = 4096;

// The lines as the memo should show them: each cut into pieces of the paragraph length.
QStringList pieces(const QStringList &lines)
{
    QStringList result;
    for (const QString &line : lines) {
        result << line.left(ParagraphLength);
        for (qsizetype at = ParagraphLength; at < line.size(); at += ParagraphLength)
            result << line.mid(at, ParagraphLength);
    }
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList lines = platform::splitAnsiLines(bytes);
    const QString text = engine::descriptionText(lines);

    if (text.size() > qsizetype(size) + lines.size() + qsizetype(size) / ParagraphLength)
        __builtin_trap();
    if (lines.isEmpty()) {
        if (!text.isEmpty())
            __builtin_trap();
        return 0;
    }
    for (const QStringView paragraph : QStringView(text).split(QLatin1Char('\n'))) {
        if (paragraph.size() > ParagraphLength)
            __builtin_trap();
    }
    QString breaksAsOne = text;
    breaksAsOne.replace(QChar::LineSeparator, QLatin1Char('\n'));
    if (breaksAsOne.split(QLatin1Char('\n')) != pieces(lines))
        __builtin_trap();
    return 0;
}
