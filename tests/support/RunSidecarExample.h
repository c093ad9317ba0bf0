#pragma once

#include "data/RunSidecar.h"

#include <cstdint>
#include <optional>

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
