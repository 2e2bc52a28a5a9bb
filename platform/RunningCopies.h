#pragma once

#include <functional>

// Knowing whether other copies of the program run for this user, so that a copy never clears
// away the temporary files of work another copy is doing at that moment. Each running copy
// holds a shared lock on one file in the per-user store folder ("running.lock"); a copy that
// gets the lock exclusively runs alone. The lock goes with the process, crash or not.
namespace platform {

// Counts this process as a running copy from now to its end (waits while another copy runs
// work alone). Does nothing when the per-user store folder cannot be made.
void markRunning();

// Runs `work` when no other copy of the program runs for this user; copies starting meanwhile
// wait until it is done. Returns whether it ran. Afterwards this process counts as running
// when it did before.
bool whileNoOtherCopyRuns(const std::function<void()> &work);

} // namespace platform
