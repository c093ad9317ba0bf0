#include "cli/TextTable.h"

#include <algorithm>

namespace {

// Room for six significant digits, a sign and an exponent.
constexpr std::size_t NumberWidth = 11;
constexpr std::string_view TextGap = "  ";

std::string Padded(const std::string& text, std::size_t width, bool right)
{
    const std::string padding(width > text.size() ? width - text.size() : 0, ' ');
    return right ? padding + text : text + padding;
}

} // namespace

std::string TextTable(const std::vector<std::string>& header,
                      const std::vector<std::vector<std::string>>& rows, std::size_t textColumns)
{
    std::vector<std::size_t> widths(header.size());
    for (std::size_t c = 0; c < header.size(); ++c) {
        std::size_t longest = header[c].size();
        for (const auto& row : rows)
            longest = std::max(longest, row[c].size());
        // A number column keeps at least one space before its widest cell.
        widths[c] = c < textColumns ? longest : std::max(NumberWidth, longest + 1);
    }
    std::string text;
    const auto line = [&](const std::vector<std::string>& cells) {
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const bool number = c >= textColumns;
            if (c > 0 && !number)
                text += TextGap;
            // The last text column is padded only when numbers follow it.
            text += (!number && c + 1 == cells.size()) ? cells[c] : Padded(cells[c], widths[c], number);
        }
        text += '\n';
    };
    line(header);
    for (const auto& row : rows)
        line(row);
    return text;
}
