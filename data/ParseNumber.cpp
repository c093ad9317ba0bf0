#include "data/ParseNumber.h"

#include "data/DataFileError.h"

#include <charconv>
#include <limits>
#include <string>
#include <system_error>

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

[[noreturn]] void NotAReal(std::string_view field)
{
    throw DataFileError("'" + std::string(field) + "' is not a valid floating point value");
}

[[noreturn]] void NotAnInteger(std::string_view field)
{
    throw DataFileError("'" + std::string(field) + "' is not a valid integer value");
}

std::size_t SkipSpaces(std::string_view text, std::size_t at)
{
    while (at < text.size() && text[at] == ' ')
        ++at;
    return at;
}

} // namespace

double ParseReal(std::string_view field)
{
    if (field.empty())
        return 0.0;

    std::size_t at = SkipSpaces(field, 0);
    bool negative = false;
    if (at < field.size() && (field[at] == '+' || field[at] == '-'))
        negative = field[at++] == '-';

    // Mantissa: digits with at most one point, and at least one digit.
    const std::size_t numberStart = at;
    bool seenPoint = false;
    long digitCount = 0;
    long integerDigits = 0;
    long firstNonZero = -1; // index among the digits, to tell overflow from underflow
    for (; at < field.size(); ++at) {
        const char c = field[at];
        if (IsDigit(c)) {
            if (c != '0' && firstNonZero < 0)
                firstNonZero = digitCount;
            ++digitCount;
            if (!seenPoint)
                ++integerDigits;
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
    }
    if (digitCount == 0)
        NotAReal(field);
    // Power of ten of the first non-zero digit, before the exponent applies.
    const long leadingPower = integerDigits - 1 - firstNonZero;

    long exponent = 0;
    if (at < field.size() && (field[at] == 'E' || field[at] == 'e')) {
        ++at;
        bool negativeExponent = false;
        if (at < field.size() && (field[at] == '+' || field[at] == '-'))
            negativeExponent = field[at++] == '-';
        const std::size_t exponentStart = at;
        constexpr long exponentLimit = 1'000'000;
        for (; at < field.size() && IsDigit(field[at]); ++at) {
            if (exponent < exponentLimit)
                exponent = exponent * 10 + (field[at] - '0');
        }
        if (at == exponentStart)
            NotAReal(field);
        if (negativeExponent)
            exponent = -exponent;
    }
    if (at != field.size())
        NotAReal(field);

    double magnitude = 0.0;
    const char* begin = field.data() + numberStart;
    const char* end = field.data() + field.size();
    const auto [ptr, error] = std::from_chars(begin, end, magnitude, std::chars_format::general);
    if (error == std::errc::result_out_of_range) {
        if (firstNonZero >= 0 && leadingPower + exponent > 0)
            throw DataFileError("Floating point overflow");
        magnitude = 0.0; // too small for a double: stored as 0 without a message
    } else if (error != std::errc() || ptr != end) {
        NotAReal(field); // the syntax above is stricter; kept as a guard
    }
    return negative ? -magnitude : magnitude;
}

int32_t ParseInteger(std::string_view field)
{
    std::size_t at = SkipSpaces(field, 0);
    bool negative = false;
    if (at < field.size() && (field[at] == '+' || field[at] == '-'))
        negative = field[at++] == '-';
    if (at == field.size())
        NotAnInteger(field);

    int64_t value = 0;
    constexpr int64_t limit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    for (; at < field.size(); ++at) {
        if (!IsDigit(field[at]))
            NotAnInteger(field);
        value = value * 10 + (field[at] - '0');
        if (value > limit)
            NotAnInteger(field);
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int32_t>::max())
        NotAnInteger(field);
    return static_cast<int32_t>(value);
}
