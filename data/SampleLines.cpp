#include "data/SampleLines.h"

void SampleLines::Reserve(std::size_t samples)
{
    // A typical line: six values like "-0.123" and their separators.
    constexpr std::size_t TypicalLine = 40;
    text_.reserve(samples * TypicalLine);
    ends_.reserve(samples);
}

void SampleLines::Keep(std::size_t sample, std::string_view line)
{
    if (sample < ends_.size())
        return;
    // A sample without a line ends where the one before it ended.
    const auto end = static_cast<uint32_t>(text_.size());
    if (ends_.size() < sample)
        ends_.resize(sample, end);
    text_.append(line);
    ends_.push_back(static_cast<uint32_t>(text_.size()));
}

std::string_view SampleLines::Line(std::size_t sample) const
{
    if (sample >= ends_.size())
        return {};
    const uint32_t start = sample == 0 ? 0 : ends_[sample - 1];
    return std::string_view(text_).substr(start, ends_[sample] - start);
}
