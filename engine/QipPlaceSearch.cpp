#include "engine/QipPlaceSearch.h"

#include "engine/WineRegistry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace engine::QipPlaceSearch {

namespace {

bool isInside(const QString &canonical, const QString &treeCanonical)
{
    return canonical == treeCanonical || treeCanonical == QStringLiteral("/")
        || canonical.startsWith(treeCanonical + QLatin1Char('/'));
}

// The entry of `folder` named `name` in any letter case, or empty.
QString findNoCase(const QString &folder, const QString &name)
{
    const QString exact = folder + QLatin1Char('/') + name;
    if (QFileInfo::exists(exact))
        return exact;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        if (it.fileName().compare(name, Qt::CaseInsensitive) == 0)
            return it.filePath();
    }
    return {};
}

// The subfolders of `folder` whose real place is inside `tree`.
QStringList subfoldersInside(const QString &folder, const QString &tree)
{
    QStringList found;
    QDirIterator it(folder, QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (!info.isSymLink() || isInside(info.canonicalFilePath(), tree))
            found.append(it.filePath());
    }
    return found;
}

class Collector
{
public:
    Collector(const QipPlaces::Place &place)
        : m_place(place)
        , m_tree(QFileInfo(place.folder).canonicalFilePath())
    {
    }

    // `folder` lies in the tree already when the scan found it; the registry's may lead anywhere.
    void add(const QString &folder, bool fromRegistry)
    {
        if (m_examined.contains(folder))
            return;
        m_examined.insert(folder);
        std::optional<QipInstallation> found = examine(folder);
        if (!found)
            return;
        const QString canonical = QFileInfo(folder).canonicalFilePath();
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
        if (isInside(QFileInfo(base).canonicalFilePath(), m_tree)) // a user's Desktop may link out
            scanBelow(base, 2);
    }

private:
    void scanBelow(const QString &base, int levels)
    {
        for (const QString &folder : subfoldersInside(base, m_tree)) {
            const qsizetype before = m_found.size();
            add(folder, false);
            if (m_found.size() == before && levels > 1)
                scanBelow(folder, levels - 1);
        }
    }

public:
    QString tree() const { return m_tree; }
    QList<QipInstallation> found() const { return m_found; }

private:
    QipPlaces::Place m_place;
    QString m_tree;
    QSet<QString> m_examined; // as found
    QSet<QString> m_seen; // canonical paths of the installations
    QList<QipInstallation> m_found;
};

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void searchPrefix(Collector &collector, const QString &prefix)
{
    for (const QString &reg : {QStringLiteral("/system.reg"), QStringLiteral("/user.reg")}) {
        for (const QString &windowsPath : WineRegistry::qipFolders(readAll(prefix + reg))) {
            const QString folder = mapIntoPrefix(prefix, windowsPath);
            if (!folder.isEmpty())
                collector.add(folder, true);
        }
    }
    const QString driveC = prefix + QStringLiteral("/drive_c");
    for (const QString &programs : {QStringLiteral("Program Files"), QStringLiteral("Program Files (x86)")}) {
        const QString folder = findNoCase(driveC, programs);
        if (!folder.isEmpty())
            collector.scan(folder);
    }
    collector.scan(driveC);
    const QString users = findNoCase(driveC, QStringLiteral("users"));
    for (const QString &user : users.isEmpty() ? QStringList() : subfoldersInside(users, collector.tree())) {
        for (const QString &name : {QStringLiteral("Desktop"), QStringLiteral("AppData")}) {
            const QString folder = findNoCase(user, name);
            if (!folder.isEmpty())
                collector.scan(folder);
        }
    }
}

void searchPartition(Collector &collector, const QString &top)
{
    const QDir dir(top);
    for (const QString &name :
         dir.entryList({QStringLiteral("Program Files*")}, QDir::Dirs | QDir::Hidden | QDir::System))
        collector.scan(dir.filePath(name));
    collector.scan(top);
}

} // namespace

std::optional<QipInstallation> examine(const QString &folder)
{
    const QString skins = findNoCase(folder, QStringLiteral("Skins"));
    if (skins.isEmpty() || !QFileInfo(skins).isDir())
        return std::nullopt;
    const QString icq5 = findNoCase(skins, QStringLiteral("ICQ5"));
    QipInstallation found;
    found.hasIcq5 = !icq5.isEmpty() && QFileInfo(icq5).isDir();
    if (!found.hasIcq5 && !QFileInfo(findNoCase(folder, QStringLiteral("qip.exe"))).isFile())
        return std::nullopt;
    found.skinCount = int(QDir(skins).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot).size());
    found.modified = QFileInfo(skins).lastModified();
    return found;
}

QString mapIntoPrefix(const QString &prefix, const QString &windowsPath)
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
        folder = findNoCase(folder, part);
        if (folder.isEmpty())
            return {};
    }
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return isInside(canonical, QFileInfo(prefix).canonicalFilePath()) ? folder : QString();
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
