#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A display shows a new picture only on a refresh, so a frame rate that does
// not divide the refresh rate shows some frames for one refresh more than
// others: 45 fps on a 60 Hz display alternates one and two refreshes.

// The frame rates a run can have, in tenths of frames per second.
inline constexpr int32_t SlowestRunFrameRate = 150;
inline constexpr int32_t FastestRunFrameRate = 600;

// Refreshes a whole number within this fraction of it count as even: a
// display reporting 59.94 Hz shows 30 fps evenly.
inline constexpr double EvenTolerance = 0.001;

struct RateOnDisplay {
    double RefreshesPerFrame = 0.0; // refresh rate / frame rate
    bool Even = false; // a whole number of refreshes, at least one
};

// frameRate in tenths of frames per second, above 0; refreshHz above 0.
RateOnDisplay RateOn(int32_t frameRate, double refreshHz);

// The even rates within the run's range closest below and above frameRate
// (frameRate itself excluded); none where there is none on that side.
struct NearestEvenRates {
    std::optional<int32_t> Below;
    std::optional<int32_t> Above;
};
NearestEvenRates NearestEvenRatesTo(int32_t frameRate, double refreshHz);

// "60 Hz", "59.94 Hz": the refresh rate to two decimals at most, without
// trailing zeros, with the given decimal separator.
std::string RefreshRateText(double refreshHz, std::string_view decimalSeparator);

// "uneven on this 60 Hz display"
std::string UnevenRateMark(double refreshHz, std::string_view decimalSeparator);

// "45.0 fps is uneven on this 60 Hz display (1.33 refreshes per frame);
// the nearest even rates are 40.0 and 60.0 fps"
std::string UnevenRateExplanation(int32_t frameRate, double refreshHz);

struct Protocol;

// One line per row of the protocol whose rate is uneven at refreshHz:
// "Protocol row 3 (slow): " and the explanation; empty when every row is even.
std::string UnevenProtocolRowsText(const Protocol& protocol, double refreshHz);
