// The wildcard mask of the folder search and the copy over arbitrary masks and names (the
// input is the mask, a zero byte, then the name as the file system gives it): the same answer
// as a plain reference matcher, for the name as text and as the file system's bytes; never a
// crash or a hang.

#include "platform/WildcardMask.h"

#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Letter case ignored one UTF-16 unit at a time, as Windows compares names.
std::u16string folded(const QString &text)
{
    std::u16string result;
    for (const QChar c : text)
        result += char16_t(QChar::toCaseFolded(char32_t(c.unicode())));
    return result;
}

// '*' any run of characters, '?' one: which mask positions can be reached after each character.
bool reference(const std::u16string &mask, const std::u16string &name)
{
    const auto closeOverStars = [&](std::vector<bool> &reached) {
        for (size_t m = 0; m < mask.size(); ++m)
            if (reached[m] && mask[m] == u'*')
                reached[m + 1] = true;
    };
    std::vector<bool> reached(mask.size() + 1, false);
    reached[0] = true;
    closeOverStars(reached);
    for (const char16_t c : name) {
        std::vector<bool> next(mask.size() + 1, false);
        for (size_t m = 0; m < mask.size(); ++m) {
            if (!reached[m])
                continue;
            if (mask[m] == u'*')
                next[m] = true;
            else if (mask[m] == u'?' || mask[m] == c)
                next[m + 1] = true;
        }
        closeOverStars(next);
        reached.swap(next);
    }
    return reached[mask.size()];
}

// A mask ending in ".*" also takes the name without an extension.
bool referenceMask(const std::u16string &mask, const std::u16string &name)
{
    return reference(mask, name) || (mask.ends_with(u".*") && reference(mask.substr(0, mask.size() - 2), name));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const char *text = reinterpret_cast<const char *>(data);
    const void *zero = std::memchr(text, 0, size);
    if (!zero)
        return 0;
    const size_t maskBytes = size_t(static_cast<const char *>(zero) - text);
    const QString mask = QString::fromUtf8(text, qsizetype(maskBytes));
    // A file name holds no zero byte: the name ends at the next one, if any.
    const std::string nativeName(text + maskBytes + 1, ::strnlen(text + maskBytes + 1, size - maskBytes - 1));
    const QString name = QFile::decodeName(nativeName.c_str());

    const platform::detail::WildcardMask wildcard(mask);
    const bool expected = referenceMask(folded(mask), folded(name));
    if (wildcard.matches(name) != expected || wildcard.matches(nativeName.c_str()) != expected)
        __builtin_trap();
    return 0;
}
