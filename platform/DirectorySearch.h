#pragma once

#include <QString>

// Helpers shared by the directory search and the flat copy: taking a mask path apart and
// matching names against a Windows wildcard mask.
namespace platform::detail {

// A program path ending in a mask ("...\\*.VX"), split at its last separator: the native
// folder ("." when the path names none) and the mask.
struct MaskPath
{
    QString nativeFolder;
    QString mask;
};
MaskPath splitMaskPath(const QString &maskPath);

// A Windows wildcard mask, matched without regard to letter case: '*' stands for any run of
// characters, '?' for one; a mask ending in ".*" also matches the name without that extension,
// so "*.*" matches every name, with or without a dot.
class WildcardMask
{
public:
    explicit WildcardMask(const QString &mask);
    bool matches(const QString &name) const;

private:
    QString m_folded;
    QString m_foldedWithoutAnyExtension;
    bool m_anyExtension = false;
};

} // namespace platform::detail
