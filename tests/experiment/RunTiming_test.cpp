/*
 * Checks RunTiming on a fake clock. Begin takes the frame period and the clock's frequency; each
 * Frame call during a run keeps the frame's start while there is room and counts the frame. End
 * closes the last frame at the end time and makes the report: frames, duration, longest frame and
 * late frames. A frame is late when it lasts more than 120 % of the period. Frames outside a run
 * are ignored. RunReportText formats the report with a given decimal separator, rounding half-way
 * values to even.
 */
#include "experiment/RunTiming.h"

#include "core/Sample.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Frames of Period45 + 1 are one count longer than the period, far from the late threshold.
constexpr int64_t Period45 = 22'222'222; // (10 × 10^9) div 450, in ns

// Plays a run on a fake clock: the frames of the run, each lasting the given
// number of counts, then its end.
struct RunPlayer {
    FakeClock clock;
    // Room for MaxSamples frame starts, the longest run.
    RunTiming timing{MaxSamples};

    void begin(int64_t period = Period45) { timing.Begin(period, clock.Frequency()); }
    void frames(const std::vector<int64_t>& lengths)
    {
        for (const int64_t length : lengths) {
            // A frame's start is the clock before it is advanced, so its length is the next start,
            // or End, minus this one.
            timing.Frame(clock.now);
            clock.advance(length);
        }
    }
    void end() { timing.End(clock.now); }
};

TEST(RunTiming, AFullRunCountsEveryFrameWithItsWholeLength)
{
    RunPlayer run;
    run.clock.now = 5'000'000'000;
    run.begin();
    run.frames(std::vector<int64_t>(2700, Period45 + 1));
    run.end();

    ASSERT_TRUE(run.timing.LastReport().has_value());
    const RunReport& report = *run.timing.LastReport();
    EXPECT_EQ(report.Frames, 2700);
    EXPECT_EQ(report.Duration, 2700 * (Period45 + 1));
    EXPECT_EQ(report.LongestFrame, Period45 + 1);
    EXPECT_EQ(report.LateFrames, 0);
    // 60.0000021 s; 2700 / 60.0000021 = 44.9999984 fps; 22.222223 ms.
    EXPECT_EQ(RunReportText(report, "."),
              "Last run: 2700 frames in 60.00 s (45.00 fps), longest frame 22.2 ms, late frames 0");
}

TEST(RunTiming, KeepsTheStartOfEveryFrameOfTheRunOnly)
{
    RunPlayer run;
    // Frame before Begin and Frame after End are both dropped: starts are 100, 110 and 130, and
    // three frames are counted.
    run.timing.Frame(1); // before Start Run: not part of it
    run.clock.now = 100;
    run.begin();
    run.frames({10, 20, 30});
    run.end();
    run.timing.Frame(run.clock.now + 40); // after the end: not part of it either

    const std::vector<int64_t> starts(run.timing.FrameStarts().begin(), run.timing.FrameStarts().end());
    EXPECT_EQ(starts, (std::vector<int64_t>{100, 110, 130}));
    EXPECT_EQ(run.timing.LastReport()->Frames, 3);
}

TEST(RunTiming, HasRoomForTheLongestRun)
{
    RunPlayer run;
    run.begin();
    run.frames(std::vector<int64_t>(MaxSamples, Period45 + 1));
    run.end();
    ASSERT_EQ(run.timing.FrameStarts().size(), std::size_t(MaxSamples));
    EXPECT_EQ(run.timing.FrameStarts().back() - run.timing.FrameStarts().front(),
              (MaxSamples - 1) * (Period45 + 1));
}

