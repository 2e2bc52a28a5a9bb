#include "platform/Sound.h"

#include "platform/Paths.h"

#include <QApplication>
#include <QAudioDevice>
#include <QFileInfo>
#include <QMediaDevices>
#include <QPointer>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

namespace platform {
namespace {

// A WAV file of this size or less holds no sound: at most its header.
constexpr qint64 WavHeaderSize = 44;
// Qt's decoder never finishes some files that end too early; a cue file loads in far less.
constexpr int LoadTimeoutMs = 1500;

std::function<void(const QString &)> g_observer;
// The cue still sounding, if any; the next one stops and replaces it.
QPointer<QSoundEffect> g_current;

void stopCurrent()
{
    if (!g_current)
        return;
    g_current->stop();
    g_current->deleteLater();
    g_current.clear();
}

// What Windows does for a sound it cannot play.
void beepInstead(QSoundEffect *effect)
{
    QApplication::beep();
    effect->deleteLater();
}

QSoundEffect *startEffect(const QString &nativeFile)
{
    auto *effect = new QSoundEffect(QCoreApplication::instance());
    // Loading runs in the background; the outcome arrives later, on this thread.
    QObject::connect(effect, &QSoundEffect::statusChanged, effect, [effect] {
        if (effect->status() == QSoundEffect::Error)
            beepInstead(effect);
    });
    QTimer::singleShot(LoadTimeoutMs, effect, [effect] {
        if (effect->status() == QSoundEffect::Loading)
            beepInstead(effect);
    });
    effect->setSource(QUrl::fromLocalFile(nativeFile));
    effect->play();
    return effect;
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
    // Without an output QSoundEffect claims to play and nobody hears it: nothing to do.
    if (QMediaDevices::audioOutputs().isEmpty())
        return;

    stopCurrent();
    const QFileInfo file(nativePath(path)); // a relative path is taken against the current folder now
    if (!file.isFile() || file.size() <= WavHeaderSize) {
        QApplication::beep();
        return;
    }
    g_current = startEffect(file.absoluteFilePath());
}

} // namespace platform
