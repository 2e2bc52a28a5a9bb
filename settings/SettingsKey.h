#pragma once

#include "platform/Registry.h"

#include <QString>

// The program's settings key, opened (and created when missing) for the life of one handler.
// Flags are tested for presence only; switching one on writes "yes", off deletes it.
class SettingsKey
{
public:
    SettingsKey();
    ~SettingsKey();
    Q_DISABLE_COPY(SettingsKey)

    bool exists(const QString &name) const { return m_registry.valueExists(name); }
    QString read(const QString &name) const { return m_registry.readString(name); }
    void write(const QString &name, const QString &value) { m_registry.writeString(name, value); }
    void remove(const QString &name) { m_registry.deleteValue(name); }

    void switchOn(const QString &flag) { write(flag, QStringLiteral("yes")); }
    void switchOff(const QString &flag) { remove(flag); }

    // The key below HKEY_LOCAL_MACHINE.
    static const QString Path;

private:
    platform::Registry m_registry;
};

// The values under the settings key.
namespace SettingsValue {
inline const QString Dir = QStringLiteral("Dir");
inline const QString SkinName = QStringLiteral("SkinName");
inline const QString Sound = QStringLiteral("Sound");
inline const QString Help = QStringLiteral("Help");
inline const QString LoadSkinQIP = QStringLiteral("LoadSkinQIP");
inline const QString PodgonGlav = QStringLiteral("PodgonGlav");
inline const QString PodgonMsg = QStringLiteral("PodgonMsg");
// The skin gallery's size and place (Qt's saved geometry, Base64).
inline const QString GalleryGeometry = QStringLiteral("GalleryGeometry");
} // namespace SettingsValue

// Where the settings live on Linux: one file in the user's configuration folder.
QString defaultSettingsFile();
