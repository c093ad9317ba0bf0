#pragma once

#include "support/TemporaryFolder.h"

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// What a finished program left behind.
struct ProgramRun {
    int ExitCode = -1; // -1 when it did not exit normally
    std::string Out;
    std::string Err;
};

// Runs necker-data with `args` as a user's shell would, but with no display:
// DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are removed from its environment,
// so a plot that needed a window system would fail here.
inline ProgramRun RunNeckerData(const std::vector<std::string>& args,
                                const std::string& program = NECKER_DATA_PROGRAM)
{
    TemporaryFolder streams;
    const std::string outPath = streams.file("stdout");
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
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0)
            _exit(127);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("QT_QPA_PLATFORM");
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ProgramRun run;
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.Out = ReadFile(outPath);
    run.Err = ReadFile(errPath);
    return run;
}
