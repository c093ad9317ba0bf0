/*
 * Returns the lines of a ByteSource as views. A line that lies inside one chunk is a view into
 * that chunk. A line spanning chunks is gathered in line_ through Keep, which enforces the length
 * limit. lineNumber_ counts the lines returned, and ended_ is set once the source gives an empty
 * chunk.
 */
#include "data/LineReader.h"

#include "data/DataFileError.h"

void LineReader::Keep(std::string_view piece)
{
    // The check comes before appending, so line_ never exceeds maxLength_. The line is not counted
    // yet, hence lineNumber_ + 1.
    if (line_.size() + piece.size() > maxLength_) {
        throw DataFileError("Line " + std::to_string(lineNumber_ + 1) + " is longer than "
                            + std::to_string(maxLength_) + " characters");
    }
    line_ += piece;
}

std::optional<std::string_view> LineReader::NextLine()
{
    // Clearing invalidates any view of line_ returned by the previous call.
    line_.clear();
    bool spansChunks = false;
    while (!ended_) {
        if (chunk_.empty()) {
            chunk_ = source_.Next();
            if (chunk_.empty()) {
                ended_ = true;
                break;
            }
        }
        const std::size_t end = chunk_.find('\n');
        if (end == std::string_view::npos) {
            Keep(chunk_);
            chunk_ = {};
            spansChunks = true;
            continue;
        }
        const std::string_view piece = chunk_.substr(0, end);
        chunk_.remove_prefix(end + 1);
        // A piece inside one chunk that is too long goes through Keep, so that it throws.
        if (!spansChunks && piece.size() <= maxLength_) {
            ++lineNumber_;
            return piece; // within one chunk: no copy
        }
        Keep(piece);
        ++lineNumber_;
        return std::string_view(line_);
    }
    // A text ending in a line feed leaves nothing gathered here, so no empty last line is
    // returned.
    if (!spansChunks)
        return std::nullopt;
    ++lineNumber_;
    return std::string_view(line_);
}
