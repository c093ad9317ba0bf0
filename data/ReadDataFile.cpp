#include "data/ReadDataFile.h"

#include "data/DataFileError.h"
#include "data/ParseNumber.h"
#include "data/ReadWholeFile.h"

#include <string>

namespace {

constexpr char CarriageReturn = '\r';
constexpr char LineFeed = '\n';
constexpr char Separator = ',';

} // namespace

std::optional<std::string_view> FieldReader::ReadField()
{
    while (position_ < text_.size() && (text_[position_] == ' ' || text_[position_] == LineFeed))
        ++position_;
    if (position_ == text_.size())
        return std::nullopt;

    const std::size_t start = position_;
    while (position_ < text_.size()) {
        const char c = text_[position_];
        if (c == CarriageReturn || c == Separator || c == LineFeed)
            break;
        ++position_;
    }
    const std::string_view field = text_.substr(start, position_ - start);
    if (position_ < text_.size())
        ++position_; // the terminator belongs to no field
    return field;
}

std::vector<TSample> ParseDataFile(std::string_view text)
{
    FieldReader reader(text);
    const std::optional<std::string_view> countField = reader.ReadField();
    if (!countField)
        throw DataFileError("Read beyond end of file");
    const int32_t count = ParseInteger(*countField);
    if (count < 1 || count > MaxSamples) {
        throw DataFileError("The file's sample count " + std::to_string(count)
                            + " is outside 1 to " + std::to_string(MaxSamples));
    }

    std::vector<TSample> samples(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        for (int plot = 1; plot <= SeriesCount; ++plot) {
            const std::optional<std::string_view> field = reader.ReadField();
            if (!field) {
                throw DataFileError("The file ends after " + std::to_string(i) + " complete sample"
                                    + (i == 1 ? "" : "s") + ", but its count says "
                                    + std::to_string(count));
            }
            SetSeriesValue(samples[i], plot, ParseReal(*field));
        }
    }
    return samples;
}

std::vector<TSample> ReadDataFile(const std::string& path)
{
    return ParseDataFile(ReadWholeFile(path));
}
