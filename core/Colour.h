/*
 * An RGB colour of three bytes, compared member by member, with white and black as constants.
 */
#pragma once

#include <cstdint>

struct Colour {
    uint8_t Red = 0;
    uint8_t Green = 0;
    uint8_t Blue = 0;

    friend constexpr bool operator==(const Colour&, const Colour&) = default;
};

inline constexpr Colour White{255, 255, 255};
inline constexpr Colour Black{0, 0, 0};
