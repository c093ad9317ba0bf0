/*
 * Builds the report's review of one run from its recording. ReviewRun copies the sidecar's labels
 * and drops the skipped start. It then measures each axis, and fits and judges the control model
 * where the axis is, or may be, under mouse control. Last, it measures frame intervals when the
 * sidecar holds frame times. FlagRun runs on the finished review and turns sidecar state, fit
 * limits, fit verdicts and the share of late frames into sentences, so it has to come after the
 * axes and intervals are filled in.
 */
#include "cli/RunReview.h"

#include "analysis/AxisModelFit.h"
#include "cli/SkippedStart.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <span>
#include <sstream>

namespace {

constexpr double HistogramBinMs = 1.0;
// Intervals beyond this many periods share the last bin.
constexpr double HistogramPeriods = 3.0;

std::string AxisLetter(Axis axis)
{
    return axis == Axis::X ? "X" : "Y";
}

void FlagRun(RunReview& review, const std::optional<RunSidecar>& sidecar)
{
    // Flags are added in a fixed order: sidecar, early stop, recovery, control, then each axis,
    // then late frames.
    if (!review.HasSidecar)
        review.Flags.emplace_back("no sidecar: who ran it and under what is unknown");
    if (sidecar && sidecar->StoppedEarly.value_or(false))
        review.Flags.emplace_back("stopped early");
    if (sidecar && sidecar->Recovered.value_or(false))
        review.Flags.emplace_back("recovered from its journal after the program ended");
    // A run that tracked nothing measures no control; one axis left to itself
    // is a design (an x-only condition), not a problem.
    if (review.HasSidecar && std::none_of(review.Axes.begin(), review.Axes.end(), [](const AxisReview& a) {
            // An axis whose control the sidecar leaves unknown counts as controlled, so the flag
            // needs every axis to be known uncontrolled.
            return a.Controlled.value_or(true);
        }))
        review.Flags.emplace_back("no axis under mouse control");
    for (const AxisReview& axis : review.Axes) {
        const std::string name = "axis " + AxisLetter(axis.Which) + ": ";
        // Axes without a fit get no per-axis flag, and that includes the verdict, which ReviewRun
        // only makes for a fit.
        if (!axis.Fit)
            continue;
        if (axis.Fit->DelayAtLimit)
            review.Flags.push_back(name + "delay_at_limit (the best delay is the longest tried)");
        if (axis.Fit->GainAtLimit)
            review.Flags.push_back(name + "gain_at_limit (the best gain is at the edge of stability)");
        if (axis.Verdict && !axis.Verdict->Ok()) {
            std::string why;
            for (const FitProblem problem : axis.Verdict->Problems)
                why += (why.empty() ? "" : "; ") + FitProblemText(problem);
            review.Flags.push_back(name + "fit not credible: " + why);
        }
    }
    // The limit is strict: 2 late out of 150 intervals (1.33 %) is flagged and printed as "1.3 %",
    // while exactly 1 % is not.
    if (review.Intervals && review.Intervals->LateShare() > LateShareLimit) {
        std::ostringstream percent;
        percent << std::fixed << std::setprecision(1) << 100.0 * review.Intervals->LateShare();
        review.Flags.push_back(percent.str() + " % of frames more than 1 ms late");
    }
}

} // namespace

FrameIntervals MeasureFrameIntervals(const std::vector<double>& times, double frameRate)
{
    FrameIntervals intervals;
    intervals.BinMs = HistogramBinMs;
    const double periodMs = 1000.0 / frameRate;
    // At 100 fps the period is 10 ms, which gives ceil(30) + 1 = 31 bins: bins 0 to 29 hold
    // intervals under 30 ms and bin 30 holds the rest.
    const auto bins = static_cast<std::size_t>(std::ceil(HistogramPeriods * periodMs / HistogramBinMs)) + 1;
    intervals.Counts.assign(bins, 0);
    // Each interval needs the previous time, so fewer than two times leave Total at 0 and
    // LateShare at 0.
    for (std::size_t i = 1; i < times.size(); ++i) {
        const double ms = 1000.0 * (times[i] - times[i - 1]);
        const double bin = std::floor(std::max(0.0, ms) / HistogramBinMs);
        // The bin is compared as a double before the cast, so a huge interval lands in the last
        // bin without overflowing; a negative interval is clamped into bin 0.
        ++intervals.Counts[bin < static_cast<double>(bins - 1) ? static_cast<std::size_t>(bin) : bins - 1];
        ++intervals.Total;
        // At 100 fps an interval counts as late only above 11 ms.
        if (ms > periodMs + LateByMs)
            ++intervals.Late;
    }
    return intervals;
}

MadeReview ReviewRun(const Recording& recording, const ReviewOptions& options)
{
    RunReview review;
    review.File = recording.File;
    review.HasSidecar = recording.Sidecar.has_value();
    if (recording.Sidecar) {
        const RunSidecar& s = *recording.Sidecar;
        review.Sidecar = {s.Participant, s.Session, s.Run, s.Condition, s.Practice};
    }
    review.FrameRate = FrameRate(recording, std::nullopt);
    review.Samples = recording.Samples.size();
    // Without an fps override, SkipStart relies on the recording's own frame times or frame rate.
    const SkippedStart start = SkipStart(recording, std::nullopt, options.SkipS);
    if (start.Problem)
        return {std::nullopt, start.Problem};
    // SkipStart reports a problem when nothing is left, so here at least one sample remains.
    const std::span<const TSample> samples = std::span(recording.Samples).subspan(start.First);
    review.Used = samples.size();
    for (const Axis axis : {Axis::X, Axis::Y}) {
        AxisReview a;
        a.Which = axis;
        if (recording.Sidecar)
            a.Controlled = axis == Axis::X ? recording.Sidecar->ControlX : recording.Sidecar->ControlY;
        a.Measures = MeasureAxis(samples, axis);
        // The fit needs a frame rate, and without one the axis gets measures only.
        if (a.Controlled.value_or(true) && review.FrameRate) {
            a.Fit = FitAxis(samples, axis, *review.FrameRate, options.MaxDelayMs);
            if (a.Fit)
                a.Verdict = JudgeAxisFit(*a.Fit, samples, axis);
        }
        review.Axes.push_back(std::move(a));
    }
    if (recording.Sidecar && recording.Sidecar->FrameTimesS && review.FrameRate)
        review.Intervals = MeasureFrameIntervals(*recording.Sidecar->FrameTimesS, *review.FrameRate);
    FlagRun(review, recording.Sidecar);
    return {std::move(review), std::nullopt};
}
