#pragma once

#include "core/Sample.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Splits the text of a ".nck" file into fields. Spaces and line feeds before a
// field are skipped; a field ends at a carriage return, a "," or a line feed,
// which is consumed, or at the end of the text. Tabs stay in the field.
class FieldReader {
public:
    explicit FieldReader(std::string_view text) : text_(text) {}

    // The next field, or nothing when only spaces and line feeds are left.
    // A terminator with nothing before it is an empty field, not the end.
    std::optional<std::string_view> ReadField();

private:
    std::string_view text_;
    std::size_t position_ = 0;
};

// The samples of a complete ".nck" file text, all or nothing.
// Throws DataFileError with the message for the error box when the text is not
// a complete data file: empty ("Read beyond end of file"), a count that is not
// an integer or is outside 1 to MaxSamples, a malformed or too large number,
// or fewer fields than the count says. Anything after the last sample is
// ignored, so notes appended to a file by hand do not make it unreadable.
std::vector<TSample> ParseDataFile(std::string_view text);

// The samples of the ".nck" file at `path`, read whole and then parsed as above.
// Throws DataFileError with the same message the window shows for that file.
std::vector<TSample> ReadDataFile(const std::string& path);
