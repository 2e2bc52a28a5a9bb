#pragma once

// Runs another program to its end and times it, for the benchmarks that compare a whole process
// of ours with a system tool's.

#include <QByteArray>
#include <QList>

#include <chrono>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace benchRun {

// Wall time and processor time (user + system) of one run, in milliseconds; wall < 0 when it failed.
struct Timing
{
    double wall = -1;
    double cpu = 0;
};

inline double milliseconds(const timeval &time)
{
    return time.tv_sec * 1e3 + time.tv_usec / 1e3;
}

inline double cpuOf(const rusage &usage)
{
    return milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime);
}

// Runs `arguments` (the program first, looked up on the PATH) to its end; a failed start or a
// non-zero exit gives a failed Timing.
inline Timing timedRun(const QList<QByteArray> &arguments)
{
    std::vector<char *> argv;
    for (const QByteArray &argument : arguments)
        argv.push_back(const_cast<char *>(argument.constData()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return {};
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    return {elapsed.count(), cpuOf(usage)};
}

} // namespace benchRun
