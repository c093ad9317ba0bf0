#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

// Pieces of a page kept aside in an unnamed temporary file as they are
// made, to be written out later in another order: the report draws each run
// as its file is read, but shows the runs in their participants' order after
// the study at a glance, which needs every run first. Memory holds none of
// the pieces meanwhile.
class SectionSpool {
public:
    struct Piece {
        std::uint64_t Offset = 0;
        std::uint64_t Size = 0;
    };

    // In $TMPDIR, else /tmp. Throws DataFileError when no file can be made.
    SectionSpool();
    ~SectionSpool();
    SectionSpool(const SectionSpool&) = delete;
    SectionSpool& operator=(const SectionSpool&) = delete;

    // Throws DataFileError when the text cannot be kept (a full disk).
    Piece Append(std::string_view text);

    // Hands the piece's text to `take` a part at a time. Throws
    // DataFileError when it cannot be read back.
    void CopyOut(const Piece& piece, const std::function<void(std::string_view)>& take) const;

private:
    int descriptor_ = -1;
    std::uint64_t size_ = 0;
};
