/*
 * Reads a whole file through FileSource into one string, refusing it by the size FileSource
 * reports before any byte is read when that exceeds `limit`. Running out of memory while opening
 * or appending becomes a DataFileError naming the file. The one-argument-short overload opens the
 * file through a PosixFileSystem.
 */
#include "data/ReadWholeFile.h"

#include "data/DataFileError.h"
#include "data/FileSource.h"
#include "data/FileSystem.h"
#include "data/MessageText.h"

#include <new>

namespace {

// Whole megabytes when the limit is an exact multiple, else bytes: 8 * 1024 * 1024 gives "8 MB",
// 1000 gives "1000 bytes".
std::string Megabytes(std::size_t bytes)
{
    constexpr std::size_t megabyte = 1024 * 1024;
    return bytes % megabyte == 0 ? std::to_string(bytes / megabyte) + " MB"
                                 : std::to_string(bytes) + " bytes";
}

} // namespace

std::string ReadWholeFile(const std::string& path, std::size_t limit)
{
    PosixFileSystem fileSystem;
    return ReadWholeFile(path, limit, fileSystem);
}

std::string ReadWholeFile(const std::string& path, std::size_t limit, FileSystem& fileSystem)
{
    try {
        FileSource source(path, fileSystem);
        // Checked before reading, so an oversized file never fills the memory.
        if (source.Size() > limit)
            throw FileReadError(FileReadError::Cause::TooLarge,
                                QuotedForMessage(path) + " is larger than " + Megabytes(limit));
        std::string contents;
        // One reservation from the reported size; the loop appends chunks until Next gives an
        // empty one.
        contents.reserve(static_cast<std::size_t>(source.Size()));
        for (std::string_view chunk = source.Next(); !chunk.empty(); chunk = source.Next())
            contents += chunk;
        return contents;
    } catch (const std::bad_alloc&) {
        throw DataFileError("There is not enough memory to read " + QuotedForMessage(path));
    }
}
