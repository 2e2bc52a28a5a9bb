/*
 * Holds the settings key open for one handler's lifetime and closes it on destruction, and gives
 * the default settings file path.
 */
#include "settings/SettingsKey.h"

#include <QStandardPaths>

const QString SettingsKey::Path = QStringLiteral("Software\\Veldrake\\Lumeno1.5\\Data");

SettingsKey::SettingsKey()
{
    m_registry.openKey(Path, true);
}

SettingsKey::~SettingsKey()
{
    m_registry.closeKey();
}

QString defaultSettingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Veldrake/Lumeno.ini");
}
