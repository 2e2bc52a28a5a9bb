/*
 * Lists the places a QIP search may look in: Wine-style prefixes found under a home folder, and
 * Windows partitions taken from a mount table. winePrefixes passes each candidate folder through
 * PlaceList, which keeps the order of adding and drops folders that do not exist or whose
 * canonical path is listed already, so an earlier source keeps a folder that a later one finds
 * again. A place is named after its folder, its Lutris game file or its Steam compatdata folder,
 * or else by its path relative to home. windowsPartitions keeps the first mount of each mount
 * point, and isWinePrefix is the test a prefix must pass.
 */
#include "engine/QipPlaces.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace engine::QipPlaces {

namespace {

// Only paths strictly below home are shortened: with home "/home/anna/", cleaned to "/home/anna",
// the path "/home/anna/.wine" becomes "~/.wine", while "/home/annabel" stays as it is.
QString homeRelative(const QString &home, const QString &folder)
{
    const QString top = QDir::cleanPath(home);
    if (folder.startsWith(top + QLatin1Char('/')))
        return QStringLiteral("~") + folder.mid(top.size());
    return folder;
}

// Hidden folders are listed so that ".wine*" can match, sorted by name; a folder that does not
// exist gives an empty list.
QStringList subfolders(const QString &folder, const QStringList &nameFilters = {})
{
    QStringList paths;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(nameFilters, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name))
        paths.append(dir.filePath(name));
    return paths;
}

// Only a bare "~" or a leading "~/" is replaced; cleaning then turns "~/Games//qip/" into home +
// "/Games/qip".
QString expandHome(const QString &home, QString path)
{
    if (path == QStringLiteral("~") || path.startsWith(QStringLiteral("~/")))
        path = home + path.mid(1);
    return QDir::cleanPath(path);
}

// The prefix: line of a Lutris game file ("game:\n  prefix: /home/anna/Games/qip").
QString lutrisPrefix(const QString &home, const QString &gameFile)
{
    QFile file(gameFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The first line that holds prefix: wins, at any indentation; the lazy capture leaves trailing
    // blanks out of the value.
    static const QRegularExpression line(QStringLiteral("^\\s*prefix:\\s*(.*?)\\s*$"));
    while (!file.atEnd()) {
        const QRegularExpressionMatch match = line.match(QString::fromUtf8(file.readLine()));
        if (!match.hasMatch())
            continue;
        QString value = match.captured(1);
        // Matching quotes around the value are stripped, so "'~/qip'" becomes "~/qip"; a lone or
        // mismatched quote stays.
        if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\''))
            && value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        // An empty value ends the reading of the file instead of going on to later lines.
        return value.isEmpty() ? QString() : expandHome(home, value);
    }
    return {};
}

class PlaceList
{
public:
    explicit PlaceList(QString home)
        : m_home(std::move(home))
    {
    }

    void add(QipSource source, const QString &folder, const QString &name = {})
    {
        // canonicalFilePath is empty for a missing path, so missing folders are dropped here, and
        // two links to one folder keep only the first added.
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        if (canonical.isEmpty() || m_seen.contains(canonical))
            return;
        m_seen.insert(canonical);
        // The cleaned path as given is stored, not the canonical one, so the path the user sees
        // keeps its links.
        m_places.append({source, QDir::cleanPath(folder), name.isEmpty() ? homeRelative(m_home, folder) : name});
    }
    void addEach(QipSource source, const QStringList &folders, bool namedByFolder)
    {
        for (const QString &folder : folders)
            add(source, folder, namedByFolder ? QFileInfo(folder).fileName() : QString());
    }
    QList<Place> places() const { return m_places; }

private:
    QString m_home;
    QSet<QString> m_seen;
    QList<Place> m_places;
};

