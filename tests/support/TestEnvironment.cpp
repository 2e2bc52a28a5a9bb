/*
 * Routes the program's dialog, sound and desktop hooks to this object for its lifetime, collecting
 * sounds and desktop targets in order, and unhooks all three on destruction.
 */
#include "tests/support/TestEnvironment.h"

#include "platform/Desktop.h"
#include "platform/Sound.h"

TestEnvironment::TestEnvironment(bool withProgramData)
    : FileEnvironment(withProgramData)
{
    platform::setDialogSeam(&m_dialogs);
    platform::setSoundObserver([this](const QString &path) { m_sounds << path; });
    platform::setDesktopObserver([this](const QString &target) { m_desktop << target; });
}

TestEnvironment::~TestEnvironment()
{
    platform::setDialogSeam(nullptr);
    platform::setSoundObserver({});
    platform::setDesktopObserver({});
}
