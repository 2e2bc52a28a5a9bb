#pragma once

#include <QString>
#include <functional>

namespace platform {

// Hands a document (a program path) or a web address to the desktop's associated program.
// Does not wait; reports nothing when it fails.
void openWithDesktop(const QString &pathOrUrl);

// Test seam: while set, receives what would be handed over (the native path, or the address
// as given) instead of the desktop.
void setDesktopObserver(std::function<void(const QString &target)> observer);

} // namespace platform
