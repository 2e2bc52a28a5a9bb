#pragma once

#include <QStringList>

namespace platform {

// Plays sound files through the desktop's event-sound library on a thread of its own, so that the
// GUI thread never waits on the sound server: not to connect, not to load, not when there is no
// server at all. The library keeps each file's sound in the server after its first play, so a
// cue heard before starts at once and whole. One cue sounds at a time: the next one cancels it.
namespace CuePlayer {

// Asks for `nativeFile` to sound now, in place of whatever sounds or waits to sound. When the file
// cannot be played, `cannotPlay` runs later on the GUI thread.
void play(const QString &nativeFile, void (*cannotPlay)());

// Connects to the sound server and loads `nativeFiles` into it, in the background, so that even
// their first cue starts at once. A cue asked for meanwhile goes first; a file loaded before is
// not loaded again.
void prepare(const QStringList &nativeFiles);

} // namespace CuePlayer
} // namespace platform
