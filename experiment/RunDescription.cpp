/*
 * Builds a run's sidecar from the run's start settings and results, the window's stage facts and
 * the session settings. Screen and cube facts go through DescribeStage. When a timing report
 * exists, frame times, shown times and response events are all written in seconds from the first
 * frame's start, using the report's tick frequency.
 */
#include "experiment/RunDescription.h"

#include "core/ResponseKeys.h"
#include "data/RunFieldJson.h"
#include "experiment/EvenRate.h"
#include "experiment/ShownTimes.h"

#include <algorithm>
#include <vector>

namespace {

void DescribeStage(const CubeSizing& cube, const SessionSettings& session, RunSidecar& sidecar)
{
    // Everything read from the display is skipped when the session has none; the viewing geometry
    // below is copied either way.
    if (const std::optional<DisplayFacts>& display = session.Display) {
        sidecar.ScreenName = display->Name;
        sidecar.ScreenWidthPx = display->WidthPx;
        sidecar.ScreenHeightPx = display->HeightPx;
        // A size of 0 is the system not saying.
        if (display->WidthMm > 0 && display->HeightMm > 0) {
            sidecar.ScreenWidthMm = display->WidthMm;
            sidecar.ScreenHeightMm = display->HeightMm;
        }
        if (session.Viewing && display->WidthPx > 0)
            sidecar.PixelsPerDegree = PixelsPerDegree(*session.Viewing, display->WidthPx);
    }
    if (session.Viewing) {
        sidecar.ScreenWidthCm = session.Viewing->ScreenWidthCm;
        sidecar.ViewingDistanceCm = session.Viewing->ViewingDistanceCm;
    }
    sidecar.CubeSidePx = cube.SidePx;
    sidecar.CubeSizeDeg = cube.Degrees;
    sidecar.Antialias = session.Antialias;
}

// When every sample's frame was shown, as the sidecar's reader takes them: none
// before its frame's start, each in a later microsecond than the one before.
// Otherwise none, rather than a sidecar that cannot be read.
void DescribeShown(const EndedRun& run, double frequency, RunSidecar& sidecar)
{
    // A negative Recorded count is treated as zero, which leaves the shown times unset.
    const auto recorded = static_cast<std::size_t>(std::max(run.Recorded, 0));
    if (!sidecar.ShownMethod || !sidecar.Timing || recorded == 0 || run.FrameStarts.size() < recorded || run.Shown.size() < recorded)
        return;
    const std::span<const int64_t> starts = run.FrameStarts.first(recorded);
    const std::span<const int64_t> shown = run.Shown.first(recorded);
    std::vector<double> times(recorded);
    for (std::size_t i = 0; i < recorded; ++i) {
        // Measured from the first frame's start, as the frame times are, so both series share one
        // origin; e.g. at 1,000,000 counts per second, a shown time 16,700 counts after it gives
        // 0.0167 s.
        times[i] = static_cast<double>(shown[i] - starts[0]) / frequency;
        // A single shown time before its own frame's start, or one that does not round to a later
        // microsecond than the last, drops the whole series.
        if (shown[i] < starts[i] || (i > 0 && RoundedToMicrosecond(times[i]) <= RoundedToMicrosecond(times[i - 1])))
            return;
    }
    sidecar.ShownS = std::move(times);
    // Reached only once every time has passed, so the latency figures cover the same samples.
    if (const std::optional<ShownLatency> latency = SummariseShownLatency(starts, shown, run.Timing->TickFrequency)) {
        sidecar.Timing->ShownLatencyMedianMs = latency->MedianMs;
        sidecar.Timing->ShownLatencyP99Ms = latency->P99Ms;
        sidecar.Timing->ShownLatencyMaxMs = latency->MaxMs;
    }
}

} // namespace

