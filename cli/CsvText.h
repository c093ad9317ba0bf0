#pragma once

#include "core/Sample.h"
#include "data/ByteSource.h"

#include <cstddef>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// "AngleX,AngleY,DistX,DistY,MouseX,MouseY": the columns in TSample order.
std::string CsvHeader();

// The header line "sample,time_s,AngleX,...,MouseY", then one line per sample:
// its index from 0, its time and its six values, each number the shortest
// decimal that reads back to the same double. Without `times` (one per
// sample) the time_s column is left out. Lines end in LF.
std::string SamplesCsv(std::span<const TSample> samples,
                       std::optional<std::span<const double>> times);

// A CSV field, quoted when it holds a separator, a quote or a line break.
std::string CsvField(const std::string& text);

// A file name or a label as a CSV field: escaped as messages escape file
// names, so that no control byte or invalid UTF-8 reaches the reader of the
// table (or the terminal it is printed on), then quoted as CsvField quotes.
std::string CsvTextField(const std::string& text);

// A CSV that cannot become a data set. what() names the line at fault.
class CsvError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A CSV line of six numbers, or eight with the sample and time columns, is
// under 200 characters even with every digit a double can show; a line far
// longer than that is not one, and is refused before it fills the memory.
inline constexpr std::size_t MaxCsvLineLength = 64 * 1024;

// The samples of a CSV text: an optional header line of the six column names
// (any case, optionally in double quotes), then rows of six ","-separated
// numbers in C-locale decimal notation. A header may start with the columns
// "sample" and "time_s" that SamplesCsv writes, or either of them; the rows
// then hold those columns too, which are skipped. Spaces and tabs around a
// number, CR LF line ends, blank lines and a leading UTF-8 byte order mark are
// accepted.
//
// The text is read line by line as it arrives, so memory stays bounded
// whatever the input, and reading stops at the first row too many.
// Throws CsvError for a row without six numbers, a value that is not finite,
// no rows at all, or more than MaxSamples rows, naming the line and quoting
// the field as messages quote it; DataFileError for a line longer than
// MaxCsvLineLength or when the source cannot be read.
std::vector<TSample> ParseSamplesCsv(ByteSource& source);

// The same for a CSV text in memory.
std::vector<TSample> ParseSamplesCsv(std::string_view text);
