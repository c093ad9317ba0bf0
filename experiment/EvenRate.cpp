/*
 * Decides whether a frame rate, in tenths of frames per second, shows every frame for a whole
 * number of display refreshes, and words the messages about rates that do not. RateOn is the one
 * test. NearestEvenRatesTo scans the run's rate range with it, UnevenRateExplanation joins the
 * test and the scan into one sentence, and UnevenProtocolRowsText collects that sentence for each
 * protocol row that fails the test.
 */
#include "experiment/EvenRate.h"

#include "protocol/Protocol.h"

#include <cmath>
#include <cstdio>

namespace {

// Tenths are split with integer division: 455 gives "45.5".
std::string TenthsText(int32_t frameRate)
{
    return std::to_string(frameRate / 10) + "." + std::to_string(frameRate % 10);
}

std::string TwoDecimals(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

} // namespace

RateOnDisplay RateOn(int32_t frameRate, double refreshHz)
{
    const double perFrame = refreshHz * 10.0 / frameRate;
    // Tenths are turned back to frames: 450 on 60 Hz gives 600/450 = 1.333 refreshes, so it is
    // uneven. For 59.94 Hz at 300, the result is 1.998, whole is 2, and the difference 0.002
    // equals 0.001 × 2, so it is even.
    const double whole = std::round(perFrame);
    // The small absolute slack keeps a rate exactly at the tolerance even
    // against the rounding of the division.
    const bool even = whole >= 1.0 && std::abs(perFrame - whole) <= EvenTolerance * whole + 1e-9;
    return {perFrame, even};
}

NearestEvenRates NearestEvenRatesTo(int32_t frameRate, double refreshHz)
{
    NearestEvenRates nearest;
    // Each scan steps one tenth outward from frameRate and stops at the first even rate. A
    // frameRate outside the range still finds rates inside it on the far side.
    for (int32_t rate = frameRate - 1; rate >= SlowestRunFrameRate && !nearest.Below; --rate)
        if (RateOn(rate, refreshHz).Even)
            nearest.Below = rate;
    for (int32_t rate = frameRate + 1; rate <= FastestRunFrameRate && !nearest.Above; ++rate)
        if (RateOn(rate, refreshHz).Even)
            nearest.Above = rate;
    return nearest;
}

std::string RefreshRateText(double refreshHz, std::string_view decimalSeparator)
{
    // Two decimals first, then trailing zeros and a bare point are dropped: "60.00" becomes "60",
    // "29.50" becomes "29.5", and "59.94" stays.
    std::string text = TwoDecimals(refreshHz);
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    const auto point = text.find('.');
    // Only the point is swapped, so with "," the result is "59,94 Hz".
    if (point != std::string::npos)
        text.replace(point, 1, decimalSeparator);
    return text + " Hz";
}

std::string UnevenRateMark(double refreshHz, std::string_view decimalSeparator)
{
    return "uneven on this " + RefreshRateText(refreshHz, decimalSeparator) + " display";
}

std::string UnevenRateExplanation(int32_t frameRate, double refreshHz)
{
    const RateOnDisplay rate = RateOn(frameRate, refreshHz);
    // The explanation always uses "." for the refresh rate, in keeping with the point TenthsText
    // writes.
    std::string text = TenthsText(frameRate) + " fps is " + UnevenRateMark(refreshHz, ".") + " ("
        + TwoDecimals(rate.RefreshesPerFrame) + " refreshes per frame)";
    const NearestEvenRates nearest = NearestEvenRatesTo(frameRate, refreshHz);
    if (nearest.Below && nearest.Above)
        text += "; the nearest even rates are " + TenthsText(*nearest.Below) + " and " + TenthsText(*nearest.Above)
            + " fps";
    else if (nearest.Below || nearest.Above)
        text += "; the nearest even rate is " + TenthsText(nearest.Below ? *nearest.Below : *nearest.Above) + " fps";
    else
        text += "; no rate from 15.0 to 60.0 fps is even on it";
    return text;
}

std::string UnevenProtocolRowsText(const Protocol& protocol, double refreshHz)
{
    std::string text;
    for (const ProtocolRow& row : protocol.Rows) {
        // Rows with a rate of zero or below are skipped before RateOn, which divides by the rate.
        if (row.Plan.FrameRate <= 0 || RateOn(row.Plan.FrameRate, refreshHz).Even)
            continue;
        text += "Protocol row " + std::to_string(row.Row) + " (" + row.Plan.Condition
            + "): " + UnevenRateExplanation(row.Plan.FrameRate, refreshHz) + "; it is run as written.\n";
    }
    return text;
}
