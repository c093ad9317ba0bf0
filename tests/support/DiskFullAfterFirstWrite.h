#pragma once

#include "data/FileSystem.h"

#include <cerrno>
#include <cstddef>
#include <string_view>

// A disk that fills up after the first write: what was written first lands,
// everything after it fails with ENOSPC.
class DiskFullAfterFirstWrite : public PosixFileSystem {
public:
    int Write(int handle, std::string_view bytes, std::size_t& written) override
    {
        return writes_++ == 0 ? PosixFileSystem::Write(handle, bytes, written) : ENOSPC;
    }

private:
    int writes_ = 0;
};
