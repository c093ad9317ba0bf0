#pragma once

#include <string>

// How a ".nck" file writes a value: fixed point with three decimals.
//
// The value is rounded once, halves away from zero, at the third decimal or at
// the tenth significant digit, whichever is the higher position; positions
// after that are written as "0". The rounding works on the exact decimal
// expansion of the double, so 0.0625 (exactly representable) gives "0.063".
// A negative value that rounds to zero is written without a sign. A value
// whose magnitude, so rounded, reaches 10^10 is written in exponent form: the
// significant digits with a point after the first (no point when only one
// digit remains), "E" and the power of ten, e.g. "1.23456789E10", "1E10".
// At the top of the double range, where rounding up would give a number beyond
// the largest double, the ten digits are cut instead: the largest double is
// "1.797693134E308", so every finite value written reads back.
//
// NaN and infinities never come from a run; they are written "NAN", "INF"
// and "-INF", which the reader refuses with a message naming the field rather
// than loading a made-up number.
std::string FormatNumber(double value);

// The same text appended to `out`, without a temporary string.
void AppendNumber(std::string& out, double value);
