#pragma once

#include <array>

inline constexpr int PathLength = 16;

// Pixels per model unit: the cube's side of 2 units is 200 pixels unless a
// run sets its size.
inline constexpr double DefaultCubeHalfSide = 100.0;

// A point of the cube's pen path, in model units; Y points up.
struct TPathPoint {
    bool Pen = false; // false: move the pen to the point; true: draw a line to it
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;
};

// A projected point: pixel coordinates of the client area, y down; whole
// pixels unless the figure is drawn antialiased.
struct TScreenPoint {
    bool Pen = false;
    double x = 0.0;
    double y = 0.0;

    friend bool operator==(const TScreenPoint&, const TScreenPoint&) = default;
};

using TCubePath = std::array<TPathPoint, PathLength>;
using TScreenPath = std::array<TScreenPoint, PathLength>;