RunSidecar DescribeRun(const EndedRun& run, const StageFacts& stage, const SessionSettings& session)
{
    const RunStart& start = run.Start;
    RunSidecar sidecar;
    sidecar.ProgramVersion = session.ProgramVersion;
    if (!start.RunId.empty())
        sidecar.RunId = start.RunId;
    sidecar.Started = start.Started;
    sidecar.Participant = session.Participant;
    sidecar.Session = session.Session;
    // FrameRate is kept in tenths, so 600 becomes 60.0 frames per second.
    sidecar.FrameRate = start.FrameRate / 10.0;
    sidecar.RunLength = start.RunLength;
    sidecar.Samples = run.Recorded;
    // E.g. 1800 recorded of a RunLength of 3600 marks the run as stopped early.
    sidecar.StoppedEarly = run.Recorded < start.RunLength;
    sidecar.ControlX = start.Axes.ControlX;
    sidecar.ControlY = start.Axes.ControlY;
    sidecar.DisturbX = start.Axes.DisturbX;
    sidecar.DisturbY = start.Axes.DisturbY;
    sidecar.SetX = start.Axes.SetX;
    sidecar.SetY = start.Axes.SetY;
    sidecar.Slowing = start.Slowing;
    sidecar.DisturbanceClock = std::string(DisturbanceClockName(start.DistClock));
    sidecar.ClientWidth = start.ClientWidth;
    sidecar.ClientHeight = start.ClientHeight;
    sidecar.OuterWidth = stage.OuterWidth;
    sidecar.RefreshRate = stage.RefreshRate;
    // Refreshes per frame need both a known refresh rate and a positive frame rate; otherwise both
    // fields stay unset.
    if (stage.RefreshRate && start.FrameRate > 0) {
        const RateOnDisplay rate = RateOn(start.FrameRate, *stage.RefreshRate);
        sidecar.RefreshesPerFrame = rate.RefreshesPerFrame;
        sidecar.EvenRate = rate.Even;
    }
    sidecar.Pacing = session.Pacing;
    sidecar.ShownMethod = stage.ShownMethod;
    if (session.Photodiode)
        sidecar.Photodiode = RunSidecarPhotodiode{PatchCornerName(session.Photodiode->Corner),
                                                  session.Photodiode->Size, std::string(PatchRule)};
    sidecar.Generator = start.Generator;
    if (!start.Responses.empty())
        sidecar.Responses = ResponseKeysText(start.Responses);
    DescribeStage(start.Cube, session, sidecar);

    if (const std::optional<RunReport>& report = run.Timing) {
        // A tick frequency below 1 is taken as 1, so none of the divisions below divides by zero.
        const double frequency = static_cast<double>(std::max<int64_t>(report->TickFrequency, 1));
        const double duration = report->Duration / frequency;
        // Given in order: frame count, seconds, frames per second (0 without duration), longest
        // frame in milliseconds, late frames.
        sidecar.Timing = RunSidecarTiming{report->Frames, duration,
                                          duration > 0 ? report->Frames / duration : 0.0,
                                          report->LongestFrame * 1000.0 / frequency, report->LateFrames};
        // One time per sample, from the start of the frame that recorded it;
        // none at all when some are missing.
        const std::span<const int64_t> starts = run.FrameStarts;
        if (starts.size() >= static_cast<std::size_t>(run.Recorded)) {
            std::vector<double> times(static_cast<std::size_t>(run.Recorded));
            for (std::size_t i = 0; i < times.size(); ++i)
                times[i] = static_cast<double>(starts[i] - starts[0]) / frequency;
            sidecar.FrameTimesS = std::move(times);
        }
        DescribeShown(run, frequency, sidecar);
        // Events need a frame start for their origin. Each event's sample is clamped to 0 through
        // Recorded - 1, so one seen after the last recorded sample names that sample.
        if (!start.Responses.empty() && !starts.empty()) {
            std::vector<RunSidecarEvent> events;
            events.reserve(run.Events.size());
            for (const ResponseEvent& event : run.Events) {
                events.push_back({event.Key, event.Press, static_cast<double>(event.At - starts[0]) / frequency,
                                  std::clamp(event.Sample, 0, std::max(run.Recorded - 1, 0))});
            }
            sidecar.Events = std::move(events);
        }
    }
    return sidecar;
}
