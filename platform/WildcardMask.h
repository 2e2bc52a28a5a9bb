#pragma once

#include <QString>

#include <string>
#include <string_view>

// Taking a mask path apart and matching names against a Windows wildcard mask: shared by the
// directory search and the flat copy.
namespace platform::detail {

// A program path ending in a mask ("...\\*.VX"), split at its last separator: the native
// folder ("." when the path names none) and the mask.
struct MaskPath
{
    QString nativeFolder;
    QString mask;
};
MaskPath splitMaskPath(const QString &maskPath);

// True when every byte of `text` is ASCII.
bool isAscii(std::string_view text);

// A Windows wildcard mask, matched without regard to letter case (one UTF-16 unit at a time, as
// Windows compares names): '*' stands for any run of characters, '?' for one; a mask ending in
// ".*" also matches the name without that extension, so "*.*" matches every name, with or
// without a dot.
class WildcardMask
{
public:
    explicit WildcardMask(const QString &mask);
    bool matches(const QString &name) const;
    // A name as the file system gives it; ASCII names are matched without decoding them.
    bool matches(const char *nativeName) const;

private:
    std::u16string m_folded;
    std::string m_asciiFolded; // empty when the mask is not ASCII
};

} // namespace platform::detail
