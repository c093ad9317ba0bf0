#include "data/FormatNumber.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

namespace {

constexpr int FractionDigits = 3;
constexpr int SignificantDigits = 10;
// From this power of ten up the exponent form is used.
constexpr int ExponentFormFrom = 10;

// The largest double, 1.7976931348623157E308, has 309 integer digits and these
// ten leading ones. Rounding them up would give a number beyond it, which no
// reader takes back as a double.
constexpr int LargestIntegerDigits = std::numeric_limits<double>::max_exponent10 + 1;
constexpr std::string_view LargestTenDigits = "1797693134";

// Integer digits of the largest double (309) + point + fraction digits of the
// smallest denormal (1074), with room to spare.
constexpr int ExpansionCapacity = 1500;

// Fraction digits needed to write `magnitude` (finite, > 0) exactly: a double
// is m * 2^k, and with m odd and k < 0 its expansion has exactly -k decimals.
int ExactFractionDigits(double magnitude)
{
    int exponent = 0;
    const double fraction = std::frexp(magnitude, &exponent);
    const auto mantissa = static_cast<uint64_t>(std::ldexp(fraction, 53));
    const int power = exponent - 53 + std::countr_zero(mantissa);
    return power < 0 ? -power : 0;
}

} // namespace

void AppendNumber(std::string& out, double value)
{
    if (std::isnan(value)) {
        out += "NAN";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-INF" : "INF";
        return;
    }
    const double magnitude = std::fabs(value);
    if (magnitude == 0.0) {
        out += "0.000";
        return;
    }

    // The exact decimal expansion: digits[0 .. integerLength) are the integer
    // part, the rest the fraction. No rounding happens here.
    char expansion[ExpansionCapacity];
    const auto written = std::to_chars(expansion, expansion + ExpansionCapacity, magnitude,
                                       std::chars_format::fixed, ExactFractionDigits(magnitude));
    char digits[ExpansionCapacity + 1 + FractionDigits];
    // One spare digit in front for a carry out of the leading digit.
    char* first = digits + 1;
    int length = 0;
    int integerLength = -1;
    for (const char* c = expansion; c != written.ptr; ++c) {
        if (*c == '.')
            integerLength = length;
        else
            first[length++] = *c;
    }
    if (integerLength < 0)
        integerLength = length;
    // At least three fraction digits, so the rounding position always exists.
    while (length - integerLength < FractionDigits)
        first[length++] = '0';

    const int leading = static_cast<int>(std::find_if(first, first + length,
                                                      [](char c) { return c != '0'; }) - first);
    const int leadingPower = integerLength - 1 - leading;
    const int roundingPower = std::max(-FractionDigits, leadingPower - (SignificantDigits - 1));
    int last = integerLength - 1 - roundingPower; // index of the last digit kept

    // Halves away from zero on the exact expansion: the first dropped digit
    // decides alone. At the very top of the range the digits are cut instead,
    // so that what is written can always be read back.
    const bool belowLargest = integerLength != LargestIntegerDigits
                              || std::string_view(first, SignificantDigits) != LargestTenDigits;
    if (last + 1 < length && first[last + 1] >= '5' && belowLargest) {
        int i = last;
        while (i >= 0 && first[i] == '9')
            first[i--] = '0';
        if (i >= 0) {
            ++first[i];
        } else {
            *--first = '1';
            ++integerLength;
            ++last;
        }
    }

    // Kept digits, without the leading zeros of a value below 1.
    const char* kept = std::find_if(first, first + last + 1, [](char c) { return c != '0'; });
    const char* keptEnd = first + last + 1;
    if (kept == keptEnd) {
        out += "0.000"; // rounds to zero: no sign
        return;
    }
    if (value < 0)
        out += '-';

    const int integerStart = std::min(static_cast<int>(kept - first), integerLength);
    const int integerDigits = integerLength - integerStart;
    if (integerDigits > ExponentFormFrom) {
        while (keptEnd[-1] == '0')
            --keptEnd;
        out += *kept;
        if (keptEnd - kept > 1) {
            out += '.';
            out.append(kept + 1, keptEnd);
        }
        out += 'E';
        out += std::to_string(integerDigits - 1);
        return;
    }

    if (integerDigits == 0)
        out += '0';
    else
        out.append(first + integerStart, first + integerLength);
    out += '.';
    for (int i = 0; i < FractionDigits; ++i) {
        const int index = integerLength + i;
        out += index <= last ? first[index] : '0';
    }
}

std::string FormatNumber(double value)
{
    std::string text;
    AppendNumber(text, value);
    return text;
}
