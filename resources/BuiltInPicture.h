#pragma once

#include <QPixmap>

// A picture built into the program (":/pictures/…", ":/glyphs/…"), read by Qt's own PNG
// reader alone and shared by every window that shows it. The forms name it as their pixmap
// function, so the pictures of the .ui files arrive the same way. On screens scaled by two
// (device pixel ratio above 1) it gives the picture drawn at twice the size, "name@2x.png",
// with that ratio set, so it shows at its usual size, sharp.
//
// Loading these as plain files would first ask every installed image plugin whether it reads
// PNG, and so load them all: a megabyte and a half of libraries the program never uses.
QPixmap builtInPicture(const char *resourcePath);
