// lumeno: the program's commands, without windows (no display, no sound server). Alone or with
// paths to open, it hands over to the windows' executable beside it; check and add, which read
// pictures and archives, run in lumeno-full (HandOver.h says why), every other command here.

#include "cli/Commands.h"
#include "cli/HandOver.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>

int main(int argc, char *argv[])
{
    if (opensWindows(argc, argv)) {
        const QString reason = handOverTo(WindowsExecutable, argv);
        std::fprintf(stderr, "%s\n", reason.toUtf8().constData());
        return int(ExitCode::ReadWriteError);
    }
    // A write past a file-size limit must fail with an error, not end the program.
    std::signal(SIGXFSZ, SIG_IGN);
    QCoreApplication application(argc, argv);
    return runCommand(argc, argv,
                      {{"root", rootCommand},
                       {"list", listCommand},
                       {"install", installCommand},
                       {"undo", undoCommand},
                       {"find-qip", findQipCommand},
                       {"installed", installedCommand},
                       {"activate", activateCommand},
                       {"remove", removeCommand}},
                      FullCommandsExecutable);
}
