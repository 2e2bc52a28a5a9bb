#pragma once

#include <QByteArray>
#include <QStringList>

// Wine's registry files (system.reg, user.reg) as the QIP search reads them.
namespace engine::WineRegistry {

// The folders, as Windows paths ("C:\Program Files\QIP"), of the uninstall entries (under
// Software\Microsoft\Windows\CurrentVersion\Uninstall or its Wow6432Node twin) whose
// DisplayName names QIP: the entry's InstallLocation, else the folder of its DisplayIcon, else
// of its UninstallString. In the file's order, each once.
QStringList qipFolders(const QByteArray &registryFile);

// The text of a quoted value as Wine writes it: \\, \", \n, \t and \xNNNN escapes undone.
QString unescape(QStringView quoted);

} // namespace engine::WineRegistry
