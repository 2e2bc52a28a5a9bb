/*
 * Points the program's name, data folder and settings store at where they live on this machine.
 */
#include "settings/DataPaths.h"

#include "platform/Paths.h"
#include "settings/SettingsKey.h"

void registerProgramLocations()
{
    platform::nameApplicationAfterExecutable();
    platform::mapWindowsFolder(DataPath::Directory, [] { return platform::programFolder() + QStringLiteral("/Data"); });
    // A store file set earlier is kept.
    if (platform::Registry::storeFile().isEmpty())
        platform::Registry::setStoreFile(defaultSettingsFile());
}
