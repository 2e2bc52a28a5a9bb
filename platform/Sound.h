#pragma once

#include <QString>
#include <functional>

namespace platform {

// Starts a WAV file playing by name, without waiting: a program path, relative ones resolved
// against the current directory at the call. A new sound cuts off one still sounding; a file
// that cannot be played gives the desktop's default beep. Never reports anything.
void playSound(const QString &path);

// Test seam: while set, every requested sound is handed to `observer` with its path exactly as
// asked for, and nothing is played. An empty function restores playback.
void setSoundObserver(std::function<void(const QString &path)> observer);

} // namespace platform
