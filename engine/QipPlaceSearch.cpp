#include "engine/QipPlaceSearch.h"

#include "engine/WineRegistry.h"
#include "platform/FolderListing.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace engine::QipPlaceSearch {

namespace {

using platform::FolderEntry;

bool isInside(const QString &canonical, const QString &treeCanonical)
{
    return canonical == treeCanonical || treeCanonical == QStringLiteral("/")
        || canonical.startsWith(treeCanonical + QLatin1Char('/'));
}

enum class Wanted { Folder, File, Any };

// The folders a search has read, each read once: whether one holds Skins or qip.exe and which
// folders lie below it come from the same listing.
class Listings
{
public:
    explicit Listings(const QString &tree = {})
        : m_linkCounts(tree)
    {
    }

    // With `counted`, each folder's holdsNoFolder is told, where the file system allows.
    QList<FolderEntry> of(const QString &folder, bool counted = false)
    {
        const auto known = m_listings.constFind(folder);
        if (known != m_listings.cend() && (known->counted || !counted))
            return known->entries;
        Listing &listing = m_listings[folder];
        listing.entries = platform::listFolder(folder, counted ? &m_linkCounts : nullptr);
        listing.counted = counted;
        return listing.entries;
    }

    // The path of the entry of `folder` named `name` in any letter case; empty when there is
    // none of the kind wanted.
    QString child(const QString &folder, const QString &name, Wanted wanted)
    {
        const QList<FolderEntry> entries = of(folder);
        const FolderEntry *entry = platform::entryNamed(entries, name);
        if (!entry || (wanted == Wanted::Folder && !entry->isFolder) || (wanted == Wanted::File && entry->isFolder))
            return {};
        const QString path = folder + QLatin1Char('/') + QFile::decodeName(entry->name);
        // A link that is no folder may lead nowhere.
        return wanted == Wanted::File && entry->isLink && !QFileInfo(path).isFile() ? QString() : path;
    }

private:
    struct Listing
    {
        QList<FolderEntry> entries;
        bool counted = false;
    };
    platform::FolderLinkCounts m_linkCounts;
    QHash<QString, Listing> m_listings;
};

std::optional<QipInstallation> examineIn(Listings &listings, const QString &folder)
{
    const QString skins = listings.child(folder, QStringLiteral("Skins"), Wanted::Folder);
    if (skins.isEmpty())
        return std::nullopt;
    QipInstallation found;
    found.hasIcq5 = !listings.child(skins, QStringLiteral("ICQ5"), Wanted::Folder).isEmpty();
    if (!found.hasIcq5 && listings.child(folder, QStringLiteral("qip.exe"), Wanted::File).isEmpty())
        return std::nullopt;
    for (const FolderEntry &entry : listings.of(skins))
        found.skinCount += entry.isFolder ? 1 : 0;
    found.modified = QFileInfo(skins).lastModified();
    return found;
}

QString mapIn(Listings &listings, const QString &prefix, const QString &windowsPath)
{
    if (windowsPath.size() < 2 || windowsPath[1] != QLatin1Char(':'))
        return {};
    const QString drive = windowsPath.left(2).toLower();
    QString folder = prefix + QStringLiteral("/dosdevices/") + drive;
    if (!QFileInfo(folder).isDir()) {
        if (drive != QStringLiteral("c:"))
            return {};
        folder = prefix + QStringLiteral("/drive_c");
    }
    for (const QString &part : windowsPath.mid(2).split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
        folder = listings.child(folder, part, Wanted::Any);
        if (folder.isEmpty())
            return {};
    }
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return isInside(canonical, QFileInfo(prefix).canonicalFilePath()) ? folder : QString();
}

class Collector
{
public:
    Collector(const QipPlaces::Place &place)
        : m_place(place)
        , m_tree(QFileInfo(place.folder).canonicalFilePath())
        , m_listings(place.folder)
    {
        m_canonical.insert(place.folder, m_tree);
    }

    // `folder` lies in the tree already when the scan found it; the registry's may lead anywhere.
    // `aboveLastLevel`: its folders are the last level searched, unless it is QIP.
    void add(const QString &folder, bool fromRegistry, bool aboveLastLevel = false)
    {
        if (m_examined.contains(folder))
            return;
        m_examined.insert(folder);
        m_listings.of(folder, aboveLastLevel);
        std::optional<QipInstallation> found = examineIn(m_listings, folder);
        if (!found)
            return;
        const QString canonical = canonicalOf(folder);
        if (canonical.isEmpty() || !isInside(canonical, m_tree) || m_seen.contains(canonical))
            return;
        m_seen.insert(canonical);
        found->path = canonical;
        found->source = m_place.source;
        found->place = m_place.folder;
        found->placeName = m_place.name;
        found->fromRegistry = fromRegistry;
        m_found.append(*found);
    }

    // Two levels below `base`; an installation's own folders are not searched.
    void scan(const QString &base)
    {
        if (!base.isEmpty() && isInside(canonicalOf(base), m_tree)) // a Desktop may link out
            scanBelow(base, 2);
    }

