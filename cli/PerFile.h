#pragma once

#include "cli/ExitCode.h"
#include "cli/Messages.h"

#include <new>
#include <ostream>
#include <string>
#include <string_view>

inline constexpr std::string_view NotEnoughMemory = "There is not enough memory to work on it";
// When running out of memory cannot be put down to one file.
inline constexpr std::string_view NotEnoughMemoryAtAll = "there is not enough memory to go on";

// Runs `work`, which returns an exit code, for one file. Running out of memory
// on one file is a problem with that file like any other: it is reported as
// "necker-data: FILE: ..." with exit code 1, and the other files still go
// ahead, since what was taken is given back as the work unwinds.
template <class Work>
int ForOneFile(const std::string& file, std::ostream& err, Work&& work)
{
    try {
        return work();
    } catch (const std::bad_alloc&) {
        Complain(err, file, NotEnoughMemory);
        return ExitDataProblem;
    }
}
