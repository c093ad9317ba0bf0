#pragma once

#include "data/RunSidecar.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

// The description the window writes for participant P07's third run of session
// 2 at 45 fps on a 1920-pixel-wide stage, with the mouse and the disturbance on
// X only, after `samples` samples. The generator, the timing and the frame
// times are left to each test, which fills in the values it looks at.
inline RunSidecar ExampleRunSidecar(int32_t samples)
{
    RunSidecar s;
    s.ProgramVersion = "1.0";
    s.Started = "2026-12-15T10:15:02+01:00";
    s.Participant = "P07";
    s.Session = "2";
    s.Run = 3;
    s.FrameRate = 45.0;
    s.RunLength = 2700;
    s.Samples = samples;
    s.StoppedEarly = samples < 2700;
    s.ControlX = true;
    s.ControlY = false;
    s.DisturbX = true;
    s.DisturbY = false;
    s.SetX = 0.0;
    s.SetY = 0.0;
    s.Slowing = 60.0;
    s.DisturbanceClock = "frame";
    s.ClientWidth = 1920;
    s.ClientHeight = 1017;
    s.OuterWidth = 1920;
    s.Pacing = "hybrid";
    return s;
}

// What another program might write: the number of samples, which must be
// known, and the frame rate when given; everything else unknown.
inline RunSidecar SparseRunSidecar(int32_t samples, std::optional<double> frameRate = std::nullopt)
{
    RunSidecar s;
    s.Samples = samples;
    s.FrameRate = frameRate;
    return s;
}

// A sidecar with every field known, the numbers chosen so that anything short
// of full precision would change them.
inline RunSidecar EveryFieldKnownSidecar()
{
    RunSidecar s = ExampleRunSidecar(4);
    s.Condition = "track-xy_2";
    s.Practice = false;
    s.Recovered = true;
    s.RunId = "k3j9x0a1q7m2v5c8";
    s.MissingSamples = std::vector<int32_t>{5, 6, 900};
    s.ControlX = true;
    s.ControlY = false;
    s.DisturbX = false;
    s.DisturbY = true;
    s.SetX = 1.0 / 3.0;
    s.SetY = -0.1;
    s.Slowing = 60.000000000000007;
    s.DisturbanceClock = "time";
    s.RefreshRate = 59.950000762939453;
    s.RefreshesPerFrame = 1.3322222391764323;
    s.EvenRate = false;
    s.MissedRefreshes = 3;
    s.MissedRefreshesSource = "refresh-counter";
    s.Photodiode = RunSidecarPhotodiode{"bottom-right", 40, "white on the first frame"};
    s.ScreenName = "DP-2";
    s.ScreenWidthPx = 1920;
    s.ScreenHeightPx = 1080;
    s.ScreenWidthMm = 531.0;
    s.ScreenHeightMm = 299.0;
    s.ScreenWidthCm = 53.1;
    s.ViewingDistanceCm = 57.0;
    s.CubeSidePx = 180.31145629839847;
    s.CubeSizeDeg = 5.0;
    s.PixelsPerDegree = 36.04031739700536;
    s.Antialias = true;
    s.Seed = 4294967295u;
    s.Generator =
        RunSidecarGenerator{4294967295u, {0.1, -2.718281828459045, 5e-324}, {1e300, -0.0, std::nextafter(1.0, 2.0)}};
    s.Protocol = RunSidecarProtocol{
        "study, pilot.csv", "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08", 7, 2, 12, "shuffled"};
    s.Instructions = "Hold the cube still,\n\tthen \"let go\".";
    s.Responses = "left|space";
    s.RerunOf = 2;
    s.RatingQuestion = "How hard was it?";
    s.RatingScale = "1-7";
    s.Rating = 5;
    s.RatingTimeS = 2.25;
    s.ShownMethod = "x11-round-trip";
    s.Timing = RunSidecarTiming{4, 0.088889, 44.99, 22.5, 1, 0.8125, 1.0625, 1.25};
    s.FrameTimesS = std::vector<double>{0.0, 0.022222, 0.044445, 0.066667};
    // The last frame's swap had not completed when the run ended.
    s.SwapTimesS = std::vector<double>{0.004101, 0.026324, 0.065003};
    s.SwapRefreshes = std::vector<int32_t>{0, 1, 4};
    s.ShownS = std::vector<double>{0.000813, 0.023034, 0.045695, 0.067729};
    s.Events = std::vector<RunSidecarEvent>{
        {"left", true, 0.012346, 0}, {"space", true, 0.044446, 2}, {"left", false, 0.051, 2}};
    return s;
}
