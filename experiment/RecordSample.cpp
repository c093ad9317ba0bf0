#include "experiment/RecordSample.h"

#include "experiment/ExperimentState.h"

#include <cstddef>
#include <cstdint>

bool RecordSample(ExperimentState& state, const TSample& sample)
{
    if (state.SampleCount < 0 || state.SampleCount >= MaxSamples)
        return false;
    state.Data.Samples[static_cast<std::size_t>(state.SampleCount)] = sample;
    state.SampleCount += 1;
    // The current data set is what this run has recorded so far, so a stopped
    // run saves only its own samples.
    state.Data.Count = state.SampleCount;
    // 64-bit so that RunLength - 1 cannot overflow, and never more room than the buffer has.
    return static_cast<int64_t>(state.RunLength) - 1 >= state.SampleCount
        && state.SampleCount < MaxSamples;
}