TEST(RunTiming, FramesBeyondItsRoomStillCountInTheReport)
{
    // Room for two starts: frames at 0, 100, 200 and 450 ending at 550 last 100, 100, 250 and 100.
    // All four are counted; 250 is the longest and the only one over 120, so one frame is late.
    RunTiming timing(2);
    timing.Begin(100, 1'000);
    for (int64_t start : {0, 100, 200, 450})
        timing.Frame(start);
    timing.End(550);
    EXPECT_EQ(timing.FrameStarts().size(), 2u);
    EXPECT_EQ(timing.LastReport()->Frames, 4);
    EXPECT_EQ(timing.LastReport()->LongestFrame, 250);
    EXPECT_EQ(timing.LastReport()->LateFrames, 1);
}

struct LateCase {
    const char* name;
    int64_t length; // of the one frame under test
    int32_t late;
};

void PrintTo(const LateCase& c, std::ostream* os)
{
    *os << c.name;
}

class LateThreshold : public ::testing::TestWithParam<LateCase> {};

// 120 % of a 1000-count period is 1200 counts: only longer is late.
TEST_P(LateThreshold, IsMoreThanOneHundredTwentyPercentOfThePeriod)
{
    RunPlayer run;
    run.begin(1'000);
    // The frames before and after the one under test are 1001 counts, never late, so only its
    // length decides the count.
    run.frames({1'001, GetParam().length, 1'001});
    run.end();
    EXPECT_EQ(run.timing.LastReport()->LateFrames, GetParam().late);
}

INSTANTIATE_TEST_SUITE_P(Lengths, LateThreshold,
                         ::testing::Values(LateCase{"OnTime", 1'001, 0}, LateCase{"JustUnder", 1'199, 0},
                                           LateCase{"Exactly120Percent", 1'200, 0},
                                           LateCase{"OneCountOver", 1'201, 1}, LateCase{"Doubled", 2'000, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RunTiming, TheLastFrameOfAStoppedRunLastsUntilItsEnd)
{
    RunPlayer run;
    run.begin();
    // The last frame lasts from its start to End, 4,000,000 counts; 30,000,000 is above 1.2 ×
    // 22,222,222 ≈ 26,666,666, so exactly one frame is late.
    run.frames({Period45 + 1, 30'000'000, Period45 + 1, 4'000'000});
    run.end(); // Stop Run was pressed during the last frame's wait
    EXPECT_FALSE(run.timing.Recording());
    const RunReport& report = *run.timing.LastReport();
    EXPECT_EQ(report.Frames, 4);
    EXPECT_EQ(report.Duration, 2 * (Period45 + 1) + 30'000'000 + 4'000'000);
    EXPECT_EQ(report.LongestFrame, 30'000'000);
    EXPECT_EQ(report.LateFrames, 1);
    // 78.444446 ms in all; 4 / 0.078444446 s = 50.99 fps.
    EXPECT_EQ(RunReportText(report, "."),
              "Last run: 4 frames in 0.08 s (50.99 fps), longest frame 30.0 ms, late frames 1");
}

TEST(RunTiming, AnEmptyRunReportsNothingDone)
{
    RunPlayer run;
    run.begin();
    // With no frames the figures are all zero, and the text shows 0.00 fps rather than failing on
    // the zero duration.
    run.end(); // stopped before its first frame
    const RunReport& report = *run.timing.LastReport();
    EXPECT_EQ(report.Frames, 0);
    EXPECT_EQ(report.Duration, 0);
    EXPECT_EQ(RunReportText(report, "."),
              "Last run: 0 frames in 0.00 s (0.00 fps), longest frame 0.0 ms, late frames 0");
}

TEST(RunTiming, TheReportStaysUntilTheNextRunEnds)
{
    RunPlayer run;
    run.begin();
    run.frames({Period45 + 1, Period45 + 1});
    run.end();
    // Begin starts a new list of frame starts but keeps the last report until the next End
    // replaces it.
    run.begin();
    run.frames({Period45 + 1});
    EXPECT_TRUE(run.timing.Recording());
    EXPECT_EQ(run.timing.LastReport()->Frames, 2);
    EXPECT_EQ(run.timing.FrameStarts().size(), 1u) << "a new run starts a new record";
    run.end();
    EXPECT_EQ(run.timing.LastReport()->Frames, 1);
}

TEST(RunTiming, NoReportBeforeTheFirstRun)
{
    RunTiming timing(MaxSamples);
    // Frames and an End with no Begin make no report at all.
    timing.Frame(10);
    timing.Frame(20); // frames without Start Run having been seen
    timing.End(30);
    EXPECT_FALSE(timing.Recording());
    EXPECT_FALSE(timing.LastReport().has_value());
}

TEST(RunTiming, ASecondEndDoesNotLengthenTheRun)
{
    RunPlayer run;
    run.begin();
    run.frames({Period45 + 1, Period45 + 1});
    run.end();
    // A second End is ignored, so the frames and duration stay as the first End left them.
    run.timing.End(run.clock.now + 1'000'000'000);
    EXPECT_EQ(run.timing.LastReport()->Frames, 2);
    EXPECT_EQ(run.timing.LastReport()->Duration, 2 * (Period45 + 1));
}

struct TextCase {
    const char* name;
    RunReport report;
    const char* separator;
    const char* text;
};

void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReportText : public ::testing::TestWithParam<TextCase> {};

TEST_P(ReportText, RoundsEachFigureToItsDigits)
{
    EXPECT_EQ(RunReportText(GetParam().report, GetParam().separator), GetParam().text);
}

// Counts in microseconds (frequency 10^6) to keep the arithmetic readable.
INSTANTIATE_TEST_SUITE_P(
    Reports, ReportText,
    ::testing::Values(
        // 900 frames in 60.066 s: 14.9835 fps; 83.35 ms is 833.5 tenths, to the even 834.
        TextCase{"Rates15", {900, 60'066'000, 83'350, 3, 1'000'000, std::nullopt}, ".",
                 "Last run: 900 frames in 60.07 s (14.98 fps), longest frame 83.4 ms, late frames 3"},
        // 3600 frames in 60.0036 s: 59.9964 fps; 16.667 ms.
        TextCase{"Rates60", {3600, 60'003'600, 16'667, 0, 1'000'000, std::nullopt}, ".",
                 "Last run: 3600 frames in 60.00 s (60.00 fps), longest frame 16.7 ms, late frames 0"},
        // A user whose locale writes a decimal comma.
        TextCase{"Comma", {2, 50'000, 25'250, 0, 1'000'000, std::nullopt}, ",",
                 "Last run: 2 frames in 0,05 s (40,00 fps), longest frame 25,2 ms, late frames 0"},
        // Half-way values go to the even neighbour: 0.125 s -> 0.12, 0.45 ms -> 0.4;
        // 25.25 ms above -> 25.2.
        TextCase{"HalfToEven", {1, 125'000, 450, 0, 1'000'000, std::nullopt}, ".",
                 "Last run: 1 frames in 0.12 s (8.00 fps), longest frame 0.4 ms, late frames 0"},
        TextCase{"UnevenRate", {2, 50'000, 25'000, 0, 1'000'000, UnevenDisplay{59.94, 59.94 / 45}}, ",",
                 "Last run: 2 frames in 0,05 s (40,00 fps), longest frame 25,0 ms, late frames 0, uneven rate: "
                 "1,33 refreshes per frame on this 59,94 Hz display"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
