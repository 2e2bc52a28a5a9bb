#pragma once

#include <QString>

// Where things lie under a QIP root, built by plain concatenation of the root's text and a
// literal, as the program names them (the platform maps them at the file-system boundary).
namespace SkinPath {

inline const QString StagingFolderName = QStringLiteral("Для установки через Lumeno");

// root + "\Skins"
inline QString skinDirectory(const QString &root)
{
    return root + QStringLiteral("\\Skins");
}
// root + "\Skins\Для установки через Lumeno"
inline QString stagingFolder(const QString &root)
{
    return skinDirectory(root) + QLatin1Char('\\') + StagingFolderName;
}
// root + "\Skins\Для установки через Lumeno\*.VX"
inline QString packageMask(const QString &root)
{
    return stagingFolder(root) + QStringLiteral("\\*.VX");
}
// root + "\Skins\Для установки через Lumeno\" + skin + file, where file starts with a backslash ("\desc.txt").
inline QString packageFile(const QString &root, const QString &skin, const QString &file)
{
    return stagingFolder(root) + QLatin1Char('\\') + skin + file;
}

} // namespace SkinPath

// A skin name comes from a folder name or from what the user types. One holding '\' or '/',
// or made of dots only, would lead outside QIP's skin folder once mapped, so it never reaches
// the file system.
bool isUsableSkinName(const QString &name);
