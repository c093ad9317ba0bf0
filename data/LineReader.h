#pragma once

#include "data/ByteSource.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The lines of a text that arrives in chunks, each at most `maxLength` bytes
// long, so that text of any size is read line by line in bounded memory. A
// line ends at a line feed, which is not part of it; a carriage return before
// it is. The last line needs no line feed, and a text that ends in one has no
// empty line after it.
class LineReader {
public:
    LineReader(ByteSource& source, std::size_t maxLength) : source_(source), maxLength_(maxLength) {}

    // The next line, valid until the next call, or nothing at the end.
    // Throws DataFileError "Line N is longer than M characters".
    std::optional<std::string_view> NextLine();

    // The number of the line last returned, from 1.
    std::size_t LineNumber() const { return lineNumber_; }

private:
    void Keep(std::string_view piece);

    ByteSource& source_;
    std::size_t maxLength_;
    std::string_view chunk_;
    std::string line_; // a line that spans chunks
    std::size_t lineNumber_ = 0;
    bool ended_ = false;
};
