#pragma once

#include <QString>

// The program's fixed data directory and the files it expects there, spelled as the program
// names them. On Linux the directory literal stands for <program folder>/Data.
namespace DataPath {
inline const QString Directory = QStringLiteral("C:\\Program Files\\veldrake\\Lumeno\\Data");
inline const QString SoundFolder = Directory + QStringLiteral("\\Sound\\");
inline const QString Click = SoundFolder + QStringLiteral("click.wav");
inline const QString Yes = SoundFolder + QStringLiteral("yes.wav");
inline const QString Deployment = SoundFolder + QStringLiteral("Deployment.wav");
inline const QString Transition = SoundFolder + QStringLiteral("transition.wav");
// Two cues are named relative to the current directory.
inline const QString RelativeNo = QStringLiteral("Data\\Sound\\NO.wav");
inline const QString RelativeDeployment = QStringLiteral("Data\\Sound\\Deployment.wav");
inline const QString BaseImages = Directory + QStringLiteral("\\res\\*.*");
inline const QString HelpFile = QStringLiteral("C:\\Program Files\\Veldrake\\Lumeno\\Data\\Help.chm");
} // namespace DataPath

// Names the application after its executable (so the per-user store is found however the
// program was started), maps the data-directory literal to the program folder's Data/ and sets
// where the settings store lives. Called once at start (and by the test fixtures).
void registerProgramLocations();
