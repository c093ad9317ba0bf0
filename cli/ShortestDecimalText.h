#pragma once

#include <cstddef>
#include <string_view>

// The helpers of IsShortestDecimalText below.
namespace ShortestDecimalTextDetail {

// Beyond these digits, two decimals may read as the same double.
constexpr std::size_t MostSignificantDigits = 15;

inline bool IsDigit(char c)
{
    return static_cast<unsigned char>(c - '0') <= 9;
}

// How many characters the exponent notation takes for `digits` significant
// digits and a decimal exponent of `exponentDigits` digits ("1.25e-07"): the
// digits, a point after the first when there are more, "e", a sign and at
// least two exponent digits.
inline std::size_t ExponentFormLength(std::size_t digits, std::size_t exponentDigits)
{
    return digits + (digits > 1 ? 1 : 0) + 2 + (exponentDigits < 2 ? 2 : exponentDigits);
}

inline std::size_t DigitsOf(std::size_t exponent)
{
    std::size_t digits = 1;
    for (; exponent >= 10; exponent /= 10)
        ++digits;
    return digits;
}

} // namespace ShortestDecimalTextDetail

// Whether `text` is, byte for byte, what AppendShortestDecimal writes for the
// number it reads as, so that a table can copy the text it was read from
// instead of writing the number anew. Only plain decimals ("-12.5", "0.001",
// "300") can be: a sign other than "-", leading zeros, a trailing zero after
// the point, a lone point, an exponent, or a form the exponent notation
// writes shorter are not, and neither is one of more than 15 digits. The
// number is then told apart from every other decimal of as many digits,
// which holds for at most 15 significant digits (DBL_DIG): any shorter text
// reading back to it would be another of them.
// (One pass, inline: tables call it for every number they copy.)
inline bool IsShortestDecimalText(std::string_view text)
{
    using namespace ShortestDecimalTextDetail;
    const char* at = text.data();
    const char* const end = at + text.size();
    if (at != end && *at == '-')
        ++at;
    const char* const integerStart = at;
    // The integer part: "0" or digits without a leading zero.
    const bool integerIsZero = at != end && *at == '0';
    if (integerIsZero)
        ++at;
    else
        while (at != end && IsDigit(*at))
            ++at;
    const std::size_t integerDigits = static_cast<std::size_t>(at - integerStart);
    if (integerDigits == 0)
        return false;
    if (at == end) {
        if (integerIsZero)
            return true; // "0" and "-0", as a zero of either sign is written
        // A whole number: its trailing zeros are no significant digits. It
        // must be exact too, as the plain form of a larger double spells out
        // the double's own digits.
        const char* last = end - 1;
        while (*last == '0')
            --last;
        const std::size_t significant = static_cast<std::size_t>(last - integerStart) + 1;
        return integerDigits <= MostSignificantDigits
            && integerDigits <= ExponentFormLength(significant, DigitsOf(integerDigits - 1));
    }
    // The fraction: at least one digit, the last not a zero.
    if (*at != '.')
        return false;
    const char* const fractionStart = ++at;
    while (at != end && IsDigit(*at))
        ++at;
    const std::size_t fractionDigits = static_cast<std::size_t>(at - fractionStart);
    if (at != end || fractionDigits == 0 || end[-1] == '0')
        return false;
    if (!integerIsZero) {
        // Every digit is significant, and the plain form is the shorter.
        return integerDigits + fractionDigits <= MostSignificantDigits;
    }
    const char* first = fractionStart;
    while (*first == '0')
        ++first;
    const std::size_t leadingZeros = static_cast<std::size_t>(first - fractionStart);
    const std::size_t significant = fractionDigits - leadingZeros;
    // Where both notations are as short, the plain one is written.
    return significant <= MostSignificantDigits
        && 2 + fractionDigits <= ExponentFormLength(significant, DigitsOf(leadingZeros + 1));
}
