/*
 * Tests how ComputePlotGeometry lays out a plot set over an area of pixels. The area is split into
 * bands of height divided by the number of selected plots, each centred in its band and ordered by
 * plot number. A dot's column is width times sample over run length, and its row is the centre
 * minus 125 pixels per unit of difference from the series' mean, both rounded half to even. Sample
 * 0 counts toward the mean but is never drawn, and huge, NaN or infinite values are tested.
 * ComputePlotLine is then checked to place another series over a band using that band's mean.
 */
#include "data/PlotGeometry.h"
#include "support/CaseNames.h"

#include "support/SampleSeries.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <map>
#include <ostream>
#include <set>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Indexed by plot number, as colours[band.PlotNumber].
const TPlotColours& colours = ExpectedPlotColours;

std::vector<int> Centres(const PlotGeometry& geometry)
{
    std::vector<int> out;
    for (const PlotBand& band : geometry.Bands)
        out.push_back(band.Centre);
    return out;
}

std::vector<int> PlotNumbers(const PlotGeometry& geometry)
{
    std::vector<int> out;
    for (const PlotBand& band : geometry.Bands)
        out.push_back(band.PlotNumber);
    return out;
}

// --- bands ---------------------------------------------------------------

struct BandCase {
    // The full height of the area; the width is always 640.
    int height;
    std::vector<int> ticked; // in the order the boxes were ticked
    // The expected band height, followed by the expected plot number and centre of each band, in
    // plot-number order.
    int band;
    std::vector<int> plotNumbers;
    std::vector<int> centres;
};

void PrintTo(const BandCase& c, std::ostream* out)
{
    *out << "height " << c.height << ", " << c.ticked.size() << " series";
}

class BandLayout : public ::testing::TestWithParam<BandCase> {};

TEST_P(BandLayout, BandsAreHeightDivCountCentredInPlotNumberOrder)
{
    const BandCase& c = GetParam();
    TPlotSet set;
    // Ticked in the case's order, which the expected plot numbers ignore.
    for (int p : c.ticked)
        set.set(p);
    // Constant values, so only the band layout is under test.
    const auto samples = ConstantSamples(10, 0.0);

    const PlotGeometry geometry = ComputePlotGeometry(set, samples, colours, 640, c.height);

    EXPECT_EQ(geometry.Band, c.band);
    EXPECT_THAT(PlotNumbers(geometry), ElementsAreArray(c.plotNumbers));
    EXPECT_THAT(Centres(geometry), ElementsAreArray(c.centres));
}

// Remainders are dropped: 601 over three gives 200. A centre is half a band plus whole bands above
// it, so 5 over two gives a band of 2 and centres 1 and 3. A height of 7 over six gives a band of
// 1 and centres 0 to 5. A height of 0 gives a band of 0 and every centre at 0.
INSTANTIATE_TEST_SUITE_P(
    Heights, BandLayout,
    ::testing::Values(BandCase{600, {5, 1, 3}, 200, {1, 3, 5}, {100, 300, 500}},
                      BandCase{600, {6, 2, 4}, 200, {2, 4, 6}, {100, 300, 500}},
                      BandCase{601, {3, 2, 1}, 200, {1, 2, 3}, {100, 300, 500}},
                      BandCase{1080, {6, 5, 4, 3, 2, 1}, 180, {1, 2, 3, 4, 5, 6},
                               {90, 270, 450, 630, 810, 990}},
                      BandCase{600, {4}, 600, {4}, {300}},
                      BandCase{5, {5, 2}, 2, {2, 5}, {1, 3}},
                      BandCase{7, {1, 2, 3, 4, 5, 6}, 1, {1, 2, 3, 4, 5, 6}, {0, 1, 2, 3, 4, 5}},
                      BandCase{0, {1, 6}, 0, {1, 6}, {0, 0}}),
    [](const ::testing::TestParamInfo<BandCase>& info) {
        // Height and tick order together make each case's name distinct.
        std::string name = "Height" + NumberName(info.param.height) + "Ticked";
        for (const int plot : info.param.ticked)
            name += NumberName(plot);
        return name;
    });

