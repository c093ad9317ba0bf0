#include "data/WriteDataFile.h"

#include "data/FormatNumber.h"

#include <string>

namespace {

constexpr std::string_view LineEnd = "\r\n";
constexpr std::size_t CountWidth = 10;
// A typical sample line: six values like "-0.123" plus separators.
constexpr std::size_t TypicalLineLength = 48;

void WriteCountLine(std::string& file, std::size_t count)
{
    const std::string digits = std::to_string(count);
    // Right-aligned in ten characters; a longer number is written in full.
    if (digits.size() < CountWidth)
        file.append(CountWidth - digits.size(), ' ');
    file.append(digits);
    file.append(LineEnd);
}

} // namespace

std::string DataFileText(std::span<const TSample> samples)
{
    std::string file;
    file.reserve(CountWidth + LineEnd.size() + samples.size() * TypicalLineLength);
    WriteCountLine(file, samples.size());
    for (const TSample& sample : samples) {
        for (int plot = 1; plot <= SeriesCount; ++plot) {
            if (plot > 1)
                file.append(",");
            AppendNumber(file, SeriesValue(sample, plot));
        }
        file.append(LineEnd);
    }
    return file;
}
