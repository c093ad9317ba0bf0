#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// What the disturbance's smoothing counts in. `Frame`: each stage moves a
// fixed share of the way per frame, so the sequence of numbers is the same at
// every frame rate and the disturbance is slower in seconds at lower rates.
// `Time`: each stage's share and the random input's size follow the frame
// period, so the disturbance has the same statistics in seconds at every
// rate, and at the reference rate it is the `Frame` one, number for number.
enum class DisturbanceClock { Frame, Time };

// "frame" or "time"; nothing for any other name.
std::optional<DisturbanceClock> DisturbanceClockNamed(std::string_view name);
std::string_view DisturbanceClockName(DisturbanceClock clock);

// The choice in one sentence, for a message that asks for it.
inline constexpr std::string_view DisturbanceClockChoice =
    "frame keeps the disturbance's numbers equal at every frame rate (each smoothing stage moves 1/60 of the way "
    "per frame, so it is slower in seconds at lower rates), time keeps its statistics in seconds equal (each "
    "stage's step and the noise's size follow the frame period, and at 60 fps it is frame's, number for number)";

// The divisor of every smoothing stage per frame in the per-frame definition.
inline constexpr double FrameSlowing = 60.0;

// Tenths of frames per second at which the time clock gives the frame clock's numbers.
inline constexpr int32_t ClockReferenceRate = 600;

// What each frame of a disturbance does at one frame rate: the divisor of
// every smoothing stage and the factor on the size of its random input.
struct DisturbancePace {
    double Slowing = 60.0;
    double InputScale = 1.0;

    friend bool operator==(const DisturbancePace&, const DisturbancePace&) = default;
};

// The pace of `clock` at `frameRateTenths` (above 0) for stages of divisor
// `slowing` (above 1) per frame at the reference rate. Worked out once for a
// frame rate, so that a frame costs no more than it did.
DisturbancePace PaceOf(DisturbanceClock clock, int32_t frameRateTenths, double slowing);