TEST(PlotGeometry, EachBandTakesItsPlotNumbersColour)
{
    const auto samples = ConstantSamples(4, 0.5);

    const PlotGeometry geometry =
        ComputePlotGeometry(Plots({1, 2, 3, 4, 5, 6}), samples, colours, 100, 600);

    ASSERT_EQ(geometry.Bands.size(), 6u);
    for (const PlotBand& band : geometry.Bands)
        EXPECT_EQ(band.SeriesColour, colours[band.PlotNumber]) << "plot " << band.PlotNumber;
}

TEST(PlotGeometry, NoSeriesSelectedGivesNoBands)
{
    // Bit 0 is not a plot number: SelectedPlotCount ignores it, and no band is made for it.
    TPlotSet onlyUnusedBit;
    onlyUnusedBit.set(0);
    const auto samples = ConstantSamples(4, 0.5);

    const PlotGeometry geometry = ComputePlotGeometry(onlyUnusedBit, samples, colours, 100, 600);

    EXPECT_EQ(SelectedPlotCount(onlyUnusedBit), 0);
    EXPECT_THAT(geometry.Bands, IsEmpty());
}

// --- columns -------------------------------------------------------------

TEST(PlotGeometry, WithRunLength2700On900PixelsSampleELandsOnRoundEThirds)
{
    // The column is 900 times the sample over 2700, a third of the sample rounded half to even.
    // Sample 1 lands on column 0. Samples 3c-1, 3c and 3c+1 land on column c. The last sample,
    // 2699, rounds up to column 900. That makes 901 columns in all.
    std::vector<double> values(2700, 0.0);
    const auto samples = SamplesWithSeries(1, values);

    const PlotGeometry geometry = ComputePlotGeometry(Plots({1}), samples, colours, 900, 600);

    ASSERT_EQ(geometry.Bands.size(), 1u);
    std::map<int, std::set<int>> samplesOnColumn;
    for (const PlotDot& dot : geometry.Bands[0].Dots)
        samplesOnColumn[dot.X].insert(dot.Sample);
    ASSERT_EQ(samplesOnColumn.size(), 901u);
    EXPECT_THAT(samplesOnColumn[0], ElementsAre(1));
    for (int c = 1; c <= 899; ++c)
        EXPECT_THAT(samplesOnColumn[c], ElementsAre(3 * c - 1, 3 * c, 3 * c + 1)) << "column " << c;
    EXPECT_THAT(samplesOnColumn[900], ElementsAre(2699));
}

struct ColumnCase {
    int width;
    int runLength;
    int sample;
    int x;
};

void PrintTo(const ColumnCase& c, std::ostream* out)
{
    *out << "width " << c.width << ", RunLength " << c.runLength << ", sample " << c.sample;
}

class DotColumn : public ::testing::TestWithParam<ColumnCase> {};

// The dot of sample s is at index s - 1, because sample 0 has no dot. at() fails the test rather
// than reading past the end.
TEST_P(DotColumn, IsWidthTimesSampleOverRunLengthRoundedHalfToEven)
{
    const ColumnCase& c = GetParam();
    const auto samples = ConstantSamples(c.runLength, 0.0);

    const PlotGeometry geometry = ComputePlotGeometry(Plots({1}), samples, colours, c.width, 100);

    const auto& dots = geometry.Bands.at(0).Dots;
    ASSERT_EQ(dots.at(c.sample - 1).Sample, c.sample);
    EXPECT_EQ(dots.at(c.sample - 1).X, c.x);
}

