#pragma once

#include "cli/ProgramName.h"

#include <ostream>
#include <string>
#include <string_view>

// "necker-data: FILE: MESSAGE" on standard error: how every command reports a
// problem with one file.
inline void Complain(std::ostream& err, std::string_view file, std::string_view message)
{
    err << ProgramName << ": " << file << ": " << message << '\n';
}
