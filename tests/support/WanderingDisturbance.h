#pragma once

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

// A slowly wandering disturbance of 0.5 rad rms for tests and benchmarks of
// the control model: white noise through three first-order lags of 0.3 s each,
// as the program's disturbances wander.
inline std::vector<double> WanderingDisturbance(std::size_t n, double fps, uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    const double share = 1.0 / (0.3 * fps);
    double s1 = 0.0, s2 = 0.0, s3 = 0.0;
    std::vector<double> d(n);
    double sumOfSquares = 0.0;
    for (double& value : d) {
        s1 += share * (noise(random) - s1);
        s2 += share * (s1 - s2);
        s3 += share * (s2 - s3);
        value = s3;
        sumOfSquares += value * value;
    }
    const double scale = 0.5 / std::sqrt(sumOfSquares / static_cast<double>(n));
    for (double& value : d)
        value *= scale;
    return d;
}
