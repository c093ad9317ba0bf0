/*
 * Reads a data file in one go: ReadWholeFile loads the bytes, FieldReader cuts the text into
 * fields, and ParseInteger and ParseReal turn each field into a number, throwing DataFileError on
 * anything malformed. ParseDataFile expects the sample count first, then SeriesCount reals per
 * sample. ReadDataFile chains the two steps. FieldReader's fields are views into the loaded
 * string, so that string must outlive them.
 */
#pragma once

// The reader as it was before it streamed: the whole file read into a string,
// then split into fields and converted with std::from_chars. Kept only as the
// yardstick the streaming reader is measured against.

#include "data/DataFileError.h"
#include "core/Sample.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace whole_file {

inline std::string ReadWholeFile(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw DataFileError("Cannot open " + path);
    std::string contents;
    struct stat status {};
    // Only a regular file's size is reserved; pipes and devices are still read until read returns
    // 0, and a read error ends the loop like end of file without throwing.
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
        contents.reserve(static_cast<std::size_t>(status.st_size));
    char block[64 * 1024];
    for (ssize_t got; (got = read(fd, block, sizeof block)) > 0;)
        contents.append(block, static_cast<std::size_t>(got));
    close(fd);
    return contents;
}

class FieldReader {
public:
    // The text is not copied; it must outlive the reader and every field it returns.
    explicit FieldReader(std::string_view text) : text_(text) {}

    // Skips spaces and newlines, then takes characters up to a CR, comma or LF and consumes that
    // one separator. "1,,2" gives "1", "" and "2"; "\r\n" ends a field at the CR and the LF is
    // skipped next call; trailing spaces before a comma stay in the field. Returns nullopt only
    // when nothing but spaces and newlines remains.
    std::optional<std::string_view> ReadField()
    {
        while (position_ < text_.size() && (text_[position_] == ' ' || text_[position_] == '\n'))
            ++position_;
        if (position_ == text_.size())
            return std::nullopt;
        const std::size_t start = position_;
        while (position_ < text_.size()) {
            const char c = text_[position_];
            if (c == '\r' || c == ',' || c == '\n')
                break;
            ++position_;
        }
        const std::string_view field = text_.substr(start, position_ - start);
        if (position_ < text_.size())
            ++position_;
        return field;
    }

private:
    std::string_view text_;
    std::size_t position_ = 0;
};

inline bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

inline double ParseReal(std::string_view field)
{
    // An empty field reads as 0.0 rather than an error.
    if (field.empty())
        return 0.0;

    std::size_t at = 0;
    while (at < field.size() && field[at] == ' ')
        ++at;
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
    // A lone sign or lone point has no digits and is rejected.
    if (digitCount == 0)
        throw DataFileError("not a real");
    // Power of ten of the first non-zero digit, before the exponent applies.
    const long leadingPower = integerDigits - 1 - firstNonZero;

    long exponent = 0;
    if (at < field.size() && (field[at] == 'E' || field[at] == 'e')) {
        ++at;
        bool negativeExponent = false;
        if (at < field.size() && (field[at] == '+' || field[at] == '-'))
            negativeExponent = field[at++] == '-';
        const std::size_t exponentStart = at;
        // Growth stops once the exponent reaches the limit, so a very long exponent cannot
        // overflow long; it only needs to be big enough to push from_chars out of range.
        constexpr long exponentLimit = 1'000'000;
        for (; at < field.size() && IsDigit(field[at]); ++at) {
            if (exponent < exponentLimit)
                exponent = exponent * 10 + (field[at] - '0');
        }
        if (at == exponentStart)
            throw DataFileError("not a real");
        if (negativeExponent)
            exponent = -exponent;
    }
    // Anything left, including trailing spaces, makes the field invalid.
    if (at != field.size())
        throw DataFileError("not a real");

    double magnitude = 0.0;
    const char* begin = field.data() + numberStart;
    const char* end = field.data() + field.size();
    // Conversion starts after the sign, which is applied at the end, because std::from_chars
    // rejects a leading '+'.
    const auto [ptr, error] = std::from_chars(begin, end, magnitude, std::chars_format::general);
    if (error == std::errc::result_out_of_range) {
        // "1e400" has 0 + 400 > 0 and overflows; "1e-400" falls below zero and becomes 0. An
        // all-zero mantissa never counts as overflow.
        if (firstNonZero >= 0 && leadingPower + exponent > 0)
            throw DataFileError("Floating point overflow");
        magnitude = 0.0; // too small for a double: stored as 0 without a message
    } else if (error != std::errc() || ptr != end) {
        throw DataFileError("not a real"); // the syntax above is stricter; kept as a guard
    }
    return negative ? -magnitude : magnitude;
}

inline int32_t ParseInteger(std::string_view field)
{
    std::size_t at = 0;
    // Leading spaces are allowed but trailing ones are not; an empty or sign-only field throws.
    while (at < field.size() && field[at] == ' ')
        ++at;
    bool negative = false;
    if (at < field.size() && (field[at] == '+' || field[at] == '-'))
        negative = field[at++] == '-';
    if (at == field.size())
        throw DataFileError("not an integer");

    int64_t value = 0;
    // The limit is one past INT32_MAX so "-2147483648" survives the loop. Checking after every
    // digit keeps the int64 from overflowing however long the field is. "2147483648" is then
    // rejected by the positive check.
    constexpr int64_t limit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    for (; at < field.size(); ++at) {
        if (!IsDigit(field[at]))
            throw DataFileError("not an integer");
        value = value * 10 + (field[at] - '0');
        if (value > limit)
            throw DataFileError("not an integer");
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int32_t>::max())
        throw DataFileError("not an integer");
    return static_cast<int32_t>(value);
}

inline std::vector<TSample> ParseDataFile(std::string_view text)
{
    FieldReader reader(text);
    const std::optional<std::string_view> countField = reader.ReadField();
    if (!countField)
        throw DataFileError("Read beyond end of file");
    const int32_t count = ParseInteger(*countField);
    // The count is checked before allocating, so a huge count cannot allocate huge storage.
    if (count < 1 || count > MaxSamples)
        throw DataFileError("count out of range");
    std::vector<TSample> samples(static_cast<std::size_t>(count));
    // Fields are taken strictly in sequence whatever the line layout, so each sample's values may
    // be spread across lines. Fields after the last sample are ignored.
    for (std::size_t i = 0; i < samples.size(); ++i) {
        for (int plot = 1; plot <= SeriesCount; ++plot) {
            const std::optional<std::string_view> field = reader.ReadField();
            if (!field)
                throw DataFileError("The file ends early");
            SetSeriesValue(samples[i], plot, ParseReal(*field));
        }
    }
    return samples;
}

inline std::vector<TSample> ReadDataFile(const std::string& path)
{
    // The temporary string lives until the full expression ends, so the views ParseDataFile reads
    // stay valid for the whole call.
    return ParseDataFile(ReadWholeFile(path));
}

} // namespace whole_file
