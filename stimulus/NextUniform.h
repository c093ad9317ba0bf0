#pragma once

#include <cstdint>

// The disturbances' random source: a linear congruential generator over one
// 32-bit word. Advances `NoiseSeed` and returns it scaled into [0, 1).
// The seed is never set from the clock, so every session draws the same sequence.
long double NextUniform(uint32_t& NoiseSeed);
