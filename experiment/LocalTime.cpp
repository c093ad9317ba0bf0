#include "experiment/LocalTime.h"

#include <ctime>
#include <string_view>

std::string IsoLocalTime(std::chrono::system_clock::time_point when)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    // strftime writes the offset as "+0100"; ISO 8601's extended form wants "+01:00".
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
    if (length < 5)
        return std::string(text, length);
    // Put together rather than inserted into: GCC 12 warns, wrongly, that an
    // insert near the end may overlap (-Wrestrict).
    const std::string_view written(text, length);
    std::string iso(written.substr(0, length - 2));
    iso += ':';
    iso += written.substr(length - 2);
    return iso;
}
