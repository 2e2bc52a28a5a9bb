#pragma once

#include <QStringList>
#include <functional>

namespace platform {

// Starts a WAV file playing by name, without waiting: a program path, relative ones resolved
// against the current directory at the call. A new sound cuts off one still sounding; a file
// that cannot be played gives the desktop's default beep. Never reports anything.
void playSound(const QString &path);

// Has the sound server load the WAV files at `paths` (program paths, as for playSound) in the
// background, so that even the first cue of each starts at once. Never waits; without a server
// nothing happens. While a sound observer is set, nothing happens either.
void prepareSounds(const QStringList &paths);

// Test seam: while set, every requested sound is handed to `observer` with its path exactly as
// asked for, and nothing is played. An empty function restores playback.
void setSoundObserver(std::function<void(const QString &path)> observer);

} // namespace platform
