#include "experiment/FrameRateLabel.h"

#include <cstdlib>

std::string FrameRateLabel(int32_t frameRate, std::string_view decimalSeparator)
{
    // FrameRate is in tenths, so one decimal is exact: no rounding to do.
    const bool negative = frameRate < 0;
    const int64_t magnitude = std::llabs(static_cast<int64_t>(frameRate));
    std::string text = "Frame Rate = ";
    if (negative)
        text += '-';
    text += std::to_string(magnitude / 10);
    text += decimalSeparator;
    text += std::to_string(magnitude % 10);
    return text;
}
