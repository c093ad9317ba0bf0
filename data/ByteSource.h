#pragma once

#include <cstddef>
#include <string_view>

// Bytes that arrive in pieces: a file read a chunk at a time, or text already
// in memory. Readers built on it hold a piece at a time, never the whole input.
class ByteSource {
public:
    virtual ~ByteSource() = default;

    // The next bytes: never empty until the input has ended, and valid until
    // the next call.
    virtual std::string_view Next() = 0;
};

// Text in memory, handed out whole or in pieces of `pieceSize` bytes.
class TextSource : public ByteSource {
public:
    explicit TextSource(std::string_view text, std::size_t pieceSize = std::string_view::npos)
        : text_(text), pieceSize_(pieceSize == 0 ? 1 : pieceSize)
    {
    }

    std::string_view Next() override
    {
        const std::string_view piece = text_.substr(0, pieceSize_);
        text_.remove_prefix(piece.size());
        return piece;
    }

private:
    std::string_view text_;
    std::size_t pieceSize_;
};
