#pragma once

#include <QIcon>
#include <QPixmap>
#include <QStringList>

// A picture built into the program (":/pictures/…", ":/glyphs/…"), read by Qt's own PNG
// reader alone and shared by every window that shows it. The forms name it as their pixmap
// function, so the pictures of the .ui files arrive the same way. On screens scaled by two
// (device pixel ratio above 1) it gives the picture drawn at twice the size, "name@2x.png",
// with that ratio set, so it shows at its usual size, sharp.
//
// Loading these as plain files would first ask every installed image plugin whether it reads
// PNG, and so load them all: a megabyte and a half of libraries the program never uses. The
// pictures the build also stores as plain pixels (resources/CMakeLists.txt) are not decoded at
// all: they are drawn from the program's memory.
QPixmap builtInPicture(const char *resourcePath);
QPixmap builtInPicture(const QString &resourcePath);

// An icon of built-in pictures (one a size), read as builtInPicture does when the icon is
// first drawn or asked about: a window created at start-up and not yet shown reads nothing.
QIcon builtInIcon(const QStringList &resourcePaths);
