// Arbitrary bytes as the CSV file that `necker-data import` reads, whole and
// in pieces as a file arrives. The parser must either refuse them with a
// CsvError or DataFileError, the same whatever the pieces, or hand back
// samples that a recording can hold: the CSV written from them reads back to
// the same samples, and the ".nck" file written from them reads back too.

#include "cli/CsvText.h"
#include "data/ByteSource.h"
#include "data/DataFileError.h"
#include "data/ReadDataFile.h"
#include "data/WriteDataFile.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

void Require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

// What the parser made of the text: the samples, or the message refusing them.
struct Outcome {
    std::vector<TSample> samples;
    std::string error;
};

// A message names what it quotes on one line: nothing in it may break the line.
void RequireOneLine(const std::string& message)
{
    Require(!message.empty(), "a refusal says why");
    for (const char c : message)
        Require(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f, "a message holds no control byte");
}

Outcome Read(std::string_view text, std::size_t pieceSize)
{
    TextSource source(text, pieceSize);
    try {
        return {ParseSamplesCsv(source), {}};
    } catch (const CsvError& error) {
        RequireOneLine(error.what());
        return {{}, error.what()};
    } catch (const DataFileError& error) {
        RequireOneLine(error.Message());
        return {{}, error.Message()};
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Outcome whole = Read(text, std::string_view::npos);
    // Pieces of 1 to 64 bytes, chosen by the input, split lines anywhere.
    const std::size_t pieceSize = 1 + (size > 0 ? data[size - 1] % 64 : 0);
    const Outcome pieces = Read(text, pieceSize);
    Require(pieces.error == whole.error, "the same refusal whatever the pieces");
    Require(pieces.samples == whole.samples, "the same samples whatever the pieces");
    if (!whole.error.empty())
        return 0;

    const std::vector<TSample>& samples = whole.samples;
    Require(!samples.empty() && samples.size() <= static_cast<std::size_t>(MaxSamples),
            "an import holds 1 to MaxSamples samples");
    for (const TSample& sample : samples)
        for (int p = 1; p <= SeriesCount; ++p)
            Require(std::isfinite(SeriesValue(sample, p)), "an imported value is finite");

    // What `csv` writes `import` reads back exactly, with or without times.
    Require(ParseSamplesCsv(SamplesCsv(samples, std::nullopt)) == samples, "the CSV round trip");
    const std::vector<double> times(samples.size(), 0.5);
    Require(ParseSamplesCsv(SamplesCsv(samples, times)) == samples, "the CSV round trip with times");

    // The recording `import` writes is one the window can read.
    try {
        Require(ParseDataFile(DataFileText(samples)).size() == samples.size(),
                "the recording holds every row");
    } catch (const DataFileError&) {
        Require(false, "the recording written reads back");
    }
    return 0;
}
