#pragma once

#include <QString>

class SettingsKey;

// The windows' sound cues: played only while the user has sounds on. The cues' paths are in
// settings/DataPaths.h.

// A sound cue: plays `path` while the value Sound exists under the open settings key.
void playCue(const SettingsKey &key, const QString &path);
// The same, for a handler that opens the settings key for the cue alone.
void playCue(const QString &path);
// While Sound exists under the open settings key, has the sound server load the cues now, in
// the background, so that the first of each starts as promptly as the later ones.
void prepareCues(const SettingsKey &key);
