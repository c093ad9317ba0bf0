// Arbitrary bytes as the contents of a ".nck" file, read whole and in pieces
// as a file arrives. The reader must either refuse them with a DataFileError,
// the same whatever the pieces, or hand back a data set that the plot can
// lay out and that the writer writes back to a file reading the same again.

#include "data/ByteSource.h"
#include "data/DataFileError.h"
#include "data/PlotGeometry.h"
#include "data/ReadDataFile.h"
#include "data/WriteDataFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

constexpr TPlotColours Colours = {Colour{},          Colour{255, 0, 0},   Colour{255, 200, 0},
                                  Colour{0, 255, 0}, Colour{0, 255, 255}, Colour{0, 0, 255},
                                  Colour{122, 100, 75}};

// A maximised window, the window at its design size, odd sizes that do not
// divide by the number of bands, and a degenerate one.
struct ClientSize {
    int width;
    int height;
};
constexpr ClientSize Sizes[] = {{1920, 1053}, {455, 431}, {1, 7}, {0, 0}};

void CheckGeometry(const std::vector<TSample>& samples, const TPlotSet& plotSet, ClientSize size)
{
    const PlotGeometry geometry = ComputePlotGeometry(plotSet, samples, Colours, size.width, size.height);
    const int k = SelectedPlotCount(plotSet);
    Require(geometry.Bands.size() == static_cast<std::size_t>(k), "one band per selected series");
    Require(geometry.Band == size.height / k, "band height is the height div the series");
    // Dots are pulled in to a margin around the client area, never beyond.
    const long margin = std::max(size.height, 16);
    int previousPlot = 0;
    for (std::size_t b = 0; b < geometry.Bands.size(); ++b) {
        const PlotBand& band = geometry.Bands[b];
        Require(band.PlotNumber > previousPlot && band.PlotNumber <= SeriesCount, "bands in plot order");
        Require(plotSet.test(band.PlotNumber), "only selected series");
        previousPlot = band.PlotNumber;
        Require(band.SeriesColour == Colours[band.PlotNumber], "the series' colour");
        Require(band.Centre == geometry.Band / 2 + static_cast<int>(b) * geometry.Band, "centre line");
        Require(band.Dots.size() <= samples.size() - 1, "at most one dot per sample after the first");
        int previousSample = 0;
        for (const PlotDot& dot : band.Dots) {
            Require(dot.Sample > previousSample && dot.Sample < static_cast<int>(samples.size()),
                    "dots in sample order, sample 0 not drawn");
            previousSample = dot.Sample;
            Require(dot.X >= 0 && dot.X <= size.width, "x inside the client width");
            Require(dot.Y >= -margin && dot.Y <= size.height + margin, "y near the client area");
            // A finite offset that fits the picture lies where the rule puts it.
            const double offset = (SeriesValue(samples[dot.Sample], band.PlotNumber) - band.Mean) * 125;
            if (std::isfinite(offset) && std::fabs(offset) < size.height / 2.0) {
                const long expected = band.Centre - std::lround(offset);
                Require(std::labs(dot.Y - expected) <= 1, "dot at centre minus the scaled offset");
            }
        }
    }
}

// The reader fed in pieces of `pieceSize` bytes, as a file arrives in chunks:
// the samples, or the message that refuses them.
struct Outcome {
    std::vector<TSample> samples;
    std::string error;
};

Outcome Read(std::string_view text, std::size_t pieceSize)
{
    TextSource source(text, pieceSize);
    try {
        return {ParseDataFile(source), {}};
    } catch (const DataFileError& error) {
        Require(!error.Message().empty(), "a refusal says why");
        return {{}, error.Message()};
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Outcome whole = Read(text, std::string_view::npos);
    // Pieces of 1 to 64 bytes, chosen by the input, split fields anywhere.
    const std::size_t pieceSize = 1 + (size > 0 ? data[size - 1] % 64 : 0);
    const Outcome pieces = Read(text, pieceSize);
    Require(pieces.error == whole.error, "the same refusal whatever the pieces");
    Require(pieces.samples == whole.samples, "the same samples whatever the pieces");
    if (!whole.error.empty())
        return 0;
    const std::vector<TSample>& samples = whole.samples;
    Require(!samples.empty() && samples.size() <= static_cast<std::size_t>(MaxSamples),
            "an accepted file holds 1 to MaxSamples samples");
    for (const TSample& sample : samples)
        for (int p = 1; p <= SeriesCount; ++p)
            Require(std::isfinite(SeriesValue(sample, p)), "an accepted value is finite");

    // All six series, and a selection taken from the input.
    TPlotSet all;
    for (int p = 1; p <= SeriesCount; ++p)
        all.set(p);
    const TPlotSet some((size > 0 ? data[0] : 1) & 0x7e);
    for (const ClientSize& clientSize : Sizes) {
        CheckGeometry(samples, all, clientSize);
        if (some.any())
            CheckGeometry(samples, some, clientSize);
    }

    // Writing what was read and reading it back is stable after one pass.
    const std::string written = DataFileText(samples);
    const std::vector<TSample> reread = ParseDataFile(written);
    Require(reread.size() == samples.size(), "the count survives a rewrite");
    Require(DataFileText(reread) == written, "a written file reads back to the same text");
    return 0;
}
