#pragma once

#include "tests/support/FileEnvironment.h"
#include "tests/support/ScriptedDialogs.h"

#include <QStringList>

// A FileEnvironment that also answers the program's boxes and records its sounds and desktop
// hand-overs, so window tests never wait on a window or make a sound:
// the environment is restored when the object goes.
class TestEnvironment : public FileEnvironment
{
public:
    explicit TestEnvironment(bool withProgramData = true);
    ~TestEnvironment();

    ScriptedDialogs &dialogs() { return m_dialogs; }
    // Paths of the sounds asked for, exactly as the program named them, in order.
    const QStringList &sounds() const { return m_sounds; }
    void clearSounds() { m_sounds.clear(); }
    const QStringList &desktopRequests() const { return m_desktop; }

private:
    ScriptedDialogs m_dialogs;
    QStringList m_sounds;
    QStringList m_desktop;
};
