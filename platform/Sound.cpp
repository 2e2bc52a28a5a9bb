#include "platform/Sound.h"

#include "platform/CuePlayer.h"
#include "platform/Paths.h"

#include <QApplication>
#include <QFileInfo>

namespace platform {
namespace {

// A WAV file of this size or less holds no sound: at most its header.
constexpr qint64 WavHeaderSize = 44;

std::function<void(const QString &)> g_observer;

// What Windows does for a sound it cannot play.
void beep()
{
    QApplication::beep();
}

} // namespace

void setSoundObserver(std::function<void(const QString &path)> observer)
{
    g_observer = std::move(observer);
}

void playSound(const QString &path)
{
    if (g_observer) {
        g_observer(path);
        return;
    }
    const QFileInfo file(nativePath(path)); // a relative path is taken against the current folder now
    if (!file.isFile() || file.size() <= WavHeaderSize) {
        CuePlayer::play({}, nullptr); // the beep takes the place of the cue still sounding
        beep();
        return;
    }
    CuePlayer::play(file.absoluteFilePath(), beep);
}

void prepareSounds(const QStringList &paths)
{
    if (g_observer)
        return;
    QStringList files;
    for (const QString &path : paths) {
        const QFileInfo file(nativePath(path));
        if (file.isFile() && file.size() > WavHeaderSize)
            files.append(file.absoluteFilePath());
    }
    CuePlayer::prepare(files);
}

} // namespace platform
