/*
 * Tests RecordSample on an ExperimentState set to running. Each call stores one sample at
 * SampleCount, advances the count and sets Data.Count to match. It returns false on the call that
 * fills the run or the buffer, and when no room is left it writes nothing. FrameSample tags each
 * sample with its frame, and FramesUntilFull counts calls up to that first false.
 */
#include "experiment/RecordSample.h"

#include "experiment/ExperimentState.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>

namespace {

// Each sample is marked with the frame that recorded it.
TSample FrameSample(int frame)
{
    // The fifth field, read back below as MouseX, carries the frame.
    return TSample{0.5, -0.5, 0.25, -0.25, static_cast<double>(frame), 0.0};
}

// Records until the run reports itself full; returns how many frames it took.
int FramesUntilFull(ExperimentState& state, int limit = 10000)
{
    for (int frame = 1; frame <= limit; ++frame) {
        // Frames count from 1 while tags count from 0, so a run of 2700 returns 2700 with
        // Samples[2699] tagged 2699.
        if (!RecordSample(state, FrameSample(frame - 1)))
            return frame;
    }
    // -1 means the run never reported itself full within the limit.
    return -1;
}

std::unique_ptr<ExperimentState> RunningState(int32_t runLength)
{
    auto state = std::make_unique<ExperimentState>();
    state->RunState = rsRunning;
    state->RunLength = runLength;
    return state;
}

TEST(RecordSample, StoresTheSampleAtSampleCount)
{
    auto state = RunningState(2700);
    state->SampleCount = 5;
    RecordSample(*state, FrameSample(42));
    EXPECT_EQ(state->Data.Samples[5], FrameSample(42));
    EXPECT_EQ(state->SampleCount, 6);
}

TEST(RecordSample, StoppedRunLeavesDataSetOfTheSamplesRecorded)
{
    auto state = RunningState(2700);
    // Count follows this run's samples, so an earlier run's 2700 drops to 10.
    state->Data.Count = 2700; // what an earlier run left
    for (int frame = 0; frame < 10; ++frame)
        RecordSample(*state, FrameSample(frame));
    EXPECT_EQ(state->Data.Count, 10);
}

TEST(RecordSample, RunOf2700EndsOnTheFrameThatRecordsIndex2699)
{
    auto state = RunningState(2700);
    EXPECT_EQ(FramesUntilFull(*state), 2700);
    EXPECT_EQ(state->SampleCount, 2700);
    EXPECT_EQ(state->Data.Count, 2700);
    EXPECT_EQ(state->Data.Samples[2699].MouseX, 2699.0);
}

class ShortRun : public testing::TestWithParam<int32_t> {};

TEST_P(ShortRun, RecordsTheFirstSampleAndEnds)
{
    // Lengths of 1 or less, down to the int32 minimum, still take the first sample and then report
    // the run full.
    auto state = RunningState(GetParam());
    EXPECT_EQ(FramesUntilFull(*state), 1);
    EXPECT_EQ(state->SampleCount, 1);
    EXPECT_EQ(state->Data.Samples[0], FrameSample(0));
}

INSTANTIATE_TEST_SUITE_P(Lengths, ShortRun,
                         testing::Values(1, 0, -1, std::numeric_limits<int32_t>::min()),
                         [](const testing::TestParamInfo<int32_t>& info) { return "Length" + NumberName(info.param); });

TEST(RecordSample, RunLongerThanTheBufferStopsWhenTheBufferIsFull)
{
    // The buffer, not RunLength, ends this run, at MaxSamples.
    auto state = RunningState(MaxSamples + 500);
    EXPECT_EQ(FramesUntilFull(*state), MaxSamples);
    EXPECT_EQ(state->SampleCount, MaxSamples);
    EXPECT_EQ(state->Data.Samples[MaxSamples - 1].MouseX, MaxSamples - 1.0);
}

class FullBuffer : public testing::TestWithParam<int32_t> {};

TEST_P(FullBuffer, WritesNothingAndReportsTheRunFull)
{
    // This run length never fills, so only SampleCount can make the call report full.
    auto state = RunningState(std::numeric_limits<int32_t>::max());
    state->SampleCount = GetParam();
    state->Data.Count = 123;
    state->Data.Samples.back() = TSample{1, 2, 3, 4, 5, 6};

    EXPECT_FALSE(RecordSample(*state, FrameSample(0)));
    EXPECT_EQ(state->SampleCount, GetParam());
    EXPECT_EQ(state->Data.Count, 123);
    EXPECT_EQ(state->Data.Samples.back(), (TSample{1, 2, 3, 4, 5, 6}));
}

// Counts at or past MaxSamples, and -1, are all treated as full.
INSTANTIATE_TEST_SUITE_P(Counts, FullBuffer,
                         testing::Values(MaxSamples, MaxSamples + 1,
                                         std::numeric_limits<int32_t>::max(), -1),
                         [](const testing::TestParamInfo<int32_t>& info) { return "Length" + NumberName(info.param); });

} // namespace
