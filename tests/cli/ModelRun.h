#pragma once

#include "analysis/ControlModelFit.h"
#include "core/Sample.h"
#include "data/WriteDataFile.h"
#include "support/WanderingDisturbance.h"

#include <string>
#include <vector>

// A recording whose X mouse follows the control model with known values.
constexpr double ModelFps = 45.0;
constexpr double ModelGain = 5.0;
constexpr int ModelDelay = 8;
constexpr double ModelReference = -0.3;

// A full 45 fps run whose X mouse follows the control model and whose Y mouse
// stands still, saved with three decimals.
inline std::string ModelRunText()
{
    const std::size_t n = 2700;
    const std::vector<double> d = WanderingDisturbance(n, ModelFps, 21);
    const std::vector<double> m =
        SimulateControlModel(d, 0.0, ModelGain, ModelDelay, ModelReference, ModelFps);
    std::vector<TSample> samples(n);
    for (std::size_t i = 0; i < n; ++i)
        samples[i] = {d[i] + m[i], 0.2, d[i], 0.0, m[i], 0.2};
    return DataFileText(samples);
}
