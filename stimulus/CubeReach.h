#pragma once

// How far from the stage's centre the cube's lines reach, in pixels, at any
// angles: its corners are 100·√3 ≈ 173.2 pixels out, half the two-pixel pen
// and the rounding to whole pixels add the rest.
inline constexpr int CubeReach = 175;

// The same for a cube of `halfSide` pixels per model unit; an antialiased one
// reaches as far as the wider pen that erases it.
int CubeReachFor(double halfSide, bool antialias);
