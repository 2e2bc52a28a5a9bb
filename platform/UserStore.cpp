#include "platform/UserStore.h"
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

// The file's path below the program folder, or an empty text when it lies elsewhere.
QString pathInProgramFolder(const QString &nativeFile)
{
    QString folder = QDir::cleanPath(QFileInfo(programFolder()).absoluteFilePath());
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    const QString file = QDir::cleanPath(QFileInfo(nativeFile).absoluteFilePath());
    return file.startsWith(folder) ? file.sliced(folder.size()) : QString();
}

// The per-user copy that stands for `nativeFile`, or an empty text when there is none to have.
QString userCopyOf(const QString &nativeFile)
{
    const QString relative = pathInProgramFolder(nativeFile);
    const QString store = userStoreFolder();
    return relative.isEmpty() || store.isEmpty() ? QString() : store + QLatin1Char('/') + relative;
}

bool canWriteFolder(const QString &folder)
{
    // The effective user decides, as for the write itself.
    return ::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK, AT_EACCESS) == 0;
}

} // namespace

QString userStoreFolder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return {};
    return data + QLatin1Char('/') + QCoreApplication::applicationName();
}

QString pathForReading(const QString &nativeFile)
{
    const QString copy = userCopyOf(nativeFile);
    return !copy.isEmpty() && QFileInfo::exists(copy) ? copy : nativeFile;
}

QString pathForWriting(const QString &nativeFile)
{
    const QString copy = userCopyOf(nativeFile);
    if (copy.isEmpty())
        return nativeFile;
    if (QFileInfo::exists(copy))
        return copy; // once made, the copy is the file
    if (canWriteFolder(QFileInfo(nativeFile).absolutePath()))
        return nativeFile;
    QDir().mkpath(QFileInfo(copy).absolutePath());
    // Without a copy of its contents the write stays where it was, and fails there.
    if (QFileInfo::exists(nativeFile) && !QFile::copy(nativeFile, copy))
        return nativeFile;
    return copy;
}

} // namespace platform
