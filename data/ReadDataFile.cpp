#include "data/ReadDataFile.h"

#include "data/DataFileError.h"
#include "data/FieldReader.h"
#include "data/FileSource.h"
#include "data/MessageText.h"
#include "data/ParseNumber.h"
#include "data/SampleLines.h"
#include "data/WriterLine.h"

#include <new>
#include <string>

namespace {

// The count field started on `reader`, fed piece by piece; a field already
// refused is not read further.
IntegerField ReadIntegerField(FieldReader& reader)
{
    IntegerField field;
    for (std::string_view piece = reader.NextPiece(); !piece.empty(); piece = reader.NextPiece()) {
        field.Append(piece);
        if (field.Refused())
            break;
    }
    return field;
}

// The real number started on `reader`. Nearly every field arrives in one
// piece and is read whole; one split between chunks goes piece by piece.
double ReadRealField(FieldReader& reader)
{
    const std::string_view first = reader.NextPiece();
    if (reader.FieldEnded())
        return ParseReal(first);
    RealField field;
    field.Append(first);
    for (std::string_view piece = reader.NextPiece(); !piece.empty() && !field.Refused();
         piece = reader.NextPiece())
        field.Append(piece);
    return field.Value();
}

// A line TakeWriterLine took, without the blanks before it and its carriage
// return.
std::string_view LineTaken(std::string_view taken)
{
    const std::size_t start = taken.find_first_not_of(" \n");
    return taken.substr(start, taken.size() - 1 - start);
}

std::vector<TSample> ParseSamples(ByteSource& source, SampleLines* lines)
{
    FieldReader reader(source);
    if (!reader.StartField()) {
        // Only an empty file reads beyond its end; blanks are an empty count.
        if (reader.ReadAnything())
            ParseInteger("");
        throw DataFileError("Read beyond end of file");
    }
    const int32_t count = ReadIntegerField(reader).Value();
    if (count < 1 || count > MaxSamples) {
        throw DataFileError("The file's sample count " + std::to_string(count)
                            + " is outside 1 to " + std::to_string(MaxSamples));
    }

    // Reserved, not sized: each sample is written once, as it is read, rather
    // than first cleared.
    const auto expected = static_cast<std::size_t>(count);
    std::vector<TSample> samples;
    samples.reserve(expected);
    if (lines)
        lines->Reserve(expected);
    for (std::size_t i = 0; i < expected; ++i) {
        TSample& sample = samples.emplace_back();
        // Nearly every line is the writer's own, read whole at once; any
        // other goes field by field.
        if (const std::size_t taken = TakeWriterLine(reader.Pending(), sample)) {
            if (lines)
                lines->Keep(i, LineTaken(reader.Pending().substr(0, taken)));
            reader.Skip(taken);
            continue;
        }
        for (int plot = 1; plot <= SeriesCount; ++plot) {
            if (!reader.StartField()) {
                throw DataFileError("The file ends after " + std::to_string(i) + " complete sample"
                                    + (i == 1 ? "" : "s") + ", but its count says "
                                    + std::to_string(count));
            }
            SetSeriesValue(sample, plot, ReadRealField(reader));
        }
    }
    return samples;
}

} // namespace

std::vector<TSample> ParseDataFile(ByteSource& source, SampleLines* lines)
{
    try {
        return ParseSamples(source, lines);
    } catch (const std::bad_alloc&) {
        throw DataFileError("There is not enough memory to read the file");
    }
}

std::vector<TSample> ParseDataFile(std::string_view text)
{
    TextSource source(text);
    return ParseDataFile(source);
}

std::vector<TSample> ReadDataFile(const std::string& path)
{
    PosixFileSystem fileSystem;
    return ReadDataFile(path, fileSystem);
}

std::vector<TSample> ReadDataFile(const std::string& path, FileSystem& fileSystem, SampleLines* lines)
{
    try {
        FileSource source(path, fileSystem);
        return ParseDataFile(source, lines);
    } catch (const std::bad_alloc&) {
        throw DataFileError("There is not enough memory to read " + QuotedForMessage(path));
    }
}
