#pragma once

#include "support/AddressSanitizer.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Work that might hang or allocate without bound, run in a child process with
// a cap on its address space and a deadline, so that such a fault fails the
// test instead of taking the machine with it.

// What became of the work in its child.
struct ChildOutcome {
    bool finished = false; // within the deadline, by itself
    int exitCode = -1;     // the work's result, or minus the signal that ended it
    std::string message;   // what the work reported
};

namespace capped_child_detail {

inline rlim_t MappedBytes()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmSize:") {
            rlim_t kilobytes = 0;
            status >> kilobytes;
            return kilobytes * 1024;
        }
        status.ignore(4096, '\n');
    }
    return 0;
}

inline void WriteAll(int fd, std::string_view rest)
{
    while (!rest.empty()) {
        const ssize_t written = write(fd, rest.data(), rest.size());
        if (written <= 0)
            return;
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
}

} // namespace capped_child_detail

// Runs `work` in a child that may map `room` bytes beyond what the test program
// already maps, and kills it after `deadline`. The work puts what it has to say
// in its argument and returns the child's exit code.
inline ChildOutcome RunCappedChild(const std::function<int(std::string& message)>& work, rlim_t room,
                                   std::chrono::milliseconds deadline)
{
    using namespace capped_child_detail;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
#ifndef NECKER_ADDRESS_SANITIZER // its shadow memory reserves terabytes
        const rlim_t cap = MappedBytes() + room;
        const rlimit limit{cap, cap};
        setrlimit(RLIMIT_AS, &limit);
#else
        (void)room;
#endif
        std::string message;
        const int exitCode = work(message);
        WriteAll(pipeEnds[1], message);
        _exit(exitCode);
    }
    close(pipeEnds[1]);

    ChildOutcome outcome;
    const auto end = std::chrono::steady_clock::now() + deadline;
    bool open = true;
    char buffer[4096];
    while (std::chrono::steady_clock::now() < end) {
        if (open) {
            pollfd wait{pipeEnds[0], POLLIN, 0};
            if (poll(&wait, 1, 100) > 0) {
                const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
                if (got > 0)
                    outcome.message.append(buffer, static_cast<std::size_t>(got));
                else
                    open = false;
            }
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            outcome.finished = WIFEXITED(status);
            outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
            // Whatever is still in the pipe belongs to the message.
            for (ssize_t got; open && (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
                outcome.message.append(buffer, static_cast<std::size_t>(got));
            close(pipeEnds[0]);
            return outcome;
        }
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(pipeEnds[0]);
    return outcome;
}
