#include "platform/TextCodec.h"

#include <algorithm>
#include <array>

namespace platform {

namespace {

// Windows-1251 from 0x80 to 0xBF, as Windows decodes it (the unassigned 0x98 stays U+0098).
// Below 0x80 the code page is ASCII, and 0xC0..0xFF is А..я in order. A table of our own,
// rather than a converter asked at start, keeps the text library (and its megabyte of pages)
// out of the program's memory; the tests hold it against the system's converter.
constexpr std::array<char16_t, 64> upperPunctuation = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, //
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, //
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, //
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, //
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, //
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, //
};

constexpr char16_t firstLetter = 0x0410; // А, at 0xC0
constexpr char16_t lastLetter = 0x044F; // я, at 0xFF

constexpr std::array<char16_t, 256> makeToUnicode()
{
    std::array<char16_t, 256> table{};
    for (int byte = 0; byte < 0x80; ++byte)
        table[byte] = char16_t(byte);
    for (int i = 0; i < 64; ++i)
        table[0x80 + i] = upperPunctuation[i];
    for (int i = 0; i < 64; ++i)
        table[0xC0 + i] = char16_t(firstLetter + i);
    return table;
}

constexpr std::array<char16_t, 256> toUnicode = makeToUnicode();

char toAnsi(char16_t character)
{
    if (character < 0x80)
        return char(character);
    if (character >= firstLetter && character <= lastLetter)
        return char(0xC0 + (character - firstLetter));
    const auto found = std::find(upperPunctuation.begin(), upperPunctuation.end(), character);
    return found == upperPunctuation.end() ? '?' : char(0x80 + (found - upperPunctuation.begin()));
}

} // namespace

QString decodeSingleByte(QByteArrayView bytes, const std::array<char16_t, 256> &characters)
{
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    for (const char byte : bytes)
        *out++ = characters[static_cast<unsigned char>(byte)];
    return text;
}

QString decodeAnsi(QByteArrayView bytes)
{
    return decodeSingleByte(bytes, toUnicode);
}

QByteArray encodeAnsi(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar character = text[i];
        // The code page has no character outside the BMP: a surrogate pair is one '?'.
        if (character.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        bytes.append(character.isSurrogate() ? '?' : toAnsi(character.unicode()));
    }
    return bytes;
}

} // namespace platform
