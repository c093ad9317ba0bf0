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

TextTableLayout::TextTableLayout(const std::vector<std::string>& header, std::size_t textColumns)
    : longest_(header.size()), textColumns_(textColumns)
{
    Fit(header);
}

void TextTableLayout::Fit(const std::vector<std::string>& cells)
{
    for (std::size_t c = 0; c < longest_.size() && c < cells.size(); ++c)
        longest_[c] = std::max(longest_[c], cells[c].size());
}

std::string TextTableLayout::Line(const std::vector<std::string>& cells) const
{
    std::string text;
    for (std::size_t c = 0; c < cells.size(); ++c) {
        const bool number = c >= textColumns_;
        // A number column keeps at least one space before its widest cell.
        const std::size_t width = number ? std::max(NumberWidth, longest_[c] + 1) : longest_[c];
        if (c > 0 && !number)
            text += TextGap;
        // The last text column is padded only when numbers follow it.
        text += (!number && c + 1 == cells.size()) ? cells[c] : Padded(cells[c], width, number);
    }
    return text + '\n';
}

std::string TextTable(const std::vector<std::string>& header,
                      const std::vector<std::vector<std::string>>& rows, std::size_t textColumns)
{
    TextTableLayout layout(header, textColumns);
    for (const auto& row : rows)
        layout.Fit(row);
    std::string text = layout.Line(header);
    for (const auto& row : rows)
        text += layout.Line(row);
    return text;
}
