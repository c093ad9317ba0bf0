#pragma once

#include <cstdint>

// A run lasts a minute at the nominal frame rate, one sample per frame.
// frameRate is in tenths of frames per second.
constexpr int32_t RunLengthFor(int32_t frameRate)
{
    return frameRate * 6;
}
