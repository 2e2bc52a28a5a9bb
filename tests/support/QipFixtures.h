#pragma once

// QIP installations and Wine prefixes laid out on disk for the QIP search's suites and benchmark.

#include "engine/QipSearch.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

#include <optional>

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

// An installation a home of prefixes holds, as the search should report it.
struct ExpectedQip
{
    QString path; // absolute
    engine::QipSource source;
    QString placeName;
    bool fromRegistry;
    bool hasIcq5; // else qip.exe; either way beside the skin Ember
};

// Ten prefixes under `home` (canonical), one of each kind the search knows and some that must
// yield nothing: a decoy, a registry entry whose folder is gone, a prefix without system.reg,
// links out of a prefix. The installations it holds, or nothing when it could not be laid out.
inline std::optional<QList<ExpectedQip>> makeHomeOfPrefixes(const QString &home)
{
    const auto at = [&](const QString &relative) { return home + QLatin1Char('/') + relative; };
    bool made = true;
    // ~/.wine, also $WINEPREFIX: a plain find in Program Files.
    made = made && makePrefix(at(".wine"));
    made = made && makeQip(at(".wine/drive_c/Program Files/QIP"), Kind::WithIcq5);
    // ~/.wine-old: three levels down, found only through the registry.
    made = made && makePrefix(at(".wine-old"));
    made = made && makeQip(at(".wine-old/drive_c/Games/Chat/Old/QIP"), Kind::WithIcq5);
    made = made
        && addUninstallEntry(at(".wine-old/system.reg"), "QIP",
                             {{"DisplayName", "QIP 2005"}, {"InstallLocation", "C:\\Games\\Chat\\Old\\QIP\\"}});
    // winetricks: on drive D:, deep in the prefix, named by the 64-bit twin's icon; letters differ.
    made = made && makePrefix(at(".local/share/wineprefixes/im"));
    made = made && QDir().mkpath(at(".local/share/wineprefixes/im/drive_c/deep/x"));
    made = made && QFile::link(QStringLiteral("../drive_c/deep/x"), at(".local/share/wineprefixes/im/dosdevices/d:"));
    made = made && makeQip(at(".local/share/wineprefixes/im/drive_c/deep/x/y/QIP Infium"), Kind::WithExe);
    made = made
        && addUninstallEntry(at(".local/share/wineprefixes/im/system.reg"), "{1F}",
                             {{"DisplayName", "QIP Infium"}, {"DisplayIcon", "\"D:\\Y\\qip infium\\qip.exe\",0"}},
                             true);
    // PlayOnLinux: a decoy QIP folder, and a registry entry whose folder is gone.
    made = made && makePrefix(at(".PlayOnLinux/wineprefix/QIP"));
    made = made && makeQip(at(".PlayOnLinux/wineprefix/QIP/drive_c/Program Files/QIP"), Kind::Decoy);
    made = made
        && addUninstallEntry(at(".PlayOnLinux/wineprefix/QIP/user.reg"), "QIP",
                             {{"DisplayName", "QIP"}, {"InstallLocation", "C:\\Program Files\\QIP Gone"}});
    // Bottles: in a user's AppData.
    made = made && makePrefix(at(".local/share/bottles/bottles/QIP"));
    made = made
        && makeQip(at(".local/share/bottles/bottles/QIP/drive_c/users/anna/AppData/Roaming/QIP"), Kind::WithIcq5);
    // Bottles from Flatpak: no system.reg, so no prefix.
    const QString flatpak = at(".var/app/com.usebottles.bottles/data/bottles/bottles/Chat");
    made = made && makePrefix(flatpak, false);
    made = made && makeQip(flatpak + "/drive_c/Program Files/QIP", Kind::WithIcq5);
    // Lutris: a game file naming a prefix elsewhere; at the top of drive_c.
    made = made && makePrefix(at("Prefixes/qip-lutris"));
    made = made && makeQip(at("Prefixes/qip-lutris/drive_c/QIP"), Kind::WithIcq5, "skins");
    made = made
        && touch(at(".config/lutris/games/qip-2005-1700000000.yml"),
                 "game:\n  exe: drive_c/QIP/qip.exe\n  prefix: ~/Prefixes/qip-lutris\nsystem: {}\n");
    // ~/Games: links out of the prefix (a Desktop, the registry through Z:) lead to a QIP outside.
    made = made && makeQip(at("Outside/QIP"), Kind::WithIcq5);
    made = made && makePrefix(at("Games/links"));
    made = made && QFile::link(at("Outside"), at("Games/links/drive_c/users/anna/Desktop"));
    made = made && QFile::link(at("Outside"), at("Games/links/drive_c/Outside"));
    made = made
        && addUninstallEntry(
               at("Games/links/system.reg"), "QIP",
               {{"DisplayName", "QIP"}, {"InstallLocation", "Z:" + at("Outside/QIP").replace('/', '\\')}});
    // CrossOver: in Program Files (x86), upper case, found by both the registry and the scan.
    made = made && makePrefix(at(".cxoffice/qip"));
    made = made && makeQip(at(".cxoffice/qip/drive_c/Program Files (x86)/QIP"), Kind::WithExe, "SKINS", "QIP.EXE");
    made = made
        && addUninstallEntry(
               at(".cxoffice/qip/system.reg"), "QIP",
               {{"DisplayName", "QIP"}, {"UninstallString", "C:\\PROGRAM FILES (X86)\\qip\\unins000.exe"}}, true);
    // Steam: a Proton prefix, its Steam folder also reached through a second name.
    const QString proton = at(".local/share/Steam/steamapps/compatdata/4000/pfx");
    made = made && makePrefix(proton);
    made = made && makeQip(proton + "/drive_c/users/steamuser/Desktop/QIP", Kind::WithIcq5);
    made = made && QDir().mkpath(at(".steam"));
    made = made && QFile::link(at(".local/share/Steam"), at(".steam/steam"));
    if (!made)
        return std::nullopt;
    using engine::QipSource;
    const QList<ExpectedQip> relative{
        {".wine/drive_c/Program Files/QIP", QipSource::Wine, "~/.wine", false, true},
        {".wine-old/drive_c/Games/Chat/Old/QIP", QipSource::Wine, "~/.wine-old", true, true},
        {".local/share/wineprefixes/im/drive_c/deep/x/y/QIP Infium", QipSource::Winetricks, "im", true, false},
        {".local/share/bottles/bottles/QIP/drive_c/users/anna/AppData/Roaming/QIP", QipSource::Bottles, "QIP", false,
         true},
        {"Prefixes/qip-lutris/drive_c/QIP", QipSource::Lutris, "qip-2005-1700000000", false, true},
        {".cxoffice/qip/drive_c/Program Files (x86)/QIP", QipSource::CrossOver, "qip", true, false},
        {".local/share/Steam/steamapps/compatdata/4000/pfx/drive_c/users/steamuser/Desktop/QIP", QipSource::Proton,
         "4000", false, true},
    };
    QList<ExpectedQip> expected;
    for (ExpectedQip installation : relative) {
        installation.path = at(installation.path);
        expected.append(installation);
    }
    return expected;
}

} // namespace qipFixtures
