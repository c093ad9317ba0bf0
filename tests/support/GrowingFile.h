#pragma once

#include <csignal>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

// Appends blank lines to `path` from a child process until destroyed, as a
// recording still in progress would grow, and stops by itself after 64 MB so
// that a reader that never stops cannot fill the disk either.
class GrowingFile {
public:
    explicit GrowingFile(const std::string& path)
    {
        writer_ = fork();
        if (writer_ != 0)
            return;
        const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        const std::string lines(64 * 1024, '\n');
        for (int i = 0; fd >= 0 && i < 1024; ++i) {
            for (std::string_view rest = lines; !rest.empty();) {
                const ssize_t written = write(fd, rest.data(), rest.size());
                if (written <= 0)
                    _exit(1);
                rest.remove_prefix(static_cast<std::size_t>(written));
            }
            usleep(500);
        }
        _exit(0);
    }
    ~GrowingFile()
    {
        if (writer_ > 0) {
            kill(writer_, SIGKILL);
            waitpid(writer_, nullptr, 0);
        }
    }
    GrowingFile(const GrowingFile&) = delete;
    GrowingFile& operator=(const GrowingFile&) = delete;

private:
    pid_t writer_ = -1;
};
