#pragma once

#include "stimulus/Disturbance.h"
#include "stimulus/DisturbanceClock.h"

#include <cmath>
#include <cstdint>
#include <vector>

// What a run's disturbance looks like in seconds, pooled over runs and both
// axes: the root mean square of the output (rad), of its velocity (rad/s,
// from frame to frame) and of its acceleration (rad/s^2), and the output's
// correlation with itself one second later.
struct DisturbanceStatistics {
    double Sd = 0.0;
    double VelocitySd = 0.0;
    double AccelerationSd = 0.0;
    double CorrelationAfterASecond = 0.0;
};

// Runs of `seconds` at `framesPerSecond` under `clock`, one from each seed
// with its stages at 0, as a protocol's seeded row starts them.
inline DisturbanceStatistics MeasureDisturbance(DisturbanceClock clock, int framesPerSecond,
                                                const std::vector<uint32_t>& seeds, int seconds = 60)
{
    StimulusState start;
    UsePace(start, PaceOf(clock, framesPerSecond * 10, FrameSlowing));
    const double fps = framesPerSecond;
    const std::size_t frames = static_cast<std::size_t>(seconds * framesPerSecond);
    const std::size_t lag = static_cast<std::size_t>(framesPerSecond);
    double squares = 0, velocities = 0, accelerations = 0, products = 0;
    double count = 0, velocityCount = 0, accelerationCount = 0, productCount = 0;
    std::vector<double> x(frames), y(frames);
    for (const uint32_t seed : seeds) {
        StimulusState stimulus = start;
        stimulus.NoiseSeed = seed;
        for (std::size_t i = 0; i < frames; ++i) {
            AdvanceDisturbances(stimulus);
            x[i] = stimulus.DistX3;
            y[i] = stimulus.DistY3;
        }
        for (const std::vector<double>* series : {&x, &y}) {
            const std::vector<double>& d = *series;
            for (std::size_t i = 0; i < frames; ++i) {
                squares += d[i] * d[i];
                ++count;
                if (i >= 1) {
                    const double v = (d[i] - d[i - 1]) * fps;
                    velocities += v * v;
                    ++velocityCount;
                }
                if (i >= 2) {
                    const double a = (d[i] - 2 * d[i - 1] + d[i - 2]) * fps * fps;
                    accelerations += a * a;
                    ++accelerationCount;
                }
                if (i >= lag) {
                    products += d[i] * d[i - lag];
                    ++productCount;
                }
            }
        }
    }
    return DisturbanceStatistics{std::sqrt(squares / count), std::sqrt(velocities / velocityCount),
                                 std::sqrt(accelerations / accelerationCount),
                                 (products / productCount) / (squares / count)};
}