// 2 times 1 over 4 is 0.5, which rounds to the even 0, and 1.5 rounds to 2. 1920 times 3599 over
// 3600 is about 1919.47, which gives 1919. 1 times 2 over 3 is about 0.67, which gives 1.
INSTANTIATE_TEST_SUITE_P(Columns, DotColumn,
                         ::testing::Values(ColumnCase{2, 4, 1, 0},    // 0.5
                                           ColumnCase{2, 4, 3, 2},    // 1.5
                                           ColumnCase{10, 4, 1, 2},   // 2.5
                                           ColumnCase{10, 4, 3, 8},   // 7.5
                                           ColumnCase{900, 2700, 2, 1},
                                           ColumnCase{1920, 3600, 3599, 1919}, // just inside
                                           ColumnCase{1, 3, 2, 1}),           // on the edge
                         [](const ::testing::TestParamInfo<ColumnCase>& info) {
                             return "Width" + NumberName(info.param.width) + "Of" + NumberName(info.param.runLength)
                                    + "Sample" + NumberName(info.param.sample);
                         });

// --- offsets -------------------------------------------------------------

TEST(PlotGeometry, SampleZeroCountsTowardTheMeanButIsNotDrawn)
{
    // The mean of 4, 0, 0 and 0 is 1. A 400-pixel area with one band has its centre at 200, and
    // each later 0 lies 1 below the mean, so 125 pixels below.
    const auto samples = SamplesWithSeries(2, {4.0, 0.0, 0.0, 0.0});

    const PlotGeometry geometry = ComputePlotGeometry(Plots({2}), samples, colours, 400, 400);

    const PlotBand& band = geometry.Bands.at(0);
    EXPECT_EQ(band.Mean, 1.0);
    ASSERT_EQ(band.Dots.size(), 3u);
    for (const PlotDot& dot : band.Dots) {
        EXPECT_NE(dot.Sample, 0);
        EXPECT_EQ(dot.Y, 200 + 125) << "sample " << dot.Sample; // 1 below the mean
    }
}

TEST(PlotGeometry, ConstantSeriesPutsEveryDotOnItsCentreLine)
{
    const auto samples = ConstantSamples(50, 0.7);

    const PlotGeometry geometry =
        ComputePlotGeometry(Plots({1, 2, 3, 4, 5, 6}), samples, colours, 300, 600);

    for (const PlotBand& band : geometry.Bands) {
        // 49 dots from 50 samples: sample 0 is dropped.
        ASSERT_EQ(band.Dots.size(), 49u);
        for (const PlotDot& dot : band.Dots)
            EXPECT_EQ(dot.Y, band.Centre) << "plot " << band.PlotNumber << " sample " << dot.Sample;
    }
}

struct OffsetCase {
    double value; // of sample 1; sample 0 holds its negative, so the mean is 0
    int y;        // centre line at 1000 on a 2000-pixel area
};

void PrintTo(const OffsetCase& c, std::ostream* out)
{
    *out << "value " << c.value;
}

class DotOffset : public ::testing::TestWithParam<OffsetCase> {};

TEST_P(DotOffset, Is125PixelsPerUnitRoundedHalfToEvenAtExtendedPrecision)
{
    const OffsetCase& c = GetParam();
    const auto samples = SamplesWithSeries(3, {-c.value, c.value});

    const PlotGeometry geometry = ComputePlotGeometry(Plots({3}), samples, colours, 100, 2000);

    const PlotBand& band = geometry.Bands.at(0);
    // One band on 2000 pixels centres at 1000. Only sample 1 gives a dot.
    ASSERT_EQ(band.Centre, 1000);
    ASSERT_EQ(band.Dots.size(), 1u);
    EXPECT_EQ(band.Dots[0].Y, c.y);
}

// 8 units is 1000 pixels, which puts the dot on the area's top row. 12 units is 1500 pixels, which
// puts it at -500.
INSTANTIATE_TEST_SUITE_P(
    Offsets, DotOffset,
    ::testing::Values(OffsetCase{0.5, 1000 - 62},   // 62.5 goes to the even 62
                      OffsetCase{1.5, 1000 - 188},  // 187.5 goes to the even 188
                      OffsetCase{-0.5, 1000 + 62},
                      // As doubles these products round to exactly x.5; formed at
                      // extended precision they keep the binary value's excess.
                      OffsetCase{0.1, 1000 - 13},   // 12.5000000000000007
                      OffsetCase{0.02, 1000 - 3},   // 2.50000000000000005
                      OffsetCase{0.3, 1000 - 37},   // 37.4999999999999986
                      // Not clipped to the band: far deviations run on, even off the area.
                      OffsetCase{8.0, 0},
                      OffsetCase{12.0, -500},
                      OffsetCase{-12.0, 2500}),
    [](const ::testing::TestParamInfo<OffsetCase>& info) { return NumberName(info.param.value); });

