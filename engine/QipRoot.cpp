/*
 * Keeps the QIP root between runs in two stores: the settings (value Dir) and the text table's
 * [Option] "Dir QIP" entry. setQipRoot writes the settings first, so when storeQipRoot throws, the
 * text table is left untouched.
 */
#include "engine/QipRoot.h"

#include "engine/SkinPaths.h"
#include "platform/FileSystem.h"
#include "settings/SettingsKey.h"
#include "settings/TextTable.h"

namespace engine {

std::optional<QString> storedQipRoot()
{
    const SettingsKey key;
    if (!key.exists(SettingsValue::Dir))
        return std::nullopt;
    return key.read(SettingsValue::Dir);
}

void storeQipRoot(const QString &folder)
{
    SettingsKey key;
    key.write(SettingsValue::Dir, folder);
    // The chosen skin name is dropped whenever the root is stored, even when the root is
    // unchanged.
    key.remove(SettingsValue::SkinName);
    platform::createDir(SkinPath::stagingFolder(folder));
}

void recordQipRootInTextTable(const QString &folder)
{
    TextTable().writeString(QStringLiteral("Option"), QStringLiteral("Dir QIP"), folder);
}

void setQipRoot(const QString &folder)
{
    storeQipRoot(folder);
    recordQipRootInTextTable(folder);
}

} // namespace engine
