/*
 * Plays or preloads cues only while the Sound value exists, opening the settings key itself when
 * the caller holds none.
 */
#include "settings/SoundCues.h"

#include "platform/Sound.h"
#include "settings/DataPaths.h"
#include "settings/SettingsKey.h"

void playCue(const SettingsKey &key, const QString &path)
{
    if (key.exists(SettingsValue::Sound))
        platform::playSound(path);
}

void playCue(const QString &path)
{
    // Opened for this one check and closed on return.
    const SettingsKey key;
    playCue(key, path);
}

void prepareCues(const SettingsKey &key)
{
    if (key.exists(SettingsValue::Sound))
        platform::prepareSounds(
            {DataPath::Click, DataPath::Yes, DataPath::Deployment, DataPath::Transition, DataPath::RelativeDeployment});
}
