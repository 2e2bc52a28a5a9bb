#pragma once

// QIP installations and Wine prefixes laid out on disk for the QIP search's suites and benchmark.

#include <QDir>
#include <QFile>
#include <QString>

namespace qipFixtures {

enum class Kind { WithIcq5, WithExe, Decoy }; // Decoy: a Skins folder, but no ICQ5 and no qip.exe

inline bool touch(const QString &path, const QByteArray &contents = {})
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly) && file.write(contents) >= 0;
}

// A QIP folder at `folder`; `skins` and `exe` spell those names (any letter case).
inline bool makeQip(const QString &folder, Kind kind, const QString &skins = QStringLiteral("Skins"),
                    const QString &exe = QStringLiteral("qip.exe"))
{
    const QString skinFolder = folder + QLatin1Char('/') + skins;
    bool made = QDir().mkpath(skinFolder + QStringLiteral("/Ember"));
    if (kind == Kind::WithIcq5)
        made = made && QDir().mkpath(skinFolder + QStringLiteral("/ICQ5"));
    if (kind == Kind::WithExe)
        made = made && touch(folder + QLatin1Char('/') + exe, "MZ");
    return made;
}

// A Wine prefix as wineboot leaves it, at its smallest: drive_c, the registry files, and the
// drives c: and z: (the latter leads to /). `systemReg` false leaves that file out.
inline bool makePrefix(const QString &prefix, bool systemReg = true)
{
    bool made = QDir().mkpath(prefix + QStringLiteral("/drive_c/users/anna"))
        && QDir().mkpath(prefix + QStringLiteral("/dosdevices"))
        && QFile::link(QStringLiteral("../drive_c"), prefix + QStringLiteral("/dosdevices/c:"))
        && QFile::link(QStringLiteral("/"), prefix + QStringLiteral("/dosdevices/z:"))
        && touch(prefix + QStringLiteral("/user.reg"), "WINE REGISTRY Version 2\n");
    if (systemReg)
        made = made && touch(prefix + QStringLiteral("/system.reg"), "WINE REGISTRY Version 2\n");
    return made;
}

// "C:\Program Files\QIP" as Wine writes it inside a value: backslashes doubled.
inline QByteArray regEscaped(const QString &text)
{
    return text.toUtf8().replace("\\", "\\\\").replace("\"", "\\\"");
}

// Appends an uninstall entry to a registry file: `key` under Uninstall (or its Wow6432Node
// twin), `values` as name/value pairs.
inline bool addUninstallEntry(const QString &regFile, const QString &key, const QList<QPair<QString, QString>> &values,
                              bool wow64 = false)
{
    QByteArray entry = "\n[Software\\\\" + QByteArray(wow64 ? "Wow6432Node\\\\" : "")
        + "Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\" + regEscaped(key) + "] 1700000000\n";
    entry += "#time=1da0000000000000\n";
    for (const auto &[name, value] : values)
        entry += "\"" + regEscaped(name) + "\"=\"" + regEscaped(value) + "\"\n";
    QFile file(regFile);
    return file.open(QIODevice::Append) && file.write(entry) == entry.size();
}

} // namespace qipFixtures
