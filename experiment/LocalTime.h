#pragma once

#include <chrono>
#include <string>

// The local date and time of `when` in ISO 8601 with the offset from UTC,
// to the second: "2026-12-15T10:15:02+01:00".
std::string IsoLocalTime(std::chrono::system_clock::time_point when);
