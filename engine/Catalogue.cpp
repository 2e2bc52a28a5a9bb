#include "engine/Catalogue.h"

#include "engine/SkinNames.h"
#include "engine/SkinPaths.h"
#include "platform/DirectorySearch.h"

namespace engine {

QStringList usableSkinPackages(const QString &qipRoot)
{
    // A name the file system cannot be asked for again (not UTF-8) could only fail to be read,
    // or be installed under a mangled name.
    QStringList packages = platform::findEntries(SkinPath::packageMask(qipRoot), platform::UndecodableNames::LeftOut);
    packages.removeIf([](const QString &name) { return !isUsableSkinName(name); });
    return packages;
}

} // namespace engine
