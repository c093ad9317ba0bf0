#pragma once

#include <string>

// The shortest decimal text that reads back to exactly `value` ("0.1", "-2.5",
// "1e-05"), in the C locale whatever the user's settings, so other tools read
// the numbers back without loss.
std::string ShortestDecimal(double value);
void AppendShortestDecimal(std::string& text, double value);

// `value` to `digits` significant digits, for tables meant to be read by people.
std::string RoundedDecimal(double value, int digits = 6);
