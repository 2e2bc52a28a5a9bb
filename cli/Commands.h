#pragma once

#include "cli/CommandLine.h"
#include "cli/Output.h"
#include "engine/Outcome.h"
#include "engine/QipSearch.h"

// The commands. Each does its work, tells it through `out` and returns its exit status; it
// throws CommandFailure for a refusal and platform::Error for a read or write that failed.
ExitCode rootCommand(const Invocation &call, Output &out);
ExitCode listCommand(const Invocation &call, Output &out);
ExitCode installCommand(const Invocation &call, Output &out);
ExitCode addCommand(const Invocation &call, Output &out);
ExitCode checkCommand(const Invocation &call, Output &out);
ExitCode undoCommand(const Invocation &call, Output &out);
ExitCode findQipCommand(const Invocation &call, Output &out);
ExitCode installedCommand(const Invocation &call, Output &out);
ExitCode activateCommand(const Invocation &call, Output &out);
ExitCode removeCommand(const Invocation &call, Output &out);

// The QIP installations on this machine, in the order find-qip numbers them (and the menus list
// them). The places that did not answer in time are named: on standard error for a person, in
// the JSON field "unanswered".
QList<engine::QipInstallation> searchForQip(Output &out);

// The QIP root this run works on: --root DIR (made absolute), else the stored root. Throws
// CommandFailure (Refused) when there is none, or DIR is no folder.
QString rootOfRun(const Invocation &call);

// A name or path quoted in a message: «name». The message's CommandFailure or Output::say lists
// it among the texts from outside, to be shown escaped to a person.
QString quotedName(const QString &name);

// Why a command that names a package refuses a name the staging folder does not hold.
QString noSuchPackage(const QString &skin);

// The exit status that tells a script how an action of the engine ended.
ExitCode exitCodeOf(engine::Outcome outcome);

// Before a command changes files, as at the windows' start: counts this run as a copy of the
// program running and, when it runs alone, clears what an interrupted run left behind (in the
// staging folder of `root`, the undo store and the newest installation's folders).
void clearUnfinishedWorkOf(const QString &root);

using Command = ExitCode (*)(const Invocation &call, Output &out);
struct CommandEntry
{
    const char *name;
    Command run;
};

// The whole run of the command line `argv`: its exit status. A command this executable does
// not run itself (not among `here`) is handed over, once its command line has been found right,
// to the executable `elsewhere` of the program folder.
int runCommand(int argc, char **argv, const QList<CommandEntry> &here, const char *elsewhere = nullptr);
