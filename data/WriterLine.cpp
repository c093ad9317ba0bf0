#include "data/WriterLine.h"

#include <cstdint>

namespace {

// Ten digits before the point and three after stay far below 2^53, so the
// thousandths are an exact double and one division by 1000 rounds
// correctly, as ParseReal's division does.
constexpr int MaxIntegerDigits = 10;
constexpr int Decimals = 3;
constexpr double Thousand = 1000.0;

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

} // namespace

std::size_t TakeWriterLine(std::string_view text, TSample& sample)
{
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* at = begin;
    while (at != end && (*at == ' ' || *at == '\n'))
        ++at;
    double values[SeriesCount];
    for (int i = 0; i < SeriesCount; ++i) {
        at = TakeField(at, end, i + 1 < SeriesCount ? ',' : '\r', values[i]);
        if (!at)
            return 0;
    }
    // The fields in the order of the plot numbers.
    sample = TSample{values[0], values[1], values[2], values[3], values[4], values[5]};
    return static_cast<std::size_t>(at - begin);
}
