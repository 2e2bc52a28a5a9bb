#pragma once

#include <QString>

// Where things lie under a QIP root, built by plain concatenation of the root's text and a
// literal, as the program names them (the platform maps them at the file-system boundary).
namespace engine::SkinPath {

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
// root + "\Skins\" + skin: where the skin is installed.
inline QString installedSkin(const QString &root, const QString &skin)
{
    return skinDirectory(root) + QLatin1Char('\\') + skin;
}
// root + "\Skins\ICQ5\Smilies": the stock skin's smilies, which every installed skin receives.
inline QString stockSmilies(const QString &root)
{
    return skinDirectory(root) + QStringLiteral("\\ICQ5\\Smilies");
}
// root + "\Skins\current.cfg": QIP's record of its current skin.
inline QString currentSkinFile(const QString &root)
{
    return skinDirectory(root) + QStringLiteral("\\current.cfg");
}

} // namespace engine::SkinPath
