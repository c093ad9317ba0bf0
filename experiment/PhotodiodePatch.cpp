/*
 * Names the patch's corners, places its square on a stage of a given size, tests whether that
 * square reaches into the cube's circle, and picks its colour on each frame. PatchCoversCube
 * places the square through PatchBoxOn, and both name lookups scan the one table below.
 */
#include "experiment/PhotodiodePatch.h"

#include "core/Arithmetic.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace {

// A name not in the table gives nothing, and a corner not in it gives an empty string.
constexpr std::array<std::pair<PatchCorner, std::string_view>, 4> CornerNames{{
    {PatchCorner::TopLeft, "top-left"},
    {PatchCorner::TopRight, "top-right"},
    {PatchCorner::BottomLeft, "bottom-left"},
    {PatchCorner::BottomRight, "bottom-right"},
}};

} // namespace

std::optional<PatchCorner> PatchCornerNamed(std::string_view name)
{
    for (const auto& [corner, text] : CornerNames)
        if (text == name)
            return corner;
    return std::nullopt;
}

std::string PatchCornerName(PatchCorner corner)
{
    for (const auto& [c, text] : CornerNames)
        if (c == corner)
            return std::string(text);
    return {};
}

PatchBox PatchBoxOn(const PhotodiodePatch& patch, int clientWidth, int clientHeight)
{
    const bool right = patch.Corner == PatchCorner::TopRight || patch.Corner == PatchCorner::BottomRight;
    const bool bottom = patch.Corner == PatchCorner::BottomLeft || patch.Corner == PatchCorner::BottomRight;
    // Right and bottom corners sit flush with the far edge: a 40-pixel patch at TopRight on an
    // 800-pixel-wide stage spans 760 up to 800.
    const int left = right ? clientWidth - patch.Size : 0;
    const int top = bottom ? clientHeight - patch.Size : 0;
    return {left, top, left + patch.Size, top + patch.Size};
}

bool PatchCoversCube(const PhotodiodePatch& patch, int clientWidth, int clientHeight, int cubeReach)
{
    // The cube is drawn about the stage's centre, rounded as its projection
    // rounds it; the patch's nearest pixel to that centre decides.
    const PatchBox box = PatchBoxOn(patch, clientWidth, clientHeight);
    const int64_t cx = Round(clientWidth * 0.5L);
    const int64_t cy = Round(clientHeight * 0.5L);
    // The clamp stops one short of Right and Bottom because they are exclusive. On an 800×600
    // stage with a 40-pixel top-left patch, the centre is (400, 300) and the nearest pixel is (39,
    // 39), so the squared distance is 361² + 261² = 198442.
    const int64_t nx = std::clamp<int64_t>(cx, box.Left, box.Right - 1);
    const int64_t ny = std::clamp<int64_t>(cy, box.Top, box.Bottom - 1);
    const int64_t dx = nx - cx;
    const int64_t dy = ny - cy;
    return dx * dx + dy * dy <= static_cast<int64_t>(cubeReach) * cubeReach;
}

Colour PatchColour(std::optional<int32_t> runFrame)
{
    // Frames 0, 2, 4 and so on are white and odd frames are black; no run frame gives black.
    return runFrame && *runFrame % 2 == 0 ? White : Black;
}
