// Archive entry names as the unpacking reads them: bytes decoded to text (UTF-8, else CP866 or
// Windows-1251 by the letter pattern), then made into a path inside the package folder. Every
// path accepted is relative, valid UTF-8, made of real names and lands inside the package when
// joined under its folder; every path refused says why; never a crash or a hang.

#include "engine/ArchiveNames.h"
#include "platform/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <cstddef>
#include <cstdint>
#include <cstring>

using namespace engine::ArchiveNames;

namespace {

void require(bool property)
{
    if (!property)
        __builtin_trap();
}

bool hasSurrogate(const QString &text)
{
    for (const QChar c : text)
        if (c.isSurrogate())
            return true;
    return false;
}

// Every surrogate in a pair: text that UTF-8 can hold.
bool isWellFormed(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (text.at(i).isSurrogate())
            return false;
    }
    return true;
}

bool isValidUtf8(const QByteArray &bytes)
{
    auto decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    return !decoder.hasError() && text.toUtf8() == bytes;
}

// The name's components as the archive meant them: either separator, nothing dropped.
bool climbsOut(const QString &name)
{
    QString path = name;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path.split(QLatin1Char('/')).contains(QLatin1String(".."));
}

// A text decoded from one byte per character: one character each, none of them half a pair.
void checkSingleByte(QByteArrayView bytes, const QString &text)
{
    require(text.size() == bytes.size());
    require(!hasSurrogate(text));
}

void checkDecoding(QByteArrayView bytes)
{
    const QString legacy = decodeLegacyName(bytes);
    checkSingleByte(bytes, legacy);
    require(legacy == decodeDos(bytes) || legacy == platform::decodeAnsi(bytes));

    const QString name = decodeEntryName(bytes);
    require(isWellFormed(name));
    auto decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    if (decoder.hasError()) {
        require(name == legacy);
        return;
    }
    QByteArray dos;
    if (encodeDos(text, dos)) {
        // Text CP866 can spell: it may be read again as Windows-1251, a byte for a character.
        require(name == correctLegacyName(text));
        checkSingleByte(dos, name);
    } else {
        require(name == text); // real Unicode stays as it came
    }
}

void checkPath(const QString &name)
{
    const EntryPath path = safeEntryPath(name);
    if (!path.refusal.isEmpty()) {
        require(path.parts.isEmpty());
        return;
    }
    require(!climbsOut(name));
    require(!path.parts.isEmpty());
    for (const QString &part : path.parts) {
        require(!part.isEmpty());
        require(part.count(QLatin1Char('.')) != part.size()); // neither ".", ".." nor dots only
        for (const QChar c : part)
            require(c != QLatin1Char('/') && c != QLatin1Char('\\') && c.unicode() >= 0x20 && c.unicode() != 0x7F);
        const QByteArray bytes = QFile::encodeName(part);
        require(isValidUtf8(bytes) && QFile::decodeName(bytes) == part);
        require(bytes.size() <= 255);
    }
    const QString relative = path.parts.join(QLatin1Char('/'));
    const QString root = QStringLiteral("/package");
    const QString joined = root + QLatin1Char('/') + relative;
    require(QDir::cleanPath(joined) == joined && joined.startsWith(root + QLatin1Char('/')));
    // The stored path reads back as the same path, unless it starts as a drive ("C:", left by a
    // name such as "C:\C:\a"), which a second reading drops.
    const bool drive = relative.size() >= 2 && relative.at(1) == QLatin1Char(':') && relative.at(0).isLetter()
        && relative.at(0).unicode() < 0x80;
    if (!drive) {
        const EntryPath again = safeEntryPath(relative);
        require(again.refusal.isEmpty() && again.parts == path.parts);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const char *text = reinterpret_cast<const char *>(data);
    // The reader hands a name over as a C string: it ends at the first zero byte.
    const QByteArrayView name(text, qsizetype(::strnlen(text, size)));
    checkDecoding(name);
    checkPath(decodeEntryName(name));
    // Whole inputs, zero bytes included, as text: no character reaches a file name unchecked.
    checkPath(decodeDos(QByteArrayView(text, qsizetype(size))));
    checkPath(QString::fromUtf8(text, qsizetype(size)));
    return 0;
}
