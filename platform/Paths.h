#pragma once

#include <QString>
#include <functional>

namespace platform {

// --- Where the program lives ---------------------------------------------------------

// The running executable's full native path (/proc/self/exe), found once.
QString executablePath();
// Points the program at another executable path: its folder becomes the program folder and
// its base name names the text table and the title. For tests only.
void setExecutablePathForTesting(const QString &path);
// Names the program's files after another executable of its folder, as if that one ran: the
// command line's executable speaks for the windows' beside it, sharing their text table and
// per-user store.
void speakForExecutable(const QString &name);
// The executable's own folder.
QString programFolder();
// The application title as Windows derives it from the executable's file name: the name
// without its extension, every letter after the first in lower case ("Lumeno").
QString applicationTitle();
// Names the application after its executable's own file, whatever name started it (a link on
// the PATH such as bin/lumeno): the per-user store folder and the window class follow it.
void nameApplicationAfterExecutable();

// The Wine prefix whose drive_c stands for drive C: $WINEPREFIX, else ~/.wine.
QString winePrefix();
// Overrides the Wine prefix; an empty text restores the default. For tests only.
void setWinePrefixForTesting(const QString &prefix);

// --- Windows paths at the file-system boundary ---------------------------------------

// Maps a Windows folder (matched without regard to letter case, e.g. the program's data
// directory literal) to a native folder, asked for at each use so it follows the test seams.
void mapWindowsFolder(const QString &windowsFolder, std::function<QString()> nativeFolder);

// Turns a path as the program builds it into a native path:
// - a mapped Windows folder (any letter case) is replaced by its native folder;
// - any other drive path X:\... goes through the Wine prefix: <prefix>/dosdevices/x:/...;
// - a native absolute path stays as it is; a relative path stays relative;
// - each backslash becomes '/', repeated separators collapse;
// - a component that does not exist as spelled is looked up without regard to letter case
//   (as Wine does); a component that matches nothing is kept as spelled.
QString nativePath(const QString &programPath);

} // namespace platform
