/*
 * Writes and reads the CSV form of the six series. SamplesCsv builds the header and every row into
 * one string, with each number from AppendShortestDecimal. ParseSamplesCsv reads lines from a
 * ByteSource through LineReader, drops a leading byte order mark, CR line ends and blank lines,
 * and takes the first other line as a header when HeaderLeadingColumns recognizes one. Every later
 * row must have as many fields as that header implies; each series field goes through ParseValue.
 * Fields are split on every comma, and double quotes are removed only around header names, never
 * in data rows; CsvField and CsvTextField quote text for output.
 */
#include "cli/CsvText.h"

#include "cli/ShortestDecimal.h"
#include "core/Text.h"
#include "data/LineReader.h"
#include "data/MessageText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace {

constexpr char Separator = ',';
// Six values of up to about 24 characters and their separators.
constexpr std::size_t TypicalLineLength = 64;

// Spaces and tabs only; a trailing CR is removed by the caller before this.
std::string_view Trim(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Quotes are not honoured: "a,,b" gives three fields with an empty middle one, a trailing comma
// gives a last empty field, and an empty line gives one empty field.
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

constexpr std::string_view SampleColumn = "sample";
constexpr std::string_view TimeColumn = "time_s";

// Removes one pair of surrounding quotes after trimming; a lone '"' stays, as both ends must be
// quotes and the name at least two characters.
std::string_view Unquoted(std::string_view field)
{
    std::string_view name = Trim(field);
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        name = name.substr(1, name.size() - 2);
    return name;
}

// The number of leading columns before the six series when `fields` is a
// header line: "sample", "time_s", both or neither. Nothing when it is not one.
std::optional<std::size_t> HeaderLeadingColumns(const std::vector<std::string_view>& fields)
{
    // "sample" is only seen before "time_s": a line "sample,time_s,AngleX,...,MouseY" gives 2 (8
    // fields, 2 + SeriesCount), while "time_s,sample,..." is no header at all.
    std::size_t leading = 0;
    if (leading < fields.size() && EqualIgnoringCase(Unquoted(fields[leading]), SampleColumn))
        ++leading;
    if (leading < fields.size() && EqualIgnoringCase(Unquoted(fields[leading]), TimeColumn))
        ++leading;
    if (fields.size() != leading + SeriesCount)
        return std::nullopt;
    // The names must appear in TSample order; a header with reordered columns is not recognized,
    // so it is read as a data row and fails as "not a number".
    for (int p = 1; p <= SeriesCount; ++p) {
        if (!EqualIgnoringCase(Unquoted(fields[leading + p - 1]), SeriesName(p)))
            return std::nullopt;
    }
    return leading;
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
    // A lambda, so the position text is only built when a value is refused.
    const auto where = [&] { return LineLabel(lineNumber) + ", column " + std::to_string(column); };
    // from_chars takes no "+", which other programs do write.
    std::string_view digits = text;
    // "+5" becomes "5"; "+-5" and a lone "+" are emptied and refused, while a leading "-" is left
    // for from_chars, which takes it.
    if (digits.starts_with('+')) {
        digits.remove_prefix(1);
        if (digits.starts_with('-'))
            digits = {};
    }
    if (digits.empty())
        throw CsvError(where() + ": " + QuotedForMessage(text) + " is not a number");

    double value = 0.0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole trimmed field must be used: "1.5x" or "1 5" stops early and is refused.
    if (result.ptr != digits.data() + digits.size()
        || result.ec == std::errc::invalid_argument)
        throw CsvError(where() + ": " + QuotedForMessage(text) + " is not a number");
    // On this error from_chars leaves `value` unchanged, so strtod reads it again: "1e-400" gives
    // 0 or a denormal, while "1e400" gives infinity, which the check below refuses.
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars says the same for too small as for too large; a value too
        // small for a double is simply 0 or a denormal, as the window reads it.
        // strtod runs in the "C" locale: the program never changes it.
        value = std::strtod(std::string(digits).c_str(), nullptr);
    }
    // Also refuses "inf" and "nan", which from_chars reads.
    if (!std::isfinite(value))
        throw CsvError(where() + ": " + QuotedForMessage(text) + " is not a finite number");
    return value;
}

} // namespace

