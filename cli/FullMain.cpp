// lumeno-full: every command of the command line, over the whole engine (pictures and archives
// included). `lumeno` hands it the commands it does not run itself.

#include "cli/Commands.h"

#include <QCoreApplication>

#include <csignal>

int main(int argc, char *argv[])
{
    // A write past a file-size limit must fail with an error, not end the program.
    std::signal(SIGXFSZ, SIG_IGN);
    QCoreApplication application(argc, argv);
    return runCommand(argc, argv,
                      {{"root", rootCommand},
                       {"list", listCommand},
                       {"install", installCommand},
                       {"add", addCommand},
                       {"check", checkCommand},
                       {"undo", undoCommand},
                       {"find-qip", findQipCommand},
                       {"installed", installedCommand},
                       {"activate", activateCommand},
                       {"remove", removeCommand}});
}
