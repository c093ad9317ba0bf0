#pragma once

#include <array>
#include <cstdint>

// One frame's record. The field order is also the order of the plot numbers
// 1 to 6 and of the columns of a ".nck" data file.
struct TSample {
    double AngleX = 0.0;
    double AngleY = 0.0;
    double DistX = 0.0;
    double DistY = 0.0;
    double MouseX = 0.0;
    double MouseY = 0.0;

    friend bool operator==(const TSample&, const TSample&) = default;
};

inline constexpr int32_t MaxSamples = 3600;
inline constexpr int SeriesCount = 6;

using SampleBuffer = std::array<TSample, MaxSamples>;

// Field of a sample by plot number 1..6 (AngleX .. MouseY).
double SeriesValue(const TSample& sample, int plotNumber);
void SetSeriesValue(TSample& sample, int plotNumber, double value);

// "AngleX" .. "MouseY" for plot numbers 1..6.
const char* SeriesName(int plotNumber);