void addSteamPrefixes(PlaceList &list, const QString &home)
{
    const QStringList steams{home + QStringLiteral("/.steam/steam"), home + QStringLiteral("/.local/share/Steam"),
                             home + QStringLiteral("/.var/app/com.valvesoftware.Steam/data/Steam"),
                             home + QStringLiteral("/.var/app/com.valvesoftware.Steam/.local/share/Steam")};
    for (const QString &steam : steams) {
        // Each compatdata sub-folder holds its prefix in pfx, and the place is named after that
        // sub-folder.
        for (const QString &game : subfolders(steam + QStringLiteral("/steamapps/compatdata")))
            list.add(QipSource::Proton, game + QStringLiteral("/pfx"), QFileInfo(game).fileName());
    }
}

void addLutrisPrefixes(PlaceList &list, const QString &home)
{
    const QDir games(home + QStringLiteral("/.config/lutris/games"));
    // A game file "qip.yml" names its place "qip"; files without a prefix line are skipped.
    for (const QString &name : games.entryList({QStringLiteral("*.yml")}, QDir::Files, QDir::Name)) {
        const QString prefix = lutrisPrefix(home, games.filePath(name));
        if (!prefix.isEmpty())
            list.add(QipSource::Lutris, prefix, QFileInfo(name).completeBaseName());
    }
    // Folders under ~/Games come after the game files, so a prefix already named by a game file
    // keeps that name.
    list.addEach(QipSource::Lutris, subfolders(home + QStringLiteral("/Games")), true);
}

} // namespace

QList<Place> winePrefixes(const QString &home, const QString &winePrefix)
{
    PlaceList list(home);
    // The given prefix is added first so that, when it is found again among the ".wine*" folders,
    // it keeps this entry.
    if (!winePrefix.isEmpty())
        list.add(QipSource::Wine, expandHome(home, winePrefix));
    list.addEach(QipSource::Wine, subfolders(home, {QStringLiteral(".wine*")}), false);
    list.addEach(QipSource::Winetricks, subfolders(home + QStringLiteral("/.local/share/wineprefixes")), true);
    list.addEach(QipSource::PlayOnLinux, subfolders(home + QStringLiteral("/.PlayOnLinux/wineprefix")), true);
    list.addEach(QipSource::Bottles, subfolders(home + QStringLiteral("/.local/share/bottles/bottles")), true);
    list.addEach(QipSource::Bottles,
                 subfolders(home + QStringLiteral("/.var/app/com.usebottles.bottles/data/bottles/bottles")), true);
    addLutrisPrefixes(list, home);
    list.addEach(QipSource::CrossOver, subfolders(home + QStringLiteral("/.cxoffice")), true);
    addSteamPrefixes(list, home);
    return list.places();
}

namespace {

// The mount table escapes blanks and backslashes in paths as octal ("\040").
QString unescapeMountPath(const QByteArray &field)
{
    QByteArray path;
    for (qsizetype i = 0; i < field.size(); ++i) {
        // A backslash starts an escape only when three characters follow it; "\040" read in base 8
        // gives 32, a blank, and characters that are not octal digits leave the backslash as it
        // is.
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                path.append(char(code));
                i += 3;
                continue;
            }
        }
        path.append(field[i]);
    }
    return QFile::decodeName(path);
}

} // namespace

QList<Place> windowsPartitions(const QByteArray &mountTable)
{
    // Only lines whose third field names one of these file system types count; simplified turns
    // runs of blanks into one, so blanks inside a mount point survive only as escapes.
    static const QSet<QByteArray> windowsTypes{"ntfs", "ntfs3", "fuseblk", "vfat", "exfat", "msdos"};
    QList<Place> places;
    QSet<QString> seen;
    for (const QByteArray &line : mountTable.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 3 || !windowsTypes.contains(fields[2]))
            continue;
        // The second field is the mount point; it serves as both folder and name, and its first
        // mount is the one kept.
        const QString mountPoint = unescapeMountPath(fields[1]);
        if (seen.contains(mountPoint))
            continue;
        seen.insert(mountPoint);
        places.append({QipSource::Partition, mountPoint, mountPoint});
    }
    return places;
}

bool isWinePrefix(const QString &folder)
{
    // A prefix needs both: drive_c as a folder and system.reg as a file.
    return QFileInfo(folder + QStringLiteral("/drive_c")).isDir()
        && QFileInfo(folder + QStringLiteral("/system.reg")).isFile();
}

} // namespace engine::QipPlaces
