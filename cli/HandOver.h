#pragma once

#include <QString>

// The executables of the program folder. The windows are "Lumeno". The command line is
// "lumeno", which runs the commands that need no more than QtCore itself (all but check and add),
// so that they start about as fast as any QtCore program, and hands the others to "lumeno-full": reading
// pictures (the package check) and archives (adding) needs libraries whose loading alone would
// more than double a command's start.
inline constexpr char WindowsExecutable[] = "Lumeno";
inline constexpr char FullCommandsExecutable[] = "lumeno-full";

// `lumeno` alone, or followed only by paths of files or folders that exist (what a file
// manager's "Open with" passes), opens the windows. Decided before anything of Qt starts.
bool opensWindows(int argc, char **argv);

// Replaces this process with the executable `name` of the program folder, given the same
// arguments. Returns only when that cannot start, with the reason in the user's words.
QString handOverTo(const char *name, char **argv);
