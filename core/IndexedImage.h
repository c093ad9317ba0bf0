#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A picture of few colours, each pixel an index into its palette: a plot holds
// eight colours, and a byte a pixel is a quarter of what 32-bit pixels are.
struct IndexedImage {
    static constexpr std::size_t MaxColours = 256;

    int Width = 0;
    int Height = 0;
    std::vector<uint32_t> Palette; // 0xRRGGBB, at most MaxColours
    std::vector<uint8_t> Pixels; // Width x Height indices, row after row
};