    // The folders of `folder` whose real place is inside the tree (a link is followed only
    // there). With `lastLevel` (they are only looked into for Skins), those that hold no folder
    // are left out where the file system tells it without reading them.
    QStringList subfolders(const QString &folder, bool lastLevel = false)
    {
        QStringList found;
        for (const FolderEntry &entry : m_listings.of(folder, lastLevel)) {
            if (!entry.isFolder || entry.holdsNoFolder)
                continue;
            const QString path = folder + QLatin1Char('/') + QFile::decodeName(entry.name);
            if (!entry.isLink || isInside(QFileInfo(path).canonicalFilePath(), m_tree))
                found.append(path);
        }
        return found;
    }

    Listings &listings() { return m_listings; }
    QString tree() const { return m_tree; }
    QList<QipInstallation> found() const { return m_found; }

private:
    // The real path of `path`: below a folder whose real path is known, through an entry its
    // listing tells is no link, it is that path and the name. The system is asked (a stat and a
    // readlink for each part of the path) only past a link or outside the place.
    QString canonicalOf(const QString &path)
    {
        if (const auto known = m_canonical.constFind(path); known != m_canonical.cend())
            return *known;
        QString real;
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        if (slash > 0 && path.startsWith(m_place.folder + QLatin1Char('/'))) {
            const QString parent = path.left(slash);
            const QByteArray name = QFile::encodeName(path.mid(slash + 1));
            for (const FolderEntry &entry : m_listings.of(parent)) {
                if (entry.name == name) {
                    const QString above = entry.isLink ? QString() : canonicalOf(parent);
                    real = above.isEmpty() ? QString() : above + QLatin1Char('/') + path.mid(slash + 1);
                    break;
                }
            }
        }
        if (real.isEmpty())
            real = QFileInfo(path).canonicalFilePath();
        m_canonical.insert(path, real);
        return real;
    }

    // A folder searched already as deep is not searched again: Program Files lies both at
    // the top of drive_c and below it.
    void scanBelow(const QString &base, int levels)
    {
        int &searched = m_searched[base];
        if (searched >= levels)
            return;
        searched = levels;
        for (const QString &folder : subfolders(base, levels == 1)) {
            const bool deeper = levels > 1 && m_searched.value(folder) < levels - 1;
            const qsizetype before = m_found.size();
            add(folder, false, deeper);
            if (m_found.size() == before && deeper)
                scanBelow(folder, levels - 1);
        }
    }

    QipPlaces::Place m_place;
    QString m_tree;
    Listings m_listings;
    QSet<QString> m_examined; // as found
    QHash<QString, int> m_searched; // folders scanned below, and how many levels
    QHash<QString, QString> m_canonical; // real paths known
    QSet<QString> m_seen; // canonical paths of the installations
    QList<QipInstallation> m_found;
};

// The QIP folders a registry file names. The file is mapped, not copied: a prefix's system.reg
// is some megabytes, of which only the uninstall entries are decoded.
QStringList qipFoldersOf(const QString &registryFile)
{
    QFile file(registryFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    if (const uchar *data = file.size() > 0 ? file.map(0, file.size()) : nullptr)
        return WineRegistry::qipFolders(QByteArray::fromRawData(reinterpret_cast<const char *>(data), file.size()));
    return WineRegistry::qipFolders(file.readAll()); // a pipe, or a file that cannot be mapped
}

void searchPrefix(Collector &collector, const QString &prefix)
{
    for (const QString &reg : {QStringLiteral("/system.reg"), QStringLiteral("/user.reg")}) {
        for (const QString &windowsPath : qipFoldersOf(prefix + reg)) {
            const QString folder = mapIn(collector.listings(), prefix, windowsPath);
            if (!folder.isEmpty())
                collector.add(folder, true);
        }
    }
    const QString driveC = prefix + QStringLiteral("/drive_c");
    Listings &listings = collector.listings();
    for (const QString &programs : {QStringLiteral("Program Files"), QStringLiteral("Program Files (x86)")})
        collector.scan(listings.child(driveC, programs, Wanted::Folder));
    collector.scan(driveC);
    const QString users = listings.child(driveC, QStringLiteral("users"), Wanted::Folder);
    for (const QString &user : users.isEmpty() ? QStringList() : collector.subfolders(users)) {
        for (const QString &name : {QStringLiteral("Desktop"), QStringLiteral("AppData")})
            collector.scan(listings.child(user, name, Wanted::Folder));
    }
}

void searchPartition(Collector &collector, const QString &top)
{
    QStringList programs;
    for (const QString &folder : collector.subfolders(top))
        if (QFileInfo(folder).fileName().startsWith(QStringLiteral("Program Files"), Qt::CaseInsensitive))
            programs.append(folder);
    programs.sort();
    for (const QString &folder : programs)
        collector.scan(folder);
    collector.scan(top);
}

} // namespace

std::optional<QipInstallation> examine(const QString &folder)
{
    Listings listings;
    return examineIn(listings, folder);
}

QString mapIntoPrefix(const QString &prefix, const QString &windowsPath)
{
    Listings listings;
    return mapIn(listings, prefix, windowsPath);
}

QList<QipInstallation> search(const QipPlaces::Place &place)
{
    Collector collector(place);
    if (collector.tree().isEmpty())
        return {};
    if (place.source == QipSource::Partition)
        searchPartition(collector, place.folder);
    else if (QipPlaces::isWinePrefix(place.folder))
        searchPrefix(collector, place.folder);
    return collector.found();
}

} // namespace engine::QipPlaceSearch
