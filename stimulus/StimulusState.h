#pragma once

#include "stimulus/PathPoint.h"

#include <cstdint>

// What the figure itself carries from frame to frame: its angles, the two
// disturbances' filter stages, the random generator and the paths.
struct StimulusState {
    double AngleX = 0.0; // turn about the vertical axis, as last drawn
    double AngleY = 0.0; // tilt about the horizontal axis, as last drawn

    double DistX1 = 0.0, DistX2 = 0.0, DistX3 = 0.0; // DistX3 is the output
    double DistY1 = 0.0, DistY2 = 0.0, DistY3 = 0.0;
    double Slowing = 60.0; // divisor of every disturbance stage
    // The factor on the size of each frame's random input: 1 but where the
    // disturbance's clock is time and the frame rate is not its reference.
    double InputScale = 1.0;

    uint32_t NoiseSeed = 0;

    // Pixels per model unit: half the cube's side.
    double CubeHalfSide = DefaultCubeHalfSide;
    // Lines at sub-pixel precision, antialiased, instead of whole pixels.
    bool Antialias = false;

    TCubePath CubePath{};
    TScreenPath ScreenPath{}; // the projection last drawn
};

// How the experimenter and the participant steer each axis: the fixed angles
// of the sliders, the mouse angles, and the switches that choose between them
// and add the disturbance.
struct AxisSettings {
    double MouseX = 0.0;
    double MouseY = 0.0;
    double SetX = 0.0;
    double SetY = 0.0;
    bool ControlX = false;
    bool ControlY = false;
    bool DisturbX = false;
    bool DisturbY = false;

    friend bool operator==(const AxisSettings&, const AxisSettings&) = default;
};

// `settings` with the mouse angles of `pointer`: a protocol row or the panel
// sets up the axes, but the mouse stays where it is.
inline AxisSettings WithMouseOf(AxisSettings settings, const AxisSettings& pointer)
{
    settings.MouseX = pointer.MouseX;
    settings.MouseY = pointer.MouseY;
    return settings;
}
