/*
 * Turns paths spelled the Windows way into native paths, and says where the running executable
 * lives. parse() splits a path into a kind, a lower-case drive letter and its components.
 * nativePath() then takes the deepest folder registered by mapWindowsFolder(), or else sends drive
 * paths through the Wine prefix's dosdevices folder. resolveComponents() then matches each
 * component's letter case against the disk. The overrides and the mapping list are function-local
 * statics shared by every caller in the process.
 */
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringList>

#include <dirent.h>
#include <sys/stat.h>

namespace platform {

namespace {

QString &executableOverride()
{
    static QString path;
    return path;
}

QString &winePrefixOverride()
{
    static QString prefix;
    return prefix;
}

// A path as the program spells it, taken apart: an optional drive letter or leading root,
// then its components (separators of either kind, repeated ones count once).
struct ProgramPath
{
    enum Kind { Relative, Absolute, Drive };
    Kind kind = Relative;
    QChar drive;
    QStringList components;
};

ProgramPath parse(const QString &path)
{
    ProgramPath parsed;
    QString rest = path;
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Only an ASCII letter before a colon counts as a drive: "C:\a\b" gives Drive, 'c', then a and
    // b.
    if (rest.size() >= 2 && rest.at(1) == QLatin1Char(':') && rest.at(0).isLetter() && rest.at(0).unicode() < 128) {
        parsed.kind = ProgramPath::Drive;
        parsed.drive = rest.at(0).toLower();
        rest.remove(0, 2);
    } else if (rest.startsWith(QLatin1Char('/'))) {
        parsed.kind = ProgramPath::Absolute;
    }
    // SkipEmptyParts turns "//a///b" into a and b only, and "/" into no components.
    parsed.components = rest.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return parsed;
}

// True when `path` lies in `folder` (or is it), comparing components without regard to case.
bool startsWithFolder(const ProgramPath &path, const ProgramPath &folder)
{
    // Kind and drive must match exactly (the drive is already lower case). Only the components
    // ignore case, so "C:\Data\x" lies in "c:\DATA".
    if (path.kind != folder.kind || path.drive != folder.drive || path.components.size() < folder.components.size())
        return false;
    for (qsizetype i = 0; i < folder.components.size(); ++i) {
        if (path.components.at(i).compare(folder.components.at(i), Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

struct MappedFolder
{
    ProgramPath windowsFolder;
    std::function<QString()> nativeFolder;
};

QList<MappedFolder> &mappedFolders()
{
    static QList<MappedFolder> folders;
    return folders;
}

bool exists(const QString &nativePath)
{
    struct stat st;
    return ::lstat(QFile::encodeName(nativePath).constData(), &st) == 0;
}

// The name of the first entry of `folder` that equals `name` without regard to letter case.
QString findIgnoringCase(const QString &folder, const QString &name)
{
    // An empty folder means the current directory. An unreadable folder gives an empty name, the
    // same as no match.
    DIR *dir = ::opendir(QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder).constData());
    if (!dir)
        return {};
    QString found;
    // Entries come in the file system's order, so when two names differ only in case, whichever
    // comes first wins.
    while (const dirent *entry = ::readdir(dir)) {
        const QString candidate = QFile::decodeName(entry->d_name);
        if (candidate.compare(name, Qt::CaseInsensitive) == 0) {
            found = candidate;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

QString joined(const QString &base, const QString &component)
{
    if (base.isEmpty())
        return component;
    return base.endsWith(QLatin1Char('/')) ? base + component : base + QLatin1Char('/') + component;
}

// Appends `components` to `base`, each as it stands on disk: spelled as given when that
// exists (one lstat for the whole path in the common case), else the first entry whose name
// differs only in letter case, else as given - and so is everything after it.
QString resolveComponents(const QString &base, const QStringList &components)
{
    QString spelled = base;
    for (const QString &component : components)
        spelled = joined(spelled, component);
    // In the common case the whole path exists as spelled and one lstat suffices. With no
    // components, the base comes back as it is.
    if (components.isEmpty() || exists(spelled))
        return spelled;

    QString path = base;
    bool missing = false;
    for (const QString &component : components) {
        QString next = joined(path, component);
        // Once a component matches nothing, the rest are appended as given, since there is no
        // folder below it to search. For example, "/" with usr, SHARE, Nope, x gives
        // "/usr/share/Nope/x".
        if (!missing && !exists(next)) {
            const QString match = findIgnoringCase(path, component);
            if (match.isEmpty())
                missing = true;
            else
                next = joined(path, match);
        }
        path = next;
    }
    return path;
}

} // namespace

QString executablePath()
{
    if (!executableOverride().isEmpty())
        return executableOverride();
    // Found once per process: from Qt when an application object exists, else from /proc/self/exe.
    // An override set later still wins, because it is checked first.
    static const QString found = [] {
        if (QCoreApplication::instance())
            return QCoreApplication::applicationFilePath();
        return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absoluteFilePath();
    }();
    return found;
}

void setExecutablePathForTesting(const QString &path)
{
    executableOverride() = path;
}

void speakForExecutable(const QString &name)
{
    executableOverride() = programFolder() + QLatin1Char('/') + name;
}

QString programFolder()
{
    return QFileInfo(executablePath()).absolutePath();
}

QString applicationTitle()
{
    const QString name = QFileInfo(executablePath()).completeBaseName();
    // "LUMENO.EXE" gives "LUMENO" and then "Lumeno"; an empty name stays empty.
    return name.left(1) + name.mid(1).toLower();
}

void nameApplicationAfterExecutable()
{
    QCoreApplication::setApplicationName(QFileInfo(executablePath()).completeBaseName());
}

QString winePrefix()
{
    if (!winePrefixOverride().isEmpty())
        return winePrefixOverride();
    const QString prefix = qEnvironmentVariable("WINEPREFIX");
    // An empty WINEPREFIX counts as unset.
    return prefix.isEmpty() ? QDir::homePath() + QStringLiteral("/.wine") : prefix;
}

void setWinePrefixForTesting(const QString &prefix)
{
    winePrefixOverride() = prefix;
}

void mapWindowsFolder(const QString &windowsFolder, std::function<QString()> nativeFolder)
{
    const ProgramPath folder = parse(windowsFolder);
    for (MappedFolder &mapped : mappedFolders()) {
        // An equal component count plus startsWithFolder means the same folder, ignoring case.
        // Registering that folder again therefore replaces its native folder rather than adding a
        // second entry.
        if (mapped.windowsFolder.components.size() == folder.components.size()
            && startsWithFolder(folder, mapped.windowsFolder)) {
            mapped.nativeFolder = std::move(nativeFolder);
            return;
        }
    }
    mappedFolders().append({folder, std::move(nativeFolder)});
}

QString nativePath(const QString &programPath)
{
    ProgramPath path = parse(programPath);
    const MappedFolder *deepest = nullptr;
    // The deepest match wins. With "c:\app" and "c:\app\data" both mapped, "C:\App\Data\x" uses
    // the second and keeps only x.
    for (const MappedFolder &mapped : mappedFolders()) {
        if (startsWithFolder(path, mapped.windowsFolder)
            && (!deepest || mapped.windowsFolder.components.size() > deepest->windowsFolder.components.size()))
            deepest = &mapped;
    }
    if (deepest) {
        path.components.remove(0, deepest->windowsFolder.components.size());
        return resolveComponents(deepest->nativeFolder(), path.components);
    }
    switch (path.kind) {
    case ProgramPath::Drive:
        // Wine names its drives in lower case: dosdevices/c:, dosdevices/d:.
        return resolveComponents(winePrefix() + QStringLiteral("/dosdevices/") + path.drive + QLatin1Char(':'),
                                 path.components);
    case ProgramPath::Absolute:
        return resolveComponents(QStringLiteral("/"), path.components);
    case ProgramPath::Relative:
        break;
    }
    // A relative path is resolved against the current directory but stays relative.
    return resolveComponents(QString(), path.components);
}

} // namespace platform
