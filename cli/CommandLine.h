#pragma once

#include "cli/ExitCode.h"

#include <QString>
#include <QStringList>

// One run of a command, as its command line asks for it.
struct Invocation
{
    QString command; // "root", "list", "install", "add", "check", "undo", "find-qip",
                     // "installed", "activate", "remove"
    QStringList arguments; // the command's own: DIR, NAME or PATH
    QString root; // --root DIR: the QIP root for this run only; empty without it
    QString found; // root --found N: N, a positive number without leading zeros; empty without it
    bool json = false;
    bool activate = false;
    bool replace = false;
    bool keepBoth = false;
    bool help = false;
    bool version = false;
};

// Reads the arguments after the program's name. Throws CommandFailure (WrongUse) with a
// Russian message for an unknown command or option, a missing or extra argument, or an option
// the command does not take. --help and --version need no command.
Invocation parseCommandLine(const QStringList &arguments);

// True when the arguments ask for JSON, looked at before they are parsed, so that wrong use
// is told in JSON too.
bool asksForJson(const QStringList &arguments);

// True when `word` names a command.
bool isCommandName(const QString &word);

// The text of --help: commands, options and exit statuses, in Russian.
QString helpText();
