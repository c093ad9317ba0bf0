#pragma once

#include "core/Sample.h"

#include <string>
#include <string_view>

// Appends the sample's six values in plot order, each after `separator`, as
// AppendShortestDecimal writes them. `line` is the text the sample was read
// from (see SampleLines), or empty: a value whose text there is already
// exactly that form is copied from it instead of being written anew.
void AppendSampleCells(std::string& text, const TSample& sample, std::string_view line, char separator);
