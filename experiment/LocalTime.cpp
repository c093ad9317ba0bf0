#include "experiment/LocalTime.h"

#include <ctime>

std::string IsoLocalTime(std::chrono::system_clock::time_point when)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    // strftime writes the offset as "+0100"; ISO 8601's extended form wants "+01:00".
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
    std::string iso(text, length);
    if (iso.size() >= 5)
        iso.insert(iso.size() - 2, ":");
    return iso;
}
