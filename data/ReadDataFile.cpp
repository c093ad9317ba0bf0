#include "data/ReadDataFile.h"

#include "data/DataFileError.h"
#include "data/FieldReader.h"
#include "data/FileSource.h"
#include "data/MessageText.h"
#include "data/ParseNumber.h"

#include <new>
#include <string>

namespace {

// The field started on `reader`, fed to a number field piece by piece; a
// field already refused is not read further.
template <class Field>
Field ReadNumberField(FieldReader& reader)
{
    Field field;
    for (std::string_view piece = reader.NextPiece(); !piece.empty(); piece = reader.NextPiece()) {
        field.Append(piece);
        if (field.Refused())
            break;
    }
    return field;
}

std::vector<TSample> ParseSamples(ByteSource& source)
{
    FieldReader reader(source);
    if (!reader.StartField()) {
        // Only an empty file reads beyond its end; blanks are an empty count.
        if (reader.ReadAnything())
            ParseInteger("");
        throw DataFileError("Read beyond end of file");
    }
    const int32_t count = ReadNumberField<IntegerField>(reader).Value();
    if (count < 1 || count > MaxSamples) {
        throw DataFileError("The file's sample count " + std::to_string(count)
                            + " is outside 1 to " + std::to_string(MaxSamples));
    }

    std::vector<TSample> samples(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        for (int plot = 1; plot <= SeriesCount; ++plot) {
            if (!reader.StartField()) {
                throw DataFileError("The file ends after " + std::to_string(i) + " complete sample"
                                    + (i == 1 ? "" : "s") + ", but its count says "
                                    + std::to_string(count));
            }
            SetSeriesValue(samples[i], plot, ReadNumberField<RealField>(reader).Value());
        }
    }
    return samples;
}

} // namespace

std::vector<TSample> ParseDataFile(ByteSource& source)
{
    try {
        return ParseSamples(source);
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
    try {
        FileSource source(path);
        return ParseDataFile(source);
    } catch (const std::bad_alloc&) {
        throw DataFileError("There is not enough memory to read " + QuotedForMessage(path));
    }
}
