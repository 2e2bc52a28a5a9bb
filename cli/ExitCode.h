#pragma once

#include <QString>
#include <QStringList>

// What a command's exit status tells a script; the same for every command, and listed in the
// help text and the manual page.
enum class ExitCode {
    Done = 0,
    DoneWithRemarks = 1, // a step failed, or the package check has remarks
    WrongUse = 2, // an unknown command or option, a missing argument
    Refused = 3, // no QIP root, no such package, a name clash, a damaged undo record, nothing to undo
    ReadWriteError = 4, // reading or writing a file or a setting failed
};

// A command that stops with a message for the user and an exit status other than success.
// `strangers` are the texts from outside the message quotes (names, paths): printed for a
// person, they show escaped (TerminalText.h).
struct CommandFailure
{
    ExitCode code;
    QString message;
    QStringList strangers = {};
};
