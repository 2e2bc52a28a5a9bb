#include "cli/TerminalText.h"

#include <QStringList>

#include <algorithm>

namespace {

// Characters that change how a terminal or a bidirectional layout shows what follows them.
bool reordersText(char32_t c)
{
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool needsEscape(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || reordersText(c);
}

QString escaped(char32_t c)
{
    switch (c) {
    case '\n':
        return QStringLiteral("\\n");
    case '\r':
        return QStringLiteral("\\r");
    case '\t':
        return QStringLiteral("\\t");
    default:
        break;
    }
    if (c < 0x80)
        return QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'));
    return QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
}

} // namespace

QString terminalSafeMessage(const QString &message, QStringList strangers)
{
    // A longer text first: a path holds the name of its package.
    std::sort(strangers.begin(), strangers.end(),
              [](const QString &a, const QString &b) { return a.size() > b.size(); });
    QString shown = message;
    for (const QString &stranger : strangers) {
        const QString safe = terminalSafe(stranger);
        // One made of nothing but control characters could only be mistaken for the message's own.
        if (safe != stranger && stranger.trimmed().size() > 0)
            shown.replace(stranger, safe);
    }
    QStringList lines = shown.split(QLatin1Char('\n'));
    for (QString &line : lines)
        line = terminalSafe(line);
    return lines.join(QLatin1Char('\n'));
}

QString terminalSafe(QStringView text)
{
    QString safe;
    safe.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype start = i;
        char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        ++i;
        if (needsEscape(c))
            safe += escaped(c);
        else
            safe += text.mid(start, i - start);
    }
    return safe;
}
