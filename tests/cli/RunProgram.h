#pragma once

#include "support/TemporaryFolder.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// What a finished program left behind.
struct ProgramRun {
    int ExitCode = -1; // -1 when it did not exit normally
    std::string Out;
    std::string Err;
    bool TimedOut = false; // killed at the deadline
};

// How a program is run beyond its arguments.
struct RunLimits {
    // Standard output goes to the end of this file rather than being
    // captured in ProgramRun::Out.
    std::string AppendOutputTo;
    // A cap on the address space, 0 for none; a runaway allocation then fails
    // in the program instead of taking the machine with it.
    rlim_t AddressSpace = 0;
    // Killed when still running after this long, 0 for never.
    std::chrono::milliseconds Deadline{0};
};

// Runs necker-data with `args` as a user's shell would, but with no display:
// DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are removed from its environment,
// so a plot that needed a window system would fail here.
inline ProgramRun RunNeckerData(const std::vector<std::string>& args, const RunLimits& limits,
                                const std::string& program = NECKER_DATA_PROGRAM)
{
    TemporaryFolder streams;
    const std::string outPath = limits.AppendOutputTo.empty() ? streams.file("stdout") : limits.AppendOutputTo;
    const int outFlags = limits.AppendOutputTo.empty() ? O_TRUNC : O_APPEND;
    const std::string errPath = streams.file("stderr");

    std::vector<char*> argv;
    std::string name = "necker-data";
    argv.push_back(name.data());
    std::vector<std::string> copies = args;
    for (std::string& arg : copies)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    const pid_t child = fork();
    if (child == 0) {
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | outFlags, 0600);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0)
            _exit(127);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("QT_QPA_PLATFORM");
        if (limits.AddressSpace != 0) {
            const rlimit cap{limits.AddressSpace, limits.AddressSpace};
            if (setrlimit(RLIMIT_AS, &cap) != 0)
                _exit(127);
        }
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    ProgramRun run;
    int status = 0;
    const auto end = std::chrono::steady_clock::now() + limits.Deadline;
    while (limits.Deadline.count() > 0 && waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= end) {
            kill(child, SIGKILL);
            run.TimedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (limits.Deadline.count() == 0 || run.TimedOut)
        waitpid(child, &status, 0);
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (limits.AppendOutputTo.empty())
        run.Out = ReadFile(outPath);
    run.Err = ReadFile(errPath);
    return run;
}

inline ProgramRun RunNeckerData(const std::vector<std::string>& args,
                                const std::string& program = NECKER_DATA_PROGRAM)
{
    return RunNeckerData(args, RunLimits{}, program);
}
