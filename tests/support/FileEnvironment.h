#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// Points every place the program reads or writes files at a fresh temporary folder, so tests
// never share a file; needs no window:
//   <root>/program/Lumeno        the executable path the program believes it runs from
//   <root>/program/Lumeno.INI    the text table (written by the test when it needs texts)
//   <root>/program/Data/         sounds, res/ and Help.chm copied from the built program folder
//   <root>/wine/                 the Wine prefix (dosdevices/c: -> drive_c)
//   <root>/config/settings.ini   the settings store
//   <root>/data/                 $XDG_DATA_HOME: the per-user data folder is <root>/data/Lumeno
// The environment is restored when the object goes.
class FileEnvironment
{
public:
    explicit FileEnvironment(bool withProgramData = true);
    ~FileEnvironment();
    FileEnvironment(const FileEnvironment &) = delete;
    FileEnvironment &operator=(const FileEnvironment &) = delete;

    QString root() const { return m_dir.path(); }
    QString programFolder() const;
    QString dataFolder() const;
    QString winePrefix() const;
    QString driveC() const;
    QString settingsFile() const;
    QString dataHome() const;
    QString textTableFile() const;

    // Settings values set or removed directly in the store, as another run would have left them.
    void setSetting(const QString &name, const QString &value = QStringLiteral("yes"));
    void removeSetting(const QString &name);
    bool hasSetting(const QString &name) const;
    QString setting(const QString &name) const;
    // Stores a value that is no string (bytes), as another program could have left it.
    void setNonStringSetting(const QString &name);

    // Writes the text table (UTF-8 `iniText` saved as Windows-1251 with CR LF line ends).
    void writeTextTable(const QString &iniText);
    // Writes a text table where every key the program reads holds "<section>/<key>".
    void writeLabelledTextTable();

    // A copy of the demo QIP installation from examples/QIP under <root>/<name>; its path.
    QString copyDemoQip(const QString &name = QStringLiteral("QIP")) const;

private:
    QTemporaryDir m_dir;
    QByteArray m_oldDataHome;
};

// The staging folder's name, and its place below a QIP root.
inline const QString StagingName = QStringLiteral("Для установки через Lumeno");
inline const QString Staging = QStringLiteral("/Skins/") + StagingName;

// The folder of the demo installation in the source tree.
QString demoQipSource();
// A copy of the demo installation at `folder`, wherever that lies (another file system).
void copyDemoQipTo(const QString &folder);
