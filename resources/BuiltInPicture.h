#pragma once

#include <QPixmap>

// A picture built into the program (":/pictures/…", ":/glyphs/…"), read by Qt's own PNG
// reader alone and shared by every window that shows it. The forms name it as their pixmap
// function, so the pictures of the .ui files arrive the same way.
//
// Loading these as plain files would first ask every installed image plugin whether it reads
// PNG, and so load them all: a megabyte and a half of libraries the program never uses.
QPixmap builtInPicture(const char *resourcePath);