struct ClampCase {
    int height;
    double value; // of sample 1; sample 0 holds its negative, so the mean is 0
    int y;
};

void PrintTo(const ClampCase& c, std::ostream* out)
{
    *out << "height " << c.height << ", value " << c.value;
}

class HugeOffset : public ::testing::TestWithParam<ClampCase> {};

TEST_P(HugeOffset, IsPulledInToJustOutsideTheArea)
{
    const ClampCase& c = GetParam();
    // Sample 0 holds the negated value, so the mean is 0 and sample 1 lies the full value from it.
    const auto samples = SamplesWithSeries(1, {-c.value, c.value});

    const PlotGeometry geometry = ComputePlotGeometry(Plots({1}), samples, colours, 100, c.height);

    const auto& dots = geometry.Bands.at(0).Dots;
    ASSERT_EQ(dots.size(), 1u);
    EXPECT_EQ(dots[0].Y, c.y);
}

// On a 600-pixel area every huge offset, up to DBL_MAX, ends at -600 above or 1200 below, however
// large the value.
INSTANTIATE_TEST_SUITE_P(Clamps, HugeOffset,
                         ::testing::Values(ClampCase{600, 100.0, -600},
                                           ClampCase{600, -100.0, 1200},
                                           ClampCase{600, 1e12, -600},
                                           ClampCase{600, -1e12, 1200},
                                           ClampCase{600, 1e300, -600},
                                           ClampCase{600, -DBL_MAX, 1200},
                                           ClampCase{4, 1e12, -16}, // a small area keeps a
                                           ClampCase{4, -1e12, 20}), // margin past the pen
                         [](const ::testing::TestParamInfo<ClampCase>& info) {
                             return "Height" + NumberName(info.param.height) + "Value"
                                    + NumberName(info.param.value);
                         });

TEST(PlotGeometry, ClampedDotRectangleFitsInInt)
{
    // The largest int height shows that the clamp leaves room for the dot's box. Without that
    // room, the box's bottom edge would wrap around.
    const int height = std::numeric_limits<int>::max();
    const auto samples = SamplesWithSeries(1, {1e300, -1e300});

    const PlotGeometry geometry = ComputePlotGeometry(Plots({1}), samples, colours, 100, height);

    const PlotRect r = geometry.Bands.at(0).Dots.at(0).Rect();
    EXPECT_LT(r.Top, r.Bottom); // no wrap-around
    // Sample 1 is -1e300 against a mean of 0, far below, so its dot is pulled in past the bottom,
    // well into the lower half.
    EXPECT_GT(r.Top, height / 2);
}

// --- data sets that cannot be plotted normally --------------------------

TEST(PlotGeometry, EmptyDataSetShowsCentreLinesOnly)
{
    const std::vector<TSample> none;

    // With no samples, bands and centres are still laid out: 600 over two gives centres 150 and
    // 450. The mean is not left as NaN.
    const PlotGeometry geometry = ComputePlotGeometry(Plots({1, 3}), none, colours, 900, 600);

    EXPECT_THAT(Centres(geometry), ElementsAre(150, 450));
    for (const PlotBand& band : geometry.Bands) {
        EXPECT_THAT(band.Dots, IsEmpty());
        EXPECT_FALSE(std::isnan(band.Mean));
    }
}

TEST(PlotGeometry, SingleSampleHasAMeanAndNoDots)
{
    // The only sample is sample 0, so it sets the mean but has no dot.
    const auto samples = SamplesWithSeries(4, {0.25});

    const PlotGeometry geometry = ComputePlotGeometry(Plots({4}), samples, colours, 900, 600);

    EXPECT_EQ(geometry.Bands.at(0).Mean, 0.25);
    EXPECT_THAT(geometry.Bands.at(0).Dots, IsEmpty());
}

