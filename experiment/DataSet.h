#pragma once

#include "core/Sample.h"
#include "data/RunSidecar.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

// Where the current data set came from: what Save Data's dialog names, and the
// description it writes beside the file.
struct DataSetOrigin {
    std::string Description; // "run 3", "viewed file short.nck"; empty before any
    std::optional<RunSidecar> Sidecar;
};

// The one current data set: what a run fills, Save Data writes, and View
// Data replaces and plots. Samples[0 .. Count) hold it.
struct DataSet {
    SampleBuffer Samples{};
    int32_t Count = 0; // 0 until something has been recorded or loaded
    DataSetOrigin Origin;

    // Its samples; never more than the buffer holds, whatever Count says.
    std::span<const TSample> Held() const
    {
        return std::span<const TSample>(Samples).first(static_cast<std::size_t>(std::clamp(Count, 0, MaxSamples)));
    }
};
