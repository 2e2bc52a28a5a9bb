#include "platform/WildcardMask.h"
#include "platform/Paths.h"

#include <QFile>

#include <algorithm>

namespace platform {

namespace detail {

MaskPath splitMaskPath(const QString &maskPath)
{
    const qsizetype cut = std::max(maskPath.lastIndexOf(QLatin1Char('\\')), maskPath.lastIndexOf(QLatin1Char('/')));
    // The folder keeps its separator, so that "C:\" and "/" stay roots.
    const QString folder = nativePath(maskPath.left(cut + 1));
    return {folder.isEmpty() ? QStringLiteral(".") : folder, maskPath.mid(cut + 1)};
}

namespace {

// `mask` is case-folded already; the name is folded as it is compared.
template <typename Char, typename Fold>
bool wildcardMatch(std::basic_string_view<Char> mask, std::basic_string_view<Char> name, Fold fold)
{
    size_t m = 0, n = 0;
    size_t starAt = std::string_view::npos, resumeAt = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == Char('*')) {
            starAt = m++;
            resumeAt = n;
        } else if (m < mask.size() && (mask[m] == Char('?') || mask[m] == fold(name[n]))) {
            ++m;
            ++n;
        } else if (starAt != std::string_view::npos) {
            m = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == Char('*'))
        ++m;
    return m == mask.size();
}

// As wildcardMatch; a mask ending in ".*" also takes the name without an extension.
template <typename Char, typename Fold>
bool maskMatch(std::basic_string_view<Char> mask, std::basic_string_view<Char> name, Fold fold)
{
    constexpr Char anyExtension[] = {Char('.'), Char('*'), Char(0)};
    return wildcardMatch(mask, name, fold)
        || (mask.ends_with(anyExtension) && wildcardMatch(mask.substr(0, mask.size() - 2), name, fold));
}

char16_t foldUtf16(char16_t c)
{
    return char16_t(QChar::toCaseFolded(char32_t(c)));
}

char foldAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

} // namespace

bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
}

WildcardMask::WildcardMask(const QString &mask)
{
    // Folded one UTF-16 unit at a time, as the names are: folding whole characters would change
    // those beyond the basic plane, and the mask would no longer match its own text.
    m_folded.reserve(size_t(mask.size()));
    for (const QChar c : mask)
        m_folded += foldUtf16(c.unicode());
    if (std::all_of(m_folded.begin(), m_folded.end(), [](char16_t c) { return c < 0x80; }))
        m_asciiFolded.assign(m_folded.begin(), m_folded.end());
}

bool WildcardMask::matches(const QString &name) const
{
    const std::u16string_view text(QStringView(name).utf16(), size_t(name.size()));
    return maskMatch(std::u16string_view(m_folded), text, foldUtf16);
}

bool WildcardMask::matches(const char *nativeName) const
{
    const std::string_view text(nativeName);
    if (m_asciiFolded.empty() || !isAscii(text))
        return matches(QFile::decodeName(nativeName));
    return maskMatch(std::string_view(m_asciiFolded), text, foldAscii);
}

} // namespace detail

} // namespace platform
