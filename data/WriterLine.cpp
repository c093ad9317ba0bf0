#include "data/WriterLine.h"

#include <cstddef>
#include <cstdint>

namespace {

// Ten digits before the point and three after stay far below 2^53, so the
// thousandths are an exact double and one division by 1000 rounds
// correctly, as ParseReal's division does.
constexpr int MaxIntegerDigits = 10;
constexpr int Decimals = 3;
constexpr double Thousand = 1000.0;
// Six fields of a sign, ten digits, the point, three decimals and a terminator.
constexpr std::ptrdiff_t LongestLine = SeriesCount * (1 + MaxIntegerDigits + 1 + Decimals + 1);

unsigned DigitAt(const char* at)
{
    return static_cast<unsigned>(static_cast<unsigned char>(*at)) - static_cast<unsigned>('0');
}

// One field from `at` to its terminator `end`, which must be there; nullptr
// when the field is not in the writer's form.
const char* TakeField(const char* at, const char* end, char terminator, double& value)
{
    const bool negative = at != end && *at == '-';
    if (negative)
        ++at;
    uint64_t thousandths = 0;
    int digits = 0;
    for (; at != end && digits <= MaxIntegerDigits; ++at, ++digits) {
        const unsigned digit = DigitAt(at);
        if (digit > 9)
            break;
        thousandths = thousandths * 10 + digit;
    }
    if (digits == 0 || digits > MaxIntegerDigits || end - at < Decimals + 2 || *at != '.')
        return nullptr;
    ++at;
    for (int i = 0; i < Decimals; ++i, ++at) {
        const unsigned digit = DigitAt(at);
        if (digit > 9)
            return nullptr;
        thousandths = thousandths * 10 + digit;
    }
    if (*at != terminator)
        return nullptr;
    const double magnitude = static_cast<double>(thousandths) / Thousand;
    value = negative ? -magnitude : magnitude;
    return at + 1;
}

// The same when the writer's longest line fits before the end, as it does
// for all but a chunk's last line or so: no field can run past the end, and
// no byte is compared with it.
const char* TakeFieldWithin(const char* at, char terminator, double& value)
{
    const bool negative = *at == '-';
    at += static_cast<std::ptrdiff_t>(negative);
    uint64_t thousandths = DigitAt(at);
    if (thousandths > 9)
        return nullptr;
    int digits = 1;
    for (unsigned digit = DigitAt(++at); digit <= 9; digit = DigitAt(++at)) {
        if (++digits > MaxIntegerDigits)
            return nullptr;
        thousandths = thousandths * 10 + digit;
    }
    if (*at != '.')
        return nullptr;
    const unsigned tenths = DigitAt(at + 1);
    const unsigned hundredths = DigitAt(at + 2);
    const unsigned ones = DigitAt(at + 3);
    if (tenths > 9 || hundredths > 9 || ones > 9 || at[Decimals + 1] != terminator)
        return nullptr;
    thousandths = thousandths * 1000 + tenths * 100 + hundredths * 10 + ones;
    const double magnitude = static_cast<double>(thousandths) / Thousand;
    value = negative ? -magnitude : magnitude;
    return at + Decimals + 2;
}

} // namespace

std::size_t TakeWriterLine(std::string_view text, TSample& sample)
{
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* at = begin;
    while (at != end && (*at == ' ' || *at == '\n'))
        ++at;
    double values[SeriesCount];
    if (end - at >= LongestLine) {
        for (int i = 0; i < SeriesCount && at; ++i)
            at = TakeFieldWithin(at, i + 1 < SeriesCount ? ',' : '\r', values[i]);
    } else {
        for (int i = 0; i < SeriesCount && at; ++i)
            at = TakeField(at, end, i + 1 < SeriesCount ? ',' : '\r', values[i]);
    }
    if (!at)
        return 0;
    // The fields in the order of the plot numbers.
    sample = TSample{values[0], values[1], values[2], values[3], values[4], values[5]};
    return static_cast<std::size_t>(at - begin);
}
