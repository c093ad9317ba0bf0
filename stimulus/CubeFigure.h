#pragma once

#include "stimulus/PathPoint.h"

// The wire-frame cube as one pen path that draws each of its twelve edges once:
// the face at X = -1, the edge over to X = 1, the face at X = 1, then the three
// joining edges still missing. Start-up copies it into the state's CubePath and
// only that copy is drawn.
inline constexpr TCubePath CubeFigure{{
    {false, -1, -1, -1},
    {true, -1, -1, 1},
    {true, -1, 1, 1},
    {true, -1, 1, -1},
    {true, -1, -1, -1},
    {true, 1, -1, -1},
    {true, 1, -1, 1},
    {true, 1, 1, 1},
    {true, 1, 1, -1},
    {true, 1, -1, -1},
    {false, 1, 1, -1},
    {true, -1, 1, -1},
    {false, -1, 1, 1},
    {true, 1, 1, 1},
    {false, 1, -1, 1},
    {true, -1, -1, 1},
}};
