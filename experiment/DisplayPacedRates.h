#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct SessionSettings;

// The name of the pacing that lets the display pace the frames.
inline constexpr const char* DisplayPacingName = "display";

// Where the display paces the frames, every frame is up for a whole number of
// refreshes, so only even rates can be run. What the rate slider settles on
// when asked for `requested` from `current` (tenths of frames per second): an
// even rate as it is, else the next even rate in the direction of the move
// (the one on the other side where there is none), and from where it is
// already (start-up) the nearest, the slower one of two as near. Nothing
// when no rate of the run's range is even at refreshHz.
std::optional<int32_t> EvenRateToward(int32_t current, int32_t requested, double refreshHz);

// Why the session cannot have the display pace its frames on a display
// refreshing at refreshHz (nothing when it can): a protocol row's rate is
// uneven there (each such row, with the nearest even rates), or no rate of
// the run's range is even there, so the panel has none to run.
std::optional<std::string> DisplayPacedRatesProblem(const SessionSettings& session, double refreshHz);
