// The text-list line splitter and the code page over arbitrary bytes: no line holds a line
// break, saved lines split back into the same lines, and every byte decodes and encodes back.

#include "platform/TextCodec.h"
#include "platform/TextList.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (platform::encodeAnsi(platform::decodeAnsi(bytes)) != bytes)
        __builtin_trap();

    const QStringList lines = platform::splitAnsiLines(bytes);
    QByteArray saved;
    qsizetype characters = 0;
    for (const QString &line : lines) {
        if (line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n')))
            __builtin_trap();
        characters += line.size();
        saved += platform::encodeAnsi(line) + "\r\n";
    }
    // Only line breaks are dropped: one or two bytes after each line, the last one may have none.
    const qsizetype breakBytes = qsizetype(size) - characters;
    if (breakBytes < lines.size() - 1 || breakBytes > 2 * lines.size())
        __builtin_trap();
    if (platform::splitAnsiLines(saved) != lines)
        __builtin_trap();
    return 0;
}
