#pragma once

#include <QStringList>

class TForm2;

// Archives and package folders named when the program starts (a file manager's "Open with",
// or `lumeno PATH`): once the main window first shows, each is added as if dropped on it.
void addSkinsOnceShown(TForm2 *window, const QStringList &nativePaths);

// The paths among the program's arguments (after Qt has taken its own), made absolute.
QStringList pathsToOpen(const QStringList &arguments);
