// The INI reader and writer over arbitrary bytes: never a crash, a hang or a value longer than
// Windows reads; a written value reads back and leaves the other keys as they were.

#include "platform/IniFile.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView contents(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString none = QStringLiteral("<none>");
    const QString value = QStringLiteral("C:\\Program Files\\QIP");

    const QString before = platform::iniValue(contents, u"Option", u"Dir QIP", none);
    const QString otherKey = platform::iniValue(contents, u"option", u"X", none);
    const QString otherSection = platform::iniValue(contents, u"HELP", u"1(2)(choice)", none);
    if (before != none && before.size() > 2047)
        __builtin_trap();

    const QByteArray written = platform::withIniValue(contents, u"Option", u"Dir QIP", value);
    if (platform::iniValue(written, u"OPTION", u"dir qip", none) != value)
        __builtin_trap();
    if (platform::iniValue(written, u"option", u"X", none) != otherKey)
        __builtin_trap();
    if (platform::iniValue(written, u"HELP", u"1(2)(choice)", none) != otherSection)
        __builtin_trap();
    return 0;
}
