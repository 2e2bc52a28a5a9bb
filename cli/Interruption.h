#pragma once

// Ctrl+C (or SIGTERM, SIGHUP) while a command unpacks or copies: noted rather than obeyed at
// once, so the work stops at its next step and leaves nothing half done behind; the process
// then ends by that signal, as a shell expects.
class InterruptionWatch
{
public:
    InterruptionWatch();
    ~InterruptionWatch();
    InterruptionWatch(const InterruptionWatch &) = delete;
    InterruptionWatch &operator=(const InterruptionWatch &) = delete;

    // Ends the process by the signal that interrupted the work.
    [[noreturn]] void endAsInterrupted() const;
};

// True once a watched signal came.
bool interrupted();
