/*
 * Parses the `plot` series list and client size. Items and sides are checked whole, so any stray
 * character gives nothing.
 */
#include "cli/PlotRequest.h"

#include "core/Text.h"

#include <charconv>

namespace {

std::optional<int> PlotNumber(std::string_view item)
{
    // A single digit from 1 to SeriesCount is a plot number. Anything else, such as "10", is
    // matched against the series names, ignoring case.
    if (item.size() == 1 && item[0] >= '1' && item[0] <= '0' + SeriesCount)
        return item[0] - '0';
    for (int p = 1; p <= SeriesCount; ++p) {
        if (EqualIgnoringCase(item, SeriesName(p)))
            return p;
    }
    return std::nullopt;
}

std::optional<int> Side(std::string_view text)
{
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars must consume the whole text: "12px", " 12" and "+12" fail, as does a value too
    // large for int.
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size())
        return std::nullopt;
    if (value < 1 || value > MaxPlotSide)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<TPlotSet> ParseSeriesList(std::string_view list)
{
    TPlotSet set;
    for (;;) {
        // Each pass takes the text up to the next comma. An empty item fails, so "", "1," and
        // "1,,2" give nothing, while a repeat such as "1,1" sets the same bit twice.
        const std::size_t comma = list.find(',');
        const std::optional<int> p = PlotNumber(list.substr(0, comma));
        if (!p)
            return std::nullopt;
        set.set(*p);
        if (comma == std::string_view::npos)
            return set;
        list.remove_prefix(comma + 1);
    }
}

std::optional<ClientSize> ParseClientSize(std::string_view text)
{
    // Splits at the first x or X: "1280x720" gives 1280 by 720, while "1x2x3" fails because "2x3"
    // is not a number.
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos)
        return std::nullopt;
    const std::optional<int> width = Side(text.substr(0, x));
    const std::optional<int> height = Side(text.substr(x + 1));
    if (!width || !height)
        return std::nullopt;
    return ClientSize{*width, *height};
}
