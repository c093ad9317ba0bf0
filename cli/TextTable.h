#pragma once

#include <cstddef>
#include <string>
#include <vector>

// A table for people: the first `textColumns` columns (file, axis) left-aligned,
// the rest right-aligned numbers, every column wide enough for its cells.
std::string TextTable(const std::vector<std::string>& header,
                      const std::vector<std::vector<std::string>>& rows, std::size_t textColumns);

// The same table's columns, widened by each row as it comes, so that the rows
// need not all be at hand at once to learn how wide to make them.
class TextTableLayout {
public:
    TextTableLayout(const std::vector<std::string>& header, std::size_t textColumns);

    // Widens the columns for the row.
    void Fit(const std::vector<std::string>& cells);

    // The row as a line of the table with the columns as wide as fitted.
    std::string Line(const std::vector<std::string>& cells) const;

private:
    std::vector<std::size_t> longest_;
    std::size_t textColumns_;
};
