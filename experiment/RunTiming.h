#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A frame rate the run's display could not show evenly.
struct UnevenDisplay {
    double RefreshHz = 0.0;
    double RefreshesPerFrame = 0.0;

    friend bool operator==(const UnevenDisplay&, const UnevenDisplay&) = default;
};

// How well one run kept its timing, in counts of the frame clock.
struct RunReport {
    int32_t Frames = 0;
    // From the start of the first frame to the start of the frame after the
    // last one, so that every frame of the run is counted with its full length.
    int64_t Duration = 0;
    int64_t LongestFrame = 0;
    // Frames longer than 120 % of the period.
    int32_t LateFrames = 0;
    int64_t TickFrequency = 1;
    // Set when its frames could not all be shown for as many refreshes.
    std::optional<UnevenDisplay> Uneven;
};

// Keeps the start time of every frame of the current run and, once the run is
// over, sums it up in a RunReport. Told when the run begins, when each of its
// frames starts, and when it ends: the start of the first frame after it, or
// the moment the window closed, so that the last frame counts until then.
// Frames outside a run are not counted. Room for the longest possible run is
// taken up front, so a frame never allocates.
class RunTiming {
public:
    // Interval longer than LateNumerator / LateDenominator periods: late.
    static constexpr int64_t LateNumerator = 6;
    static constexpr int64_t LateDenominator = 5;

    explicit RunTiming(std::size_t capacity);

    // Start Run was pressed; period in counts of a clock with tickFrequency
    // counts per second; `uneven` when the display cannot show its rate evenly.
    void Begin(int64_t period, int64_t tickFrequency, std::optional<UnevenDisplay> uneven = std::nullopt);
    // A frame of the run starts.
    void Frame(int64_t frameStart);
    // The run is over at `end`; its report replaces the last one.
    void End(int64_t end);

    bool Recording() const { return recording_; }
    // The frame starts of the current (or last) run, as far as there was room.
    std::span<const int64_t> FrameStarts() const { return {starts_.data(), stored_}; }
    // Of the last run that ended; none before the first.
    const std::optional<RunReport>& LastReport() const { return report_; }

private:
    void account(int64_t frameLength);

    std::vector<int64_t> starts_;
    std::size_t stored_ = 0;
    bool recording_ = false;
    int64_t period_ = 0;
    int64_t previousStart_ = 0;
    RunReport current_;
    std::optional<RunReport> report_;
};

// What became of a run's samples, for the end of its report line. Neither
// part when runs are kept in memory only.
struct RunSaveOutcome {
    std::string SavedAs;                        // the file's name, once saved
    std::optional<std::string> NotSavedBecause; // why saving it failed
};

// "Last run: N frames in T s (F fps), longest frame L ms, late frames K", with
// T and F to two decimals and L to one, rounded half to even, written with the
// given decimal separator. F is N / T, and 0 for a run without duration.
// Then ", uneven rate: R refreshes per frame on this H Hz display" when the
// rate was uneven (R to two decimals), then ", saved as <file>" or ", NOT saved: <reason>", as `outcome` says.
std::string RunReportText(const RunReport& report, std::string_view decimalSeparator,
                          const RunSaveOutcome& outcome = {});
