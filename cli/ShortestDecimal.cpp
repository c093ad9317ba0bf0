#include "cli/ShortestDecimal.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace {

// Enough for any double in its shortest form or with up to 17 digits.
constexpr int NumberBuffer = 32;

// Whole thousandths are what recordings hold. Below this magnitude their
// shortest text is the thousandths with trailing zeros dropped, in fixed
// notation: any other decimal as short lies at least a thousandth away, far
// beyond the spacing of doubles there, and the exponent form is never
// shorter.
constexpr double ThousandthsBelow = 1e8;

// Appends `value` from its whole number of thousandths when it is the double
// nearest to one (not 0, whose sign to_chars keeps); false otherwise.
bool AppendThousandths(std::string& text, double value)
{
    const double scaled = value * 1000.0;
    if (!(std::fabs(scaled) < ThousandthsBelow))
        return false;
    const auto thousandths = static_cast<int64_t>(std::round(scaled));
    if (thousandths == 0 || static_cast<double>(thousandths) / 1000.0 != value)
        return false;
    char buffer[NumberBuffer];
    char* const end = buffer + NumberBuffer;
    char* at = end;
    uint64_t rest = static_cast<uint64_t>(thousandths < 0 ? -thousandths : thousandths);
    int decimals = 3;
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
    if (thousandths < 0)
        *--at = '-';
    text.append(at, end);
    return true;
}

} // namespace

void AppendShortestDecimal(std::string& text, double value)
{
    if (AppendThousandths(text, value))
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
