#include "cli/ShortestDecimal.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace {

// Enough for any double in its shortest form or with up to 17 digits.
constexpr int NumberBuffer = 32;

// A value that is the double nearest to a decimal of few enough digits has
// that decimal, trailing zeros dropped, as its shortest text: any other
// decimal as short lies at least a unit of its last place away, far beyond
// the spacing of doubles there (at most 15 significant digits tell doubles
// apart). Within the bounds below, fixed notation is never longer than the
// exponent form, and wins a tie.
struct WholeParts {
    double Scale;    // 10 to the power of Decimals
    int Decimals;
    double AtLeast;  // bounds on the value's magnitude in parts
    double Below;
};

// Whole thousandths are what recordings hold: up to 10^5 and down to the
// smallest, as "0.001" is as long as "1e-03".
constexpr WholeParts Thousandths{1000.0, 3, 0.0, 1e8};
// Whole microseconds are what run sidecars time frames to; below a
// thousandth the exponent form can be shorter ("1e-05").
constexpr WholeParts Millionths{1e6, 6, 1000.0, 1e11};

// Appends `value` from its whole number of parts when it is the double
// nearest to one (not 0, whose sign to_chars keeps); false otherwise.
bool AppendWholeParts(std::string& text, double value, const WholeParts& parts)
{
    const double scaled = value * parts.Scale;
    const double magnitude = std::fabs(scaled);
    if (!(magnitude < parts.Below) || magnitude < parts.AtLeast)
        return false;
    const auto whole = static_cast<int64_t>(std::round(scaled));
    if (whole == 0 || static_cast<double>(whole) / parts.Scale != value)
        return false;
    char buffer[NumberBuffer];
    char* const end = buffer + NumberBuffer;
    char* at = end;
    uint64_t rest = static_cast<uint64_t>(whole < 0 ? -whole : whole);
    int decimals = parts.Decimals;
    while (decimals > 0 && rest % 10 == 0) {
        rest /= 10;
        --decimals;
    }
    for (int i = 0; i < decimals; ++i, rest /= 10)
        *--at = static_cast<char>('0' + rest % 10);
    if (decimals > 0)
        *--at = '.';
    do {
        *--at = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (whole < 0)
        *--at = '-';
    text.append(at, end);
    return true;
}

} // namespace

void AppendShortestDecimal(std::string& text, double value)
{
    if (AppendWholeParts(text, value, Thousandths) || AppendWholeParts(text, value, Millionths))
        return;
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
