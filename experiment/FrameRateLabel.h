#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// "Frame Rate = " followed by FrameRate / 10 with one decimal, written with
// the given decimal separator (the user's locale's).
std::string FrameRateLabel(int32_t frameRate, std::string_view decimalSeparator);
