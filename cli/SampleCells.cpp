/*
 * Writes a sample's six cells into a table row, reusing the text the sample was read from wherever
 * that text is already in the exact shortest-decimal form. SplitLine cuts the comma-separated line
 * into fields, and AppendSampleCells tests each field. When all pass, the whole line is copied;
 * otherwise passing fields are copied and the rest are written from the sample's values.
 */
#include "cli/SampleCells.h"

#include "cli/ShortestDecimal.h"
#include "cli/ShortestDecimalText.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace {

constexpr char LineSeparator = ',';

// The line's six fields, or false when it does not hold six.
bool SplitLine(std::string_view line, std::array<std::string_view, SeriesCount>& fields)
{
    const char* at = line.data();
    const char* const end = at + line.size();
    for (std::size_t p = 0; p < fields.size(); ++p) {
        const char* const start = at;
        while (at != end && *at != LineSeparator)
            ++at;
        fields[p] = std::string_view(start, static_cast<std::size_t>(at - start));
        // True only when the end comes at the sixth field: "1,2,3,4,5" fails here, and a seventh
        // field falls through to the final false.
        if (at == end)
            return p + 1 == fields.size();
        ++at;
    }
    return false;
}

} // namespace

void AppendSampleCells(std::string& text, const TSample& sample, std::string_view line, char separator)
{
    std::array<std::string_view, SeriesCount> fields;
    // An empty or malformed line leaves every entry of passes false, so all six values are written
    // anew.
    const bool haveFields = !line.empty() && SplitLine(line, fields);
    std::array<bool, SeriesCount> passes{};
    bool allPass = haveFields;
    for (int p = 0; haveFields && p < SeriesCount; ++p) {
        passes[static_cast<std::size_t>(p)] = IsShortestDecimalText(fields[static_cast<std::size_t>(p)]);
        allPass = allPass && passes[static_cast<std::size_t>(p)];
    }
    // The line goes on whole, in the table's separators.
    if (allPass) {
        text += separator;
        const std::size_t start = text.size();
        text += line;
        // The replacement starts at this line's text, so earlier cells in `text` are left
        // untouched.
        if (separator != LineSeparator)
            std::replace(text.begin() + static_cast<std::ptrdiff_t>(start), text.end(), LineSeparator, separator);
        return;
    }
    for (int p = 1; p <= SeriesCount; ++p) {
        text += separator;
        if (passes[static_cast<std::size_t>(p - 1)])
            text += fields[static_cast<std::size_t>(p - 1)];
        else
            AppendShortestDecimal(text, SeriesValue(sample, p));
    }
}
