#pragma once

#include "core/Sample.h"

#include <span>
#include <string>
#include <string_view>

// Appends the characters of `s` to the file text being built. The whole file is
// built in memory and reaches the disk in a few large writes.
void WriteText(std::string& file, std::string_view s);

// The complete text of a ".nck" file for `samples`: the count right-aligned in
// 10 characters, then one line per sample of its six fields in TSample order
// joined by ",", every line ended by CR LF and nothing after the last one.
std::string DataFileText(std::span<const TSample> samples);
