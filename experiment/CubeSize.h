#pragma once

#include "experiment/DisplayFacts.h"
#include "experiment/SessionSettings.h"
#include "stimulus/PathPoint.h"

#include <optional>
#include <string>

// The cube's side in pixels for `degrees` of visual angle seen from
// `viewing`'s distance on a screen `screenWidthPx` pixels wide:
// 2 · D · tan(S / 2) · (pixels per cm).
double CubeSidePixels(double degrees, const ViewingGeometry& viewing, int screenWidthPx);

// Pixels per degree of visual angle at the screen's centre: the width of
// one degree there, 2 · D · tan(0.5°) · (pixels per cm).
double PixelsPerDegree(const ViewingGeometry& viewing, int screenWidthPx);

// A cube smaller than this is not drawn as a cube.
inline constexpr double SmallestCubeSide = 8.0; // pixels

// The size a run's cube is drawn at: the degrees it was set to (nothing when
// it is sized in pixels) and its side in pixels.
struct CubeSizing {
    std::optional<double> Degrees;
    double SidePx = 2 * DefaultCubeHalfSide;
};

// `degrees` (a row's, or the session's) on the session's screen; without
// degrees, or before the screen is known, the cube keeps its 200 pixels.
CubeSizing CubeSizingFor(std::optional<double> degrees, const SessionSettings& session);

// Sizes in degrees need the viewing geometry: what is missing, said of the
// option or of the first protocol row that sets one.
std::optional<std::string> ViewingProblem(const SessionSettings& session);

// Whether every cube the session will draw (the option's size and each of the
// protocol's rows') fits on a stage of this size and shows as a cube; what is
// wrong, said of the option or the row's line and column, if not.
std::optional<std::string> CubeSizeProblem(const SessionSettings& session, int stageWidth, int stageHeight);

// The reach of the largest cube the session draws, for what must keep clear of it.
int LargestCubeReach(const SessionSettings& session);