std::string CsvHeader()
{
    // The six names joined by commas, with no line end.
    std::string header;
    for (int p = 1; p <= SeriesCount; ++p) {
        if (p > 1)
            header += Separator;
        header += SeriesName(p);
    }
    return header;
}

std::string SamplesCsv(std::span<const TSample> samples,
                       std::optional<std::span<const double>> times)
{
    std::string text(SampleColumn);
    text += Separator;
    if (times) {
        text += TimeColumn;
        text += Separator;
    }
    text += CsvHeader();
    text += '\n';
    // Reserved after the header so the estimate covers only the sample lines.
    text.reserve(text.size() + samples.size() * TypicalLineLength);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        text += std::to_string(i);
        if (times) {
            text += Separator;
            // `times` must hold at least one value per sample; it is indexed by the sample's
            // position.
            AppendShortestDecimal(text, (*times)[i]);
        }
        for (int p = 1; p <= SeriesCount; ++p) {
            text += Separator;
            AppendShortestDecimal(text, SeriesValue(samples[i], p));
        }
        text += '\n';
    }
    return text;
}

std::string CsvField(const std::string& text)
{
    // Text without a comma, quote, CR or LF is kept as it is, leading spaces included.
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text) {
        // Each quote is doubled: `a"b` becomes `"a""b"`.
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::string CsvTextField(const std::string& text)
{
    return CsvField(EscapedForMessage(text));
}

std::vector<TSample> ParseSamplesCsv(ByteSource& source)
{
    constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
    LineReader lines(source, MaxCsvLineLength);

    std::vector<TSample> samples;
    bool firstLine = true;
    std::size_t leading = 0; // columns before the six series, named by the header
    while (const std::optional<std::string_view> next = lines.NextLine()) {
        std::string_view line = *next;
        // LineReader counts every line, blank ones included, so messages name the line as it
        // stands in the file.
        const std::size_t lineNumber = lines.LineNumber();
        if (lineNumber == 1 && line.starts_with(ByteOrderMark))
            line.remove_prefix(ByteOrderMark.size());
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        // Skipped before `firstLine` is cleared, so a header after blank lines is still
        // recognized.
        if (Trim(line).empty())
            continue;

        const std::vector<std::string_view> fields = SplitFields(line);
        if (firstLine) {
            firstLine = false;
            // A first line that is not a header falls through and is read as data with no leading
            // columns.
            if (const std::optional<std::size_t> header = HeaderLeadingColumns(fields)) {
                leading = *header;
                continue;
            }
        }

        if (fields.size() != leading + SeriesCount) {
            // For example, with a header naming sample and time_s and a row of 7 fields, the
            // message reads "expected 8 fields as the header names, found 7 fields".
            const std::string expected = leading == 0
                ? std::to_string(SeriesCount) + " numbers"
                : std::to_string(leading + SeriesCount) + " fields as the header names";
            throw CsvError(LineLabel(lineNumber) + ": expected " + expected + ", found "
                           + std::to_string(fields.size()) + " fields");
        }
        // Reading stops here, however much follows.
        if (samples.size() == static_cast<std::size_t>(MaxSamples)) {
            throw CsvError(LineLabel(lineNumber) + ": more than " + std::to_string(MaxSamples)
                           + " rows, the most a recording holds");
        }
        TSample sample;
        // Leading-column values are never parsed, so anything may stand there; columns are
        // numbered from 1 across the whole line, so with two leading columns AngleX is column 3.
        for (int p = 1; p <= SeriesCount; ++p)
            SetSeriesValue(sample, p,
                           ParseValue(fields[leading + p - 1], lineNumber, static_cast<int>(leading) + p));
        samples.push_back(sample);
    }
    // A file holding only a header also ends here.
    if (samples.empty())
        throw CsvError("no rows of data");
    return samples;
}

std::vector<TSample> ParseSamplesCsv(std::string_view text)
{
    // The same rules, line length limit included, apply to text in memory.
    TextSource source(text);
    return ParseSamplesCsv(source);
}
