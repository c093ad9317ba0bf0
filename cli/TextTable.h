#pragma once

#include <cstddef>
#include <string>
#include <vector>

// A table for people: the first `textColumns` columns (file, axis) left-aligned,
// the rest right-aligned numbers, every column wide enough for its cells.
std::string TextTable(const std::vector<std::string>& header,
                      const std::vector<std::vector<std::string>>& rows, std::size_t textColumns);
