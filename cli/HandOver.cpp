/*
 * Decides before Qt starts whether a run opens the windows, and otherwise replaces the process
 * with another executable from the same folder, found through /proc/self/exe so that a link on the
 * PATH still leads to that folder.
 */
#include "cli/HandOver.h"

#include "cli/CommandLine.h"
#include "platform/SystemReason.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An executable beside this one, however this one was started (a link on the PATH leads here).
QByteArray besideThisExecutable(const char *name)
{
    char self[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return name;
    const QByteArray path(self, length);
    return path.left(path.lastIndexOf('/') + 1) + name;
}

bool isPath(const char *argument)
{
    struct stat st;
    // A word starting with a dash or naming a command, such as "list", is never taken as a path,
    // even when a file of that name exists.
    return argument[0] != '-' && !isCommandName(QFile::decodeName(argument)) && ::stat(argument, &st) == 0;
}

} // namespace

bool opensWindows(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        if (!isPath(argv[i]))
            return false;
    return true;
}

QString handOverTo(const char *name, char **argv)
{
    const QByteArray executable = besideThisExecutable(name);
    argv[0] = const_cast<char *>(executable.constData());
    ::execv(executable.constData(), argv);
    return QStringLiteral("Не удалось запустить «%1»: %2")
        .arg(QFile::decodeName(executable), platform::systemReason(errno));
}
