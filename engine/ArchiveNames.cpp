/*
 * Turns raw archive entry names into text and then into paths kept inside the package folder.
 * Bytes that are not UTF-8, and UTF-8 text whose every character fits CP866, are read as CP866;
 * when that reading looks like nonsense by the letter heuristics below, the ANSI reading is taken
 * instead if it alone reads as words. safeEntryPath then splits the decoded name into components,
 * refusing any that would leave the package folder or that no file system could hold.
 */
#include "engine/ArchiveNames.h"

#include "platform/TextCodec.h"

#include <QFile>
#include <QStringDecoder>
#include <array>

namespace engine::ArchiveNames {
namespace {

// CP866 from 0x80: А..Я, а..п, pseudographics, р..я, then the letters and signs of 0xF0..0xFF.
constexpr std::array<char16_t, 48> pseudographics = {
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
};
constexpr std::array<char16_t, 16> lastRow = {
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};

// Built at compile time: bytes below 0x80 map to themselves, and each higher range is filled from
// a run of consecutive letters or from the two arrays above.
constexpr std::array<char16_t, 256> makeDosTable()
{
    std::array<char16_t, 256> table{};
    for (int byte = 0; byte < 0x80; ++byte)
        table[byte] = char16_t(byte);
    for (int i = 0; i < 48; ++i)
        table[0x80 + i] = char16_t(0x0410 + i); // А..Я, а..п
    for (int i = 0; i < 48; ++i)
        table[0xB0 + i] = pseudographics[i];
    for (int i = 0; i < 16; ++i)
        table[0xE0 + i] = char16_t(0x0440 + i); // р..я
    for (int i = 0; i < 16; ++i)
        table[0xF0 + i] = lastRow[i];
    return table;
}
// encodeDos searches this table from the start, so a character is encoded as the first byte that
// maps to it.
constexpr std::array<char16_t, 256> dosTable = makeDosTable();

bool isRussianOrNeighbourLetter(char16_t c)
{
    // А..я, Ё ё, and the Ukrainian and Belarusian letters a skin's name may hold.
    if (c >= 0x0410 && c <= 0x044F)
        return true;
    switch (c) {
    case 0x0401:
    case 0x0451:
    case 0x0404:
    case 0x0454:
    case 0x0406:
    case 0x0456:
    case 0x0407:
    case 0x0457:
    case 0x040E:
    case 0x045E:
    case 0x0490:
    case 0x0491:
        return true;
    default:
        return false;
    }
}

bool isCyrillic(char16_t c)
{
    return c >= 0x0400 && c <= 0x04FF;
}

bool isVowel(char16_t lower)
{
    // Only lower-case vowels are listed, so callers pass the lowered character.
    return QStringView(u"аеёиоуыэюяєіїў").contains(QChar(lower));
}

// The letter pattern of one run of Cyrillic letters.
bool wordIsNonsense(QStringView word)
{
    // Counts the letters since the last vowel in the word.
    int withoutVowel = 0;
    for (qsizetype i = 0; i < word.size(); ++i) {
        const QChar c = word.at(i);
        const char16_t lower = c.toLower().unicode();
        const bool hard = lower == u'ъ' || lower == u'ь';
        if (i == 0 && (hard || lower == u'ы'))
            return true;
        if (i > 0) {
            const QChar before = word.at(i - 1);
            const char16_t lowerBefore = before.toLower().unicode();
            if (hard && (isVowel(lowerBefore) || lowerBefore == u'ъ' || lowerBefore == u'ь' || lowerBefore == u'й'))
                return true;
            // In "ПаРа" the capital Р after a small а marks the word as nonsense, while "Пара" and
            // "ПАРА" pass.
            if (c.isUpper() && before.isLower())
                return true;
        }
        withoutVowel = isVowel(lower) ? 0 : withoutVowel + 1;
        // The count equals the word's length only while no vowel has appeared: "скв" and "встр"
        // are nonsense, while "вскрыть" passes although it starts with four consonants.
        if (withoutVowel >= 3 && word.size() == withoutVowel)
            return true; // a word of three or more letters and no vowel at all
    }
    return false;
}

} // namespace

QString decodeDos(QByteArrayView bytes)
{
    return platform::decodeSingleByte(bytes, dosTable);
}

bool encodeDos(QStringView text, QByteArray &bytes)
{
    bytes.clear();
    bytes.reserve(text.size());
    for (const QChar c : text) {
        const auto found = std::find(dosTable.begin(), dosTable.end(), c.unicode());
        if (found == dosTable.end())
            return false;
        // The index is below 256, so it fits in one byte.
        bytes.append(char(found - dosTable.begin()));
    }
    return true;
}

bool looksLikeNonsense(QStringView name)
{
    qsizetype wordStart = -1;
    // Runs one step past the end with c = 0, so a Cyrillic word that ends the name is still
    // checked.
    for (qsizetype i = 0; i <= name.size(); ++i) {
        const char16_t c = i < name.size() ? name.at(i).unicode() : 0;
        const bool cyrillic = c != 0 && isCyrillic(c);
        if (cyrillic && !isRussianOrNeighbourLetter(c))
            return true;
        // Accented Latin letters and other non-ASCII signs count as nonsense here as well.
        if (c != 0 && !cyrillic && (c < 0x20 || (c >= 0x7F && c != 0x2116)))
            return true; // not printable ASCII, a letter or the number sign
        if (cyrillic && wordStart < 0)
            wordStart = i;
        if (!cyrillic && wordStart >= 0) {
            if (wordIsNonsense(name.mid(wordStart, i - wordStart)))
                return true;
            wordStart = -1;
        }
    }
    return false;
}

QString decodeLegacyName(QByteArrayView bytes)
{
    const QString dos = decodeDos(bytes);
    // The CP866 reading is preferred; the ANSI one is taken only when it alone reads as words, so
    // when both look like nonsense the CP866 text is kept.
    if (!looksLikeNonsense(dos))
        return dos;
    const QString ansi = platform::decodeAnsi(bytes);
    return looksLikeNonsense(ansi) ? dos : ansi;
}

QString correctLegacyName(const QString &name)
{
    QByteArray bytes;
    if (!encodeDos(name, bytes))
        return name; // holds characters CP866 lacks: the archive gave real Unicode
    // Decoding these bytes again gives back `name` unchanged unless its CP866 reading looks like
    // nonsense and the ANSI reading does not.
    return decodeLegacyName(bytes);
}

QString decodeEntryName(QByteArrayView bytes)
{
    auto toUtf16 = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = toUtf16(bytes);
    // Invalid UTF-8 goes to the legacy path; valid UTF-8 may still be CP866 text read in the wrong
    // code page, so it is checked as well.
    if (toUtf16.hasError())
        return decodeLegacyName(bytes);
    return correctLegacyName(text);
}

EntryPath safeEntryPath(const QString &name)
{
    QString path = name;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Only an ASCII letter followed by a colon counts as a drive: "C:\skins\a.png" becomes
    // "/skins/a.png", and then the parts "skins" and "a.png".
    if (path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLetter() && path.at(0).unicode() < 0x80)
        path.remove(0, 2); // a drive letter: the path is taken from the package folder

    EntryPath result;
    for (QString part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            result.refusal = QStringLiteral("путь ведёт за пределы папки скина");
            break;
        }
        // With "." skipped and ".." refused above, this catches components such as "..." that some
        // file systems treat specially.
        if (part.count(QLatin1Char('.')) == part.size()) {
            result.refusal = QStringLiteral("имя из одних точек");
            break;
        }
        for (QChar &c : part)
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                c = QLatin1Char('_');
        // The limit counts bytes in the local file name encoding, so with UTF-8 a Cyrillic
        // component reaches it at about 127 letters.
        if (QFile::encodeName(part).size() > 255) {
            result.refusal = QStringLiteral("слишком длинное имя");
            break;
        }
        result.parts << part;
    }
    // A name made only of separators and "." components, such as "./", leaves no parts and is
    // refused as empty.
    if (result.refusal.isEmpty() && result.parts.isEmpty())
        result.refusal = QStringLiteral("пустое имя");
    // On a refusal, the parts already gathered are dropped, so a caller never gets a partial path.
    if (!result.refusal.isEmpty())
        result.parts.clear();
    return result;
}

} // namespace engine::ArchiveNames
