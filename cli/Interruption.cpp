/*
 * Notes the terminating signals while a watch lives, so long work can poll interrupted() and stop,
 * then ends the process by that same signal so its parent sees how it died.
 */
#include "cli/Interruption.h"

#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t caught = 0;

constexpr int Watched[] = {SIGINT, SIGTERM, SIGHUP};

void note(int signal)
{
    caught = signal;
}

} // namespace

InterruptionWatch::InterruptionWatch()
{
    for (const int signal : Watched)
        std::signal(signal, note);
}

InterruptionWatch::~InterruptionWatch()
{
    for (const int signal : Watched)
        std::signal(signal, SIG_DFL);
}

void InterruptionWatch::endAsInterrupted() const
{
    const int signal = caught ? int(caught) : SIGINT;
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    ::_exit(128 + signal);
}

bool interrupted()
{
    return caught != 0;
}
