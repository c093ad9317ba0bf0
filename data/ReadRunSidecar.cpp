#include "data/ReadRunSidecar.h"

#include "data/DataFileError.h"
#include "data/MessageText.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

[[noreturn]] void Unusable(const std::string& path, const std::string& why)
{
    throw DataFileError("The run sidecar " + QuotedForMessage(path) + " cannot be used: " + why);
}

std::string SystemMessage(int errorNumber)
{
    return std::generic_category().message(errorNumber);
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

// The whole file, or nothing when it does not exist. Only a regular file of at
// most MaxRunSidecarBytes is read: opening without blocking and checking what
// was opened keeps a named pipe or a device under the sidecar's name from
// stalling or flooding the reader.
std::optional<std::string> ReadSmallRegularFile(const std::string& path)
{
    int fd;
    do {
        fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        Unusable(path, "cannot open it: " + SystemMessage(errno));
    }
    const Descriptor file(fd);

    struct stat status {};
    if (fstat(fd, &status) != 0)
        Unusable(path, "cannot read it: " + SystemMessage(errno));
    if (!S_ISREG(status.st_mode))
        Unusable(path, "not a regular file");
    const auto tooLarge = [&] {
        Unusable(path, "larger than " + std::to_string(MaxRunSidecarBytes / (1024 * 1024))
                           + " MB, far more than a sidecar holds");
    };
    if (static_cast<std::size_t>(status.st_size) > MaxRunSidecarBytes)
        tooLarge();

    // The file may grow while it is read: stop one block beyond the limit at most.
    std::string contents;
    contents.reserve(static_cast<std::size_t>(status.st_size));
    char block[64 * 1024];
    for (;;) {
        const ssize_t got = read(fd, block, sizeof block);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            Unusable(path, "cannot read it: " + SystemMessage(errno));
        }
        if (got == 0)
            break;
        contents.append(block, static_cast<std::size_t>(got));
        if (contents.size() > MaxRunSidecarBytes)
            tooLarge();
    }
    return contents;
}

} // namespace

std::string RunSidecarPath(const std::string& dataFile)
{
    return std::filesystem::path(dataFile).replace_extension(".json").string();
}

std::optional<RunSidecar> ReadRunSidecar(const std::string& dataFile)
{
    const std::string path = RunSidecarPath(dataFile);
    // A data file named "x.json" would otherwise be its own sidecar.
    if (path == dataFile)
        return std::nullopt;
    const std::optional<std::string> text = ReadSmallRegularFile(path);
    if (!text)
        return std::nullopt;
    try {
        return ParseRunSidecar(*text);
    } catch (const DataFileError& error) {
        Unusable(path, error.what());
    }
}
