#pragma once

#include "core/Sample.h"

#include <cstddef>
#include <string_view>

// A sample line in the one form the window writes, read in a single pass: six
// fields of an optional "-", one to ten digits, "." and three decimals,
// separated by "," and ended by a carriage return, after any spaces and line
// feeds (those the field reader skips before a field). Each value is the one
// ParseReal gives the field. Returns how many bytes of `text` the line took,
// with its carriage return, or 0, with `sample` untouched, when `text` does
// not start with such a line whole; the field reader then takes the line.
std::size_t TakeWriterLine(std::string_view text, TSample& sample);
