#pragma once

#include "cli/ProgramName.h"
#include "data/MessageText.h"

#include <ostream>
#include <string>
#include <string_view>

// "necker-data: FILE: MESSAGE" on standard error: how every command reports a
// problem with one file. FILE is escaped whole, so that a name holding a line
// break or a terminal sequence can neither forge a line nor drive the
// terminal; MESSAGE quotes what it quotes through QuotedForMessage.
inline void Complain(std::ostream& err, std::string_view file, std::string_view message)
{
    err << ProgramName << ": " << EscapedForMessage(file) << ": " << message << '\n';
}
