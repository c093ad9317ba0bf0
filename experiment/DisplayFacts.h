#pragma once

#include <string>

// The screen the stage is shown on, as the window system reports it.
struct DisplayFacts {
    std::string Name;
    int WidthPx = 0; // the whole screen
    int HeightPx = 0;
    double WidthMm = 0.0; // 0 where the system does not say
    double HeightMm = 0.0;

    friend bool operator==(const DisplayFacts&, const DisplayFacts&) = default;
};

// What the experimenter measured: the width of the screen's picture and the
// distance from the participant's eyes to the screen.
struct ViewingGeometry {
    double ScreenWidthCm = 0.0;
    double ViewingDistanceCm = 0.0;

    friend bool operator==(const ViewingGeometry&, const ViewingGeometry&) = default;
};

// Both are given in centimetres within this range.
inline constexpr double SmallestViewingCm = 1.0;
inline constexpr double LargestViewingCm = 1000.0;
