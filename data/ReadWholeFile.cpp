#include "data/ReadWholeFile.h"

#include "data/DataFileError.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

constexpr std::size_t ReadBlock = 64 * 1024;

[[noreturn]] void Fail(const std::string& what, const std::string& path, int errorNumber)
{
    throw DataFileError(what + " '" + path + "': "
                        + std::generic_category().message(errorNumber));
}

// Closes the descriptor however the read ends.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { close(fd_); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

std::string ReadWholeFile(const std::string& path)
{
    int fd;
    do {
        fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        Fail("Cannot open", path, errno);
    const Descriptor file(fd);

    std::string contents;
    struct stat status {};
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
        contents.reserve(static_cast<std::size_t>(status.st_size));

    char block[ReadBlock];
    for (;;) {
        const ssize_t got = read(fd, block, sizeof block);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            Fail("Cannot read", path, errno);
        }
        if (got == 0)
            break;
        contents.append(block, static_cast<std::size_t>(got));
    }
    return contents;
}
