#pragma once

#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

class QSettings;

namespace platform {

// A registry accessor: a key of named values, opened, used and closed within one handler.
// The key lies in one per-user file (the Linux stand-in for the machine-wide registry key).
class Registry
{
public:
    Registry();
    ~Registry();
    Q_DISABLE_COPY(Registry)

    // Opens `keyPath` ("Software\\Maker\\Product\\Data"), creating it when allowed. When the
    // store cannot be opened every value counts as absent and writes fail. The key is
    // a group of the store file, created with its first value: opening never writes the file.
    bool openKey(const QString &keyPath, bool canCreate);
    void closeKey();

    // True when a value of that name exists, whatever its type and data.
    bool valueExists(const QString &name) const;
    // The value's text; empty when absent. Raises Error("Invalid data type for '<name>'")
    // when the value is not a string (it does not read back as a QString).
    QString readString(const QString &name) const;
    // Creates or replaces a string value, on disk at once. Raises Error("Failed to set data for
    // '<name>'") when it cannot; the value then stays as the store holds it.
    void writeString(const QString &name, const QString &value);
    // Removes a value; nothing happens when it does not exist.
    bool deleteValue(const QString &name);

    // Where the store lives. The program sets it once; tests point it at a temporary file.
    static void setStoreFile(const QString &nativeFile);
    static QString storeFile();

private:
    QString valueKey(const QString &name) const;
    // Writes (or with no value removes) one value; false, with nothing changed, when it fails.
    bool store(const QString &name, const std::optional<QVariant> &value);

    std::unique_ptr<QSettings> m_store; // none while the key is not open
    QString m_group;
};

} // namespace platform
