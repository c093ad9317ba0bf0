/*
 * Chooses frame rates that a display-paced run can show and explains when a session cannot use
 * that pacing. EvenRateToward keeps an even rate as it is, and otherwise picks between the nearest
 * even rates below and above according to the direction of the move. DisplayPacedRatesProblem
 * first asks it whether any rate is even on this display, then lists each protocol row whose rate
 * is uneven there.
 */
#include "experiment/DisplayPacedRates.h"

#include "experiment/EvenRate.h"
#include "experiment/SessionSettings.h"

#include <cstdlib>

std::optional<int32_t> EvenRateToward(int32_t current, int32_t requested, double refreshHz)
{
    if (RateOn(requested, refreshHz).Even)
        return requested;
    const NearestEvenRates nearest = NearestEvenRatesTo(requested, refreshHz);
    if (!nearest.Below && !nearest.Above)
        return std::nullopt;
    if (!nearest.Below)
        return nearest.Above;
    if (!nearest.Above)
        return nearest.Below;
    // Moving up from 300 to an uneven 310, with even rates at 300 and 320 nearest, settles on 320.
    if (requested > current)
        return nearest.Above;
    if (requested < current)
        return nearest.Below;
    // With no move, the strict comparison sends a tie to the slower rate.
    return std::abs(*nearest.Above - requested) < std::abs(requested - *nearest.Below) ? nearest.Above : nearest.Below;
}

std::optional<std::string> DisplayPacedRatesProblem(const SessionSettings& session, double refreshHz)
{
    const std::string option = std::string("--pacing ") + DisplayPacingName;
    // Asking from the slowest rate to itself gives nothing only when NearestEvenRatesTo finds no
    // even rate on either side.
    if (!EvenRateToward(SlowestRunFrameRate, SlowestRunFrameRate, refreshHz)) {
        return option + " shows each frame for a whole number of refreshes, and no rate from 15.0 to 60.0 fps is "
            + "even on this " + RefreshRateText(refreshHz, ".") + " display: use --pacing hybrid.";
    }
    if (!session.Protocol)
        return std::nullopt;
    std::string rows;
    for (const ProtocolRow& row : session.Protocol->File.Rows) {
        // Only rows with a positive frame_rate are checked.
        if (row.Plan.FrameRate > 0 && !RateOn(row.Plan.FrameRate, refreshHz).Even)
            rows += "\n  row " + std::to_string(row.Row) + " (" + row.Plan.Condition
                + "): " + UnevenRateExplanation(row.Plan.FrameRate, refreshHz);
    }
    if (rows.empty())
        return std::nullopt;
    return option + " shows each frame for a whole number of refreshes, so every protocol row's frame_rate "
        + "must be even on the display; these are not:" + rows;
}
