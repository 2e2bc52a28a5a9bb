#pragma once

#include "engine/InstallPlan.h"

#include <QString>

// What the user is told when an action ends, in the windows' words: the windows show it in a
// box, the command line prints it.
namespace engine {

// The box after one of installation's four copies of `skin`: what was installed, or what may be
// missing. Empty for the steps that are not copies.
QString installStepMessage(InstallStep step, bool done, const QString &skin);

// That `skin` was not installed: its package's folder could not be found (or copied from).
QString installationFailedMessage(const QString &skin);

// The confirmation of a root just stored: set for the first time, or `changing` an earlier one.
QString qipRootStoredMessage(const QString &root, bool changing);

} // namespace engine
