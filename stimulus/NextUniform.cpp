#include "stimulus/NextUniform.h"

#include <cmath>

long double NextUniform(uint32_t& NoiseSeed)
{
    // Unsigned arithmetic wraps modulo 2^32, which is the generator's modulus.
    NoiseSeed = NoiseSeed * 134775813u + 1u;
    return std::ldexp(static_cast<long double>(NoiseSeed), -32);
}
