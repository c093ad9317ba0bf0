#include "cli/CsvText.h"

#include "cli/ShortestDecimal.h"
#include "core/Text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace {

constexpr char Separator = ',';
// Six values of up to about 24 characters and their separators.
constexpr std::size_t TypicalLineLength = 64;

std::string_view Trim(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::vector<std::string_view> SplitFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t comma = line.find(Separator);
        fields.push_back(line.substr(0, comma));
        if (comma == std::string_view::npos)
            return fields;
        line.remove_prefix(comma + 1);
    }
}

bool IsHeader(const std::vector<std::string_view>& fields)
{
    if (fields.size() != SeriesCount)
        return false;
    for (int p = 1; p <= SeriesCount; ++p) {
        std::string_view name = Trim(fields[p - 1]);
        if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
            name = name.substr(1, name.size() - 2);
        if (!EqualIgnoringCase(name, SeriesName(p)))
            return false;
    }
    return true;
}

std::string LineLabel(std::size_t lineNumber)
{
    return "line " + std::to_string(lineNumber);
}

// A number in C-locale notation, whatever the process's locale: from_chars
// never looks at it.
double ParseValue(std::string_view field, std::size_t lineNumber, int column)
{
    const std::string_view text = Trim(field);
    const auto where = [&] { return LineLabel(lineNumber) + ", column " + std::to_string(column); };
    // from_chars takes no "+", which other programs do write.
    std::string_view digits = text;
    if (digits.starts_with('+')) {
        digits.remove_prefix(1);
        if (digits.starts_with('-'))
            digits = {};
    }
    if (digits.empty())
        throw CsvError(where() + ": '" + std::string(text) + "' is not a number");

    double value = 0.0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (result.ptr != digits.data() + digits.size()
        || result.ec == std::errc::invalid_argument)
        throw CsvError(where() + ": '" + std::string(text) + "' is not a number");
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars says the same for too small as for too large; a value too
        // small for a double is simply 0 or a denormal, as the window reads it.
        // strtod runs in the "C" locale: the program never changes it.
        value = std::strtod(std::string(digits).c_str(), nullptr);
    }
    if (!std::isfinite(value))
        throw CsvError(where() + ": '" + std::string(text) + "' is not a finite number");
    return value;
}

} // namespace

std::string CsvHeader()
{
    std::string header;
    for (int p = 1; p <= SeriesCount; ++p) {
        if (p > 1)
            header += Separator;
        header += SeriesName(p);
    }
    return header;
}

std::string SamplesCsv(std::span<const TSample> samples)
{
    std::string text = CsvHeader();
    text += '\n';
    text.reserve(text.size() + samples.size() * TypicalLineLength);
    for (const TSample& sample : samples) {
        for (int p = 1; p <= SeriesCount; ++p) {
            if (p > 1)
                text += Separator;
            AppendShortestDecimal(text, SeriesValue(sample, p));
        }
        text += '\n';
    }
    return text;
}

std::vector<TSample> ParseSamplesCsv(std::string_view text)
{
    constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(ByteOrderMark))
        text.remove_prefix(ByteOrderMark.size());

    std::vector<TSample> samples;
    bool firstLine = true;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (Trim(line).empty())
            continue;

        const std::vector<std::string_view> fields = SplitFields(line);
        if (firstLine && IsHeader(fields)) {
            firstLine = false;
            continue;
        }
        firstLine = false;

        if (fields.size() != SeriesCount) {
            throw CsvError(LineLabel(lineNumber) + ": expected " + std::to_string(SeriesCount)
                           + " numbers, found " + std::to_string(fields.size()) + " fields");
        }
        if (samples.size() == static_cast<std::size_t>(MaxSamples)) {
            throw CsvError(LineLabel(lineNumber) + ": more than " + std::to_string(MaxSamples)
                           + " rows, the most a recording holds");
        }
        TSample sample;
        for (int p = 1; p <= SeriesCount; ++p)
            SetSeriesValue(sample, p, ParseValue(fields[p - 1], lineNumber, p));
        samples.push_back(sample);
    }
    if (samples.empty())
        throw CsvError("no rows of data");
    return samples;
}
