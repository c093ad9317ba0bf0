/*
 * Implements SectionSpool over one temporary file descriptor. Append writes text at the file's end
 * and returns its offset and length, and pieces lie end to end in the order they were appended,
 * with size_ tracking the end. CopyOut reads a piece back with pread in bounded chunks, and any
 * I/O failure becomes a DataFileError.
 */
#include "cli/SectionSpool.h"

#include "data/DataFileError.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

[[noreturn]] void Fail(const std::string& what, int errorNumber)
{
    throw DataFileError("Cannot keep the runs' figures aside " + what + ": " + IoErrorText(errorNumber));
}

} // namespace

SectionSpool::SectionSpool()
{
    const char* folder = std::getenv("TMPDIR");
    std::string name = std::string(folder && *folder ? folder : "/tmp") + "/necker-report-XXXXXX";
    descriptor_ = mkostemp(name.data(), O_CLOEXEC);
    if (descriptor_ < 0)
        Fail("in a temporary file", errno);
    // Unnamed from the start, so that nothing is left behind however the
    // program ends.
    unlink(name.c_str());
}

SectionSpool::~SectionSpool()
{
    if (descriptor_ >= 0)
        close(descriptor_);
}

SectionSpool::Piece SectionSpool::Append(std::string_view text)
{
    const Piece piece{size_, text.size()};
    // write may take only part of the text, so the loop continues until every byte is written,
    // retrying when interrupted.
    while (!text.empty()) {
        const ssize_t written = ::write(descriptor_, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            Fail("in a temporary file", errno);
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    size_ += piece.Size;
    return piece;
}

void SectionSpool::CopyOut(const Piece& piece, const std::function<void(std::string_view)>& take) const
{
    // Reads use at most 256 KiB of memory however large the piece is; a zero-size piece reads
    // nothing.
    std::vector<char> buffer(std::min<std::uint64_t>(piece.Size, 256 * 1024));
    std::uint64_t done = 0;
    while (done < piece.Size) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), piece.Size - done));
        // pread leaves the file position that write appends at unchanged, so reads may come
        // between Appends.
        const ssize_t got = pread(descriptor_, buffer.data(), want, static_cast<off_t>(piece.Offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        // A read of 0 bytes means the file ended before the piece did, and it is reported as EIO.
        if (got <= 0)
            Fail("to read back", got < 0 ? errno : EIO);
        take(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
        done += static_cast<std::uint64_t>(got);
    }
}
