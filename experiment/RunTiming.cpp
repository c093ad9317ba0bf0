/*
 * Records frame starts into a fixed buffer and adds each frame's length to the current report once
 * the next start, or End, arrives. End copies the report out, so LastReport keeps the last
 * finished run while a new one records. RunReportText writes each figure as integer parts, so the
 * decimal separator is the caller's.
 */
#include "experiment/RunTiming.h"

#include "experiment/EvenRate.h"

#include "core/Arithmetic.h"

#include <algorithm>
#include <cstdlib>

RunTiming::RunTiming(std::size_t capacity) : starts_(capacity) {}

void RunTiming::Begin(int64_t period, int64_t tickFrequency, std::optional<UnevenDisplay> uneven)
{
    recording_ = true;
    stored_ = 0;
    period_ = period;
    current_ = RunReport{};
    // A tick frequency below 1 is stored as 1, so later divisions by it never divide by zero.
    current_.TickFrequency = std::max<int64_t>(tickFrequency, 1);
    current_.Uneven = uneven;
}

void RunTiming::Frame(int64_t frameStart)
{
    if (!recording_)
        return;
    if (current_.Frames > 0)
        account(frameStart - previousStart_);
    // Frames beyond the buffer still count in the report; only their starts go unstored.
    if (stored_ < starts_.size())
        starts_[stored_++] = frameStart;
    previousStart_ = frameStart;
    ++current_.Frames;
}

void RunTiming::End(int64_t end)
{
    if (!recording_)
        return;
    // The last frame lasts until the run's end.
    if (current_.Frames > 0)
        account(end - previousStart_);
    recording_ = false;
    report_ = current_;
}

void RunTiming::account(int64_t frameLength)
{
    current_.Duration += frameLength;
    current_.LongestFrame = std::max(current_.LongestFrame, frameLength);
    // Compared in integers by cross-multiplying: with a period of 1000 counts, a frame of 1201 is
    // late (6005 > 6000) and one of 1200 is not.
    if (frameLength * LateDenominator > period_ * LateNumerator)
        ++current_.LateFrames;
}

namespace {

// value / 10^decimals, written with the given separator.
std::string FixedPoint(int64_t scaled, int decimals, std::string_view separator)
{
    int64_t unit = 1;
    for (int i = 0; i < decimals; ++i)
        unit *= 10;
    const int64_t magnitude = std::llabs(scaled);
    // The fraction is padded with leading zeros to its full width; e.g. 305 with 2 decimals splits
    // into 3 and 5, written 3.05.
    std::string fraction = std::to_string(magnitude % unit);
    fraction.insert(0, static_cast<std::size_t>(decimals) - fraction.size(), '0');
    // The sign comes from scaled itself, so -5 with two decimals still reads -0.05 though its
    // whole part is 0.
    std::string text = scaled < 0 ? "-" : "";
    text += std::to_string(magnitude / unit);
    text += separator;
    text += fraction;
    return text;
}

} // namespace

std::string RunReportText(const RunReport& report, std::string_view decimalSeparator,
                          const RunSaveOutcome& outcome)
{
    const long double frequency = static_cast<long double>(std::max<int64_t>(report.TickFrequency, 1));
    // Each figure is scaled to a whole count of its last decimal before rounding; e.g. 150,000
    // counts at 100,000 per second give 150 centiseconds, written 1.50 s.
    const int64_t centiseconds = Round(report.Duration * 100.0L / frequency);
    const int64_t centiFps =
        report.Duration > 0 ? Round(report.Frames * frequency * 100.0L / report.Duration) : 0;
    const int64_t tenthMilliseconds = Round(report.LongestFrame * 10'000.0L / frequency);

    std::string text = "Last run: ";
    text += std::to_string(report.Frames);
    text += " frames in ";
    text += FixedPoint(centiseconds, 2, decimalSeparator);
    text += " s (";
    text += FixedPoint(centiFps, 2, decimalSeparator);
    text += " fps), longest frame ";
    text += FixedPoint(tenthMilliseconds, 1, decimalSeparator);
    text += " ms, late frames ";
    text += std::to_string(report.LateFrames);
    if (report.Uneven) {
        text += ", uneven rate: ";
        text += FixedPoint(Round(report.Uneven->RefreshesPerFrame * 100.0L), 2, decimalSeparator);
        text += " refreshes per frame on this ";
        text += RefreshRateText(report.Uneven->RefreshHz, decimalSeparator);
        text += " display";
    }
    if (outcome.NotSavedBecause) {
        text += ", NOT saved: ";
        text += *outcome.NotSavedBecause;
    } else if (!outcome.SavedAs.empty()) {
        text += ", saved as ";
        text += outcome.SavedAs;
    }
    return text;
}
