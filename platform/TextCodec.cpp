#include "platform/TextCodec.h"

#include <QHash>
#include <QStringDecoder>
#include <array>

namespace platform {

namespace {

// The code page as a table, asked of ICU once. A table lookup costs far less than a converter
// per line, and lets the encoder write '?' where ICU would write its own substitute (0x1A).
struct CodePage
{
    std::array<char16_t, 256> toUnicode {};
    QHash<char16_t, char> fromUnicode;

    CodePage()
    {
        QByteArray bytes(256, Qt::Uninitialized);
        for (int i = 0; i < 256; ++i)
            bytes[i] = char(i);
        QStringDecoder decoder("windows-1251");
        const QString chars = decoder.decode(bytes);
        const bool oneToOne = decoder.isValid() && chars.size() == 256;
        Q_ASSERT(oneToOne);
        for (int i = 0; i < 256; ++i) {
            // Without the converter the bytes fall back to Latin-1 rather than to nothing.
            toUnicode[i] = oneToOne ? chars.at(i).unicode() : char16_t(i);
            fromUnicode.insert(toUnicode[i], char(i));
        }
    }
};

const CodePage &codePage()
{
    static const CodePage table;
    return table;
}

} // namespace

QString decodeAnsi(QByteArrayView bytes)
{
    const auto &toUnicode = codePage().toUnicode;
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    for (const char byte : bytes)
        *out++ = toUnicode[static_cast<unsigned char>(byte)];
    return text;
}

QByteArray encodeAnsi(QStringView text)
{
    const auto &fromUnicode = codePage().fromUnicode;
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar character = text[i];
        if (character.unicode() < 0x80) {
            bytes.append(char(character.unicode()));
        } else {
            // The code page has no character outside the BMP: a surrogate pair is one '?'.
            if (character.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                ++i;
            bytes.append(fromUnicode.value(character.unicode(), '?'));
        }
    }
    return bytes;
}

} // namespace platform
