#pragma once

#include "data/ByteSource.h"

#include <cstddef>
#include <string_view>

// Splits the bytes of a ".nck" file into fields as they arrive, holding no
// field whole, so that a field of any length takes no more memory than a
// chunk. Spaces and line feeds before a field are skipped; a field ends at a
// carriage return, a "," or a line feed, which is consumed, or at the end of
// the input. Tabs stay in the field.
class FieldReader {
public:
    explicit FieldReader(ByteSource& source) : source_(source) {}

    // Skips to the start of the next field, past the rest of the current one
    // if it was not read to its end. False when only spaces and line feeds
    // are left. A terminator with nothing before it starts an empty field.
    bool StartField();

    // The next piece of the field started: never empty while the field goes
    // on, and empty once it has ended.
    std::string_view NextPiece();

    // Whether the field started has been read to its end: after a first
    // piece, that it was the whole field.
    bool FieldEnded() const { return !inField_; }

    // Between fields, the bytes already read that no field has taken, for a
    // caller that reads a whole line at once; empty within a field. Valid
    // until the next call.
    std::string_view Pending() const { return inField_ ? std::string_view() : chunk_; }
    // Drops the first `count` bytes of Pending(), which the caller has taken.
    void Skip(std::size_t count) { chunk_.remove_prefix(count); }

    // Whether the input held any byte at all.
    bool ReadAnything() const { return readAnything_; }

private:
    bool Refill();

    ByteSource& source_;
    std::string_view chunk_;
    bool inField_ = false;
    bool readAnything_ = false;
};
