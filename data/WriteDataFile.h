#pragma once

#include "core/Sample.h"

#include <span>
#include <string>

// The complete text of a ".nck" file for `samples`, built in memory so that it
// reaches the disk in a few large writes: the count right-aligned in
// 10 characters, then one line per sample of its six fields in TSample order
// joined by ",", every line ended by CR LF and nothing after the last one.
std::string DataFileText(std::span<const TSample> samples);
