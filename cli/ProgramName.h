#pragma once

#include <string_view>

// How necker-data names itself in its messages, help and version line.
inline constexpr std::string_view ProgramName = "necker-data";
