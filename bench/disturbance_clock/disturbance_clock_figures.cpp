// The disturbance in seconds under both clocks: the velocity sd (rad/s) and
// the other figures of 60 s runs at 15, 30, 45 and 60 fps, each over many
// seeded runs, with each rate's ratio to 60 fps; then what the time clock
// costs a frame, against the frame clock's frame, and working out a rate's
// pace once.
//
//   disturbance_clock_figures [SEEDS]   (default 1000 runs per rate and clock)
#include "stimulus/Disturbance.h"
#include "stimulus/DisturbanceClock.h"
#include "tests/support/DisturbanceStatistics.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

// Nanoseconds per call of `work`, over `calls` calls.
template <typename Work> double NanosecondsEach(long calls, Work&& work)
{
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < calls; ++i)
        work(i);
    const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / static_cast<double>(calls);
}

} // namespace

int main(int argc, char** argv)
{
    const long runs = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1000;
    if (runs < 1 || runs > 1'000'000) {
        std::fprintf(stderr, "usage: disturbance_clock_figures [SEEDS from 1 to 1000000]\n");
        return 2;
    }
    std::mt19937 words(20251225);
    std::vector<uint32_t> seeds(static_cast<std::size_t>(runs));
    for (uint32_t& seed : seeds)
        seed = static_cast<uint32_t>(words());

    std::printf("60 s runs from %ld seeds, stages from 0, both axes pooled\n", runs);
    std::printf("%-6s %4s  %10s %8s  %8s %8s  %12s %8s  %10s\n", "clock", "fps", "vel sd", "/60fps", "sd rad", "/60fps",
                "acc sd", "/60fps", "corr 1 s");
    for (const DisturbanceClock clock : {DisturbanceClock::Frame, DisturbanceClock::Time}) {
        const DisturbanceStatistics reference = MeasureDisturbance(clock, 60, seeds);
        for (const int fps : {15, 30, 45, 60}) {
            const DisturbanceStatistics at = fps == 60 ? reference : MeasureDisturbance(clock, fps, seeds);
            std::printf("%-6s %4d  %10.4f %8.4f  %8.4f %8.4f  %12.4f %8.4f  %10.4f\n",
                        DisturbanceClockName(clock).data(), fps, at.VelocitySd, at.VelocitySd / reference.VelocitySd,
                        at.Sd, at.Sd / reference.Sd, at.AccelerationSd, at.AccelerationSd / reference.AccelerationSd,
                        at.CorrelationAfterASecond);
        }
    }

    std::printf("\npace at each rate (divisor of every stage, factor on the input)\n");
    for (const int fps : {15, 30, 45, 60}) {
        const DisturbancePace pace = PaceOf(DisturbanceClock::Time, fps * 10, FrameSlowing);
        std::printf("time %2d fps: %.6f, %.6f\n", fps, pace.Slowing, pace.InputScale);
    }

    constexpr long Frames = 20'000'000;
    StimulusState byFrame;
    UsePace(byFrame, PaceOf(DisturbanceClock::Frame, 300, FrameSlowing));
    StimulusState byTime;
    UsePace(byTime, PaceOf(DisturbanceClock::Time, 300, FrameSlowing));
    const double frameNs = NanosecondsEach(Frames, [&](long) { AdvanceDisturbances(byFrame); });
    const double timeNs = NanosecondsEach(Frames, [&](long) { AdvanceDisturbances(byTime); });
    double sink = 0.0;
    const double paceNs = NanosecondsEach(1'000'000, [&](long i) {
        sink += PaceOf(DisturbanceClock::Time, static_cast<int32_t>(150 + i % 450), FrameSlowing).Slowing;
    });
    std::printf("\nboth disturbances' frame at 30 fps: frame clock %.1f ns, time clock %.1f ns (ratio %.3f)\n", frameNs,
                timeNs, timeNs / frameNs);
    std::printf("a rate's pace, worked out once per rate or clock change: %.1f ns (%.2f frames' disturbance work)"
                " [%g %g %g]\n",
                paceNs, paceNs / timeNs, byFrame.DistX3, byTime.DistX3, sink);
    return 0;
}
