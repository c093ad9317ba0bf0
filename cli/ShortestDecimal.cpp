#include "cli/ShortestDecimal.h"

#include <charconv>

namespace {

// Enough for any double in its shortest form or with up to 17 digits.
constexpr int NumberBuffer = 32;

} // namespace

void AppendShortestDecimal(std::string& text, double value)
{
    char buffer[NumberBuffer];
    // Without a precision, to_chars gives the shortest text that round-trips.
    const auto result = std::to_chars(buffer, buffer + NumberBuffer, value);
    text.append(buffer, result.ptr);
}

std::string ShortestDecimal(double value)
{
    std::string text;
    AppendShortestDecimal(text, value);
    return text;
}

std::string RoundedDecimal(double value, int digits)
{
    char buffer[NumberBuffer];
    const auto result =
        std::to_chars(buffer, buffer + NumberBuffer, value, std::chars_format::general, digits);
    return std::string(buffer, result.ptr);
}
