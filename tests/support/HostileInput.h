#pragma once

#include "data/MessageText.h"
#include "support/GrowingFile.h"
#include "support/MadeText.h"
#include "support/TemporaryFolder.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

// Hostile inputs that a reader must refuse quickly, in bounded memory, with a
// short message that quotes them safely.

enum class HostileKind { Contents, Fifo, DevZero, Sparse, Folder, Growing };

struct HostileCase {
    const char* name;
    HostileKind kind;
    MadeText contents;   // for Contents, and the start of a sparse or growing file
    std::string message; // "<path>" stands for the path quoted
};

inline void PrintTo(const HostileCase& c, std::ostream* os)
{
    *os << c.name;
}

// The message expected for `c` given at `path`.
inline std::string ExpectedMessage(const HostileCase& c, const std::string& path)
{
    std::string message = c.message;
    const std::size_t at = message.find("<path>");
    if (at != std::string::npos)
        message.replace(at, 6, QuotedForMessage(path));
    return message;
}

// Puts the hostile input at `path`; what makes a file grow lives as long as
// the returned object.
inline std::unique_ptr<GrowingFile> MakeHostileInput(const HostileCase& c, const std::string& path)
{
    switch (c.kind) {
    case HostileKind::Contents:
        WriteFile(path, c.contents.Make());
        break;
    case HostileKind::Fifo:
        if (mkfifo(path.c_str(), 0600) != 0)
            throw std::runtime_error("cannot make a FIFO");
        break;
    case HostileKind::DevZero:
        std::filesystem::create_symlink("/dev/zero", path);
        break;
    case HostileKind::Sparse:
        WriteFile(path, c.contents.Make());
        if (truncate(path.c_str(), off_t{100} * 1024 * 1024 * 1024) != 0)
            throw std::runtime_error("no sparse files here");
        break;
    case HostileKind::Folder:
        std::filesystem::create_directory(path);
        break;
    case HostileKind::Growing: {
        WriteFile(path, c.contents.Make());
        auto growing = std::make_unique<GrowingFile>(path);
        std::this_thread::sleep_for(std::chrono::milliseconds(20)); // let it grow a little first
        return growing;
    }
    }
    return nullptr;
}

// `cases` followed by the inputs that are not regular files, which every
// reader refuses alike.
inline std::vector<HostileCase> AndNotRegularFiles(std::vector<HostileCase> cases)
{
    for (const auto& [name, kind] : {std::pair{"Fifo", HostileKind::Fifo}, std::pair{"DevZero", HostileKind::DevZero},
                                     std::pair{"Directory", HostileKind::Folder}})
        cases.push_back(HostileCase{name, kind, {}, "<path> is not a regular file"});
    return cases;
}

// Parts of hostile inputs and of the messages they get.
inline constexpr std::size_t HostileMegabyte = 1024 * 1024;
inline const std::string FortyNines(40, '9');
inline const std::string TwentyEscapedNuls = "\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0";
