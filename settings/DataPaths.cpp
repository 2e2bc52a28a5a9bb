#include "settings/DataPaths.h"

#include "platform/Paths.h"
#include "platform/Sound.h"
#include "settings/SettingsKey.h"

void registerProgramLocations()
{
    platform::nameApplicationAfterExecutable();
    platform::mapWindowsFolder(DataPath::Directory, [] { return platform::programFolder() + QStringLiteral("/Data"); });
    if (platform::Registry::storeFile().isEmpty())
        platform::Registry::setStoreFile(defaultSettingsFile());
}

void playCue(const SettingsKey &key, const QString &path)
{
    if (key.exists(SettingsValue::Sound))
        platform::playSound(path);
}

void playCue(const QString &path)
{
    const SettingsKey key;
    playCue(key, path);
}

void prepareCues(const SettingsKey &key)
{
    if (key.exists(SettingsValue::Sound))
        platform::prepareSounds(
            {DataPath::Click, DataPath::Yes, DataPath::Deployment, DataPath::Transition, DataPath::RelativeDeployment});
}