TEST(PlotGeometry, NotANumberLeavesOutOnlyTheSeriesItSpoils)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Series 2 gets a value only at sample 1, so its mean stays finite and its three dots are
    // kept.
    auto samples = SamplesWithSeries(1, {0.0, 1.0, nan, 2.0});
    SetSeriesValue(samples[1], 2, 0.5);

    const PlotGeometry geometry = ComputePlotGeometry(Plots({1, 2}), samples, colours, 100, 400);

    ASSERT_EQ(geometry.Bands.size(), 2u);
    EXPECT_THAT(geometry.Bands[0].Dots, IsEmpty()); // its mean is not a number
    // The spoilt band keeps its place: 400 over two gives a band of 200 with its centre at 100.
    EXPECT_EQ(geometry.Bands[0].Centre, 100);
    EXPECT_EQ(geometry.Bands[1].Dots.size(), 3u);
}

TEST(PlotGeometry, InfiniteValueSendsFiniteOnesOffTheArea)
{
    const double inf = std::numeric_limits<double>::infinity();
    const auto samples = SamplesWithSeries(1, {0.0, 1.0, inf});

    const PlotGeometry geometry = ComputePlotGeometry(Plots({1}), samples, colours, 100, 400);

    // The mean is infinite: 1 lies infinitely below it, inf - inf is not a number.
    const auto& dots = geometry.Bands.at(0).Dots;
    ASSERT_EQ(dots.size(), 1u);
    EXPECT_EQ(dots[0].Sample, 1);
    // Sample 1 lies infinitely below the mean and is pulled in to 800, twice the area's height.
    // Sample 2 gives NaN and has no dot.
    EXPECT_EQ(dots[0].Y, 800);
}

// --- lines over a band ------------------------------------------------------

TEST(PlotLine, OfTheBandsOwnSeriesRunsThroughItsDots)
{
    const std::vector<double> mouse = {0.3, -0.2, 0.5, 0.1, -0.4, 0.25, 0.0};
    auto samples = SamplesWithSeries(5, mouse);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i].AngleX = 2.0 * static_cast<double>(i);
    const PlotGeometry geometry = ComputePlotGeometry(Plots({1, 5}), samples, colours, 700, 400);
    const PlotBand& band = geometry.Bands.at(1);

    // Given the band's own series, the line's points must be exactly the band's dots.
    const PlotLine line = ComputePlotLine(geometry, band, mouse, Black, 1);

    ASSERT_EQ(line.Points.size(), band.Dots.size());
    for (size_t i = 0; i < line.Points.size(); ++i) {
        EXPECT_EQ(line.Points[i].X, band.Dots[i].X) << i;
        EXPECT_EQ(line.Points[i].Y, band.Dots[i].Y) << i;
    }
}

TEST(PlotLine, IsPlacedWithTheBandsMeanNotItsOwn)
{
    // The band's series has mean 0; a line 0.4 higher everywhere lies 50 pixels above.
    const auto samples = SamplesWithSeries(6, {0.0, 0.0, 0.0, 0.0});
    // One band on 400 pixels centres at 200.
    const PlotGeometry geometry = ComputePlotGeometry(Plots({6}), samples, colours, 400, 400);

    const PlotLine line =
        ComputePlotLine(geometry, geometry.Bands.at(0), std::vector<double>(4, 0.4), Black, 1);

    // Three points from four values: as with dots, sample 0 gives no point.
    ASSERT_EQ(line.Points.size(), 3u);
    for (const PlotDot& point : line.Points)
        EXPECT_EQ(point.Y, 200 - 50) << point.Sample;
}

TEST(PlotGeometry, HasNoLinesOfItsOwn)
{
    // ComputePlotGeometry leaves Lines empty. The drawing test appends one by hand.
    EXPECT_TRUE(ComputePlotGeometry(Plots({1, 5}), ConstantSamples(10, 0.5), colours, 300, 300)
                    .Lines.empty());
}

} // namespace
