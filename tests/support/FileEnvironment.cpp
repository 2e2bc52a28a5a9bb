/*
 * Builds the temporary layout the header describes and points the program's executable path, Wine
 * prefix, settings store and XDG_DATA_HOME at it, restoring XDG_DATA_HOME when the object goes.
 * Every path accessor derives from root(), so the whole layout follows the QTemporaryDir and
 * vanishes with it. The settings helpers each open a fresh SettingsKey, except
 * setNonStringSetting, which writes the INI store directly through QSettings to leave a value
 * SettingsKey would not write.
 */
#include "tests/support/FileEnvironment.h"

#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/TextCodec.h"
#include "settings/DataPaths.h"
#include "settings/SettingsKey.h"
#include "tests/support/FileChecks.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTest>

namespace {

// Copies a tree, hidden and system entries included, keeping each entry's path relative to `from`;
// a copy that fails or meets an existing file is not reported.
void copyTree(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(source);
        // Folders are made explicitly so that empty ones survive the copy.
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else
            QFile::copy(source, target);
    }
}

} // namespace

QString demoQipSource()
{
    return QStringLiteral(LUMENO_SOURCE_DIR "/examples/QIP");
}

void copyDemoQipTo(const QString &folder)
{
    copyTree(demoQipSource(), folder);
}

FileEnvironment::FileEnvironment(bool withProgramData)
{
    // On failure QVERIFY2 records it and returns from the constructor, so none of the setup below
    // runs.
    QVERIFY2(m_dir.isValid(), "cannot make a temporary folder");
    QDir().mkpath(programFolder());
    QDir().mkpath(driveC());
    QDir().mkpath(winePrefix() + QStringLiteral("/dosdevices"));
    // A relative target keeps c: leading to this prefix's drive_c wherever the root lies.
    QFile::link(QStringLiteral("../drive_c"), winePrefix() + QStringLiteral("/dosdevices/c:"));
    if (withProgramData)
        copyTree(QStringLiteral(LUMENO_BUILT_PROGRAM_DIR "/Data"), dataFolder());

    // The per-user data folder (the undo records among others) lies in the test's folder too.
    m_oldDataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome()));
    platform::setExecutablePathForTesting(programFolder() + QStringLiteral("/Lumeno"));
    platform::setWinePrefixForTesting(winePrefix());
    // The store file is set before registerProgramLocations runs, so that call finds the
    // executable path, prefix and store already inside the root.
    platform::Registry::setStoreFile(settingsFile());
    registerProgramLocations();
}

FileEnvironment::~FileEnvironment()
{
    // qgetenv gives a null array for an unset variable, which tells "was unset" apart from "was
    // set empty".
    if (m_oldDataHome.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", m_oldDataHome);
}

QString FileEnvironment::programFolder() const
{
    return root() + QStringLiteral("/program");
}
QString FileEnvironment::dataFolder() const
{
    return programFolder() + QStringLiteral("/Data");
}
QString FileEnvironment::winePrefix() const
{
    return root() + QStringLiteral("/wine");
}
QString FileEnvironment::driveC() const
{
    return winePrefix() + QStringLiteral("/drive_c");
}
QString FileEnvironment::dataHome() const
{
    return root() + QStringLiteral("/data");
}
QString FileEnvironment::settingsFile() const
{
    return root() + QStringLiteral("/config/settings.ini");
}
QString FileEnvironment::textTableFile() const
{
    return programFolder() + QStringLiteral("/Lumeno.INI");
}

void FileEnvironment::setSetting(const QString &name, const QString &value)
{
    SettingsKey key;
    key.write(name, value);
}

void FileEnvironment::removeSetting(const QString &name)
{
    SettingsKey key;
    key.remove(name);
}

bool FileEnvironment::hasSetting(const QString &name) const
{
    SettingsKey key;
    return key.exists(name);
}

QString FileEnvironment::setting(const QString &name) const
{
    SettingsKey key;
    return key.read(name);
}

void FileEnvironment::setNonStringSetting(const QString &name)
{
    QSettings raw(settingsFile(), QSettings::IniFormat);
    // SettingsKey::Path is converted from backslashes to slashes, which QSettings reads as groups;
    // the value is a QByteArray, so it is stored as bytes rather than as a string.
    raw.setValue(QString(SettingsKey::Path).replace(QLatin1Char('\\'), QLatin1Char('/')) + QLatin1Char('/') + name,
                 QByteArray("\x01\x02"));
}

void FileEnvironment::writeTextTable(const QString &iniText)
{
    QString text = iniText;
    // Folding CR LF to LF first keeps existing pairs from doubling: "a\r\nb\n" becomes "a\nb\n",
    // then "a\r\nb\r\n".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    writeFile(textTableFile(), platform::encodeAnsi(text));
}

void FileEnvironment::writeLabelledTextTable()
{
    QString ini = QStringLiteral("[Error]\n0=Error/0\n[Help]\n");
    // Each key labels itself: "1(3)" gives the line "1(3)=Help/1(3)".
    for (const char *key : {"0", "1", "1(3)", "2", "1(choice)", "1(2)(choice)", "3", "4"})
        ini += QStringLiteral("%1=Help/%1\n").arg(QLatin1String(key));
    writeTextTable(ini);
}

QString FileEnvironment::copyDemoQip(const QString &name) const
{
    const QString target = root() + QLatin1Char('/') + name;
    copyTree(demoQipSource(), target);
    return target;
}
