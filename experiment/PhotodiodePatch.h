#pragma once

#include "core/Colour.h"
#include "stimulus/CubeReach.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A square in a corner of the stage for a photodiode taped over it: black
// outside runs, white on a run's first frame and then black and white in
// turn on every frame, so that the diode sees the run's start and every new
// picture.
enum class PatchCorner { TopLeft, TopRight, BottomLeft, BottomRight };

inline constexpr int SmallestPatch = 8; // pixels
inline constexpr int LargestPatch = 400;
inline constexpr int DefaultPatchSize = 40;

// How the patch changes, as a run's sidecar states it.
inline constexpr std::string_view PatchRule =
    "black outside runs; white on the run's first frame, then black and white in turn every frame";

struct PhotodiodePatch {
    PatchCorner Corner = PatchCorner::TopLeft;
    int Size = DefaultPatchSize;

    friend bool operator==(const PhotodiodePatch&, const PhotodiodePatch&) = default;
};

// "top-left", "top-right", "bottom-left", "bottom-right", and back.
std::optional<PatchCorner> PatchCornerNamed(std::string_view name);
std::string PatchCornerName(PatchCorner corner);

// (left, top, right, bottom), right and bottom exclusive, on a stage of this size.
struct PatchBox {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    friend bool operator==(const PatchBox&, const PatchBox&) = default;
};
PatchBox PatchBoxOn(const PhotodiodePatch& patch, int clientWidth, int clientHeight);

// Whether the patch would reach into the circle the cube turns within,
// `cubeReach` pixels around the stage's centre.
bool PatchCoversCube(const PhotodiodePatch& patch, int clientWidth, int clientHeight, int cubeReach = CubeReach);

// The patch's colour on a frame: `runFrame` counts a run's frames from 0,
// none outside runs.
Colour PatchColour(std::optional<int32_t> runFrame);
