/*
 * Reads an ISO 8601 start time by hand, moving one cursor `at` along the text. Digits and Expect
 * take the fixed fields, and ReadOffset takes the optional zone at the end. std::chrono then
 * shifts the time to UTC, and snprintf formats it back. Each helper reports bad text as nothing or
 * false, and AcquisitionTime passes that on as nothing.
 */
#include "cli/AcquisitionTime.h"

#include <chrono>
#include <cstdio>

namespace {

constexpr std::size_t MaxFractionDigits = 6;

// Reads exactly `digits` decimal digits at `at`, moving past them.
std::optional<int> Digits(std::string_view text, std::size_t& at, std::size_t digits)
{
    // Too few characters left fails before any digit is read: asking for 4 digits from "12" gives
    // nothing and leaves `at` unchanged.
    if (text.size() < at + digits)
        return std::nullopt;
    int value = 0;
    for (std::size_t i = at; i < at + digits; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    at += digits;
    return value;
}

bool Expect(std::string_view text, std::size_t& at, char c)
{
    if (at >= text.size() || text[at] != c)
        return false;
    ++at;
    return true;
}

// The offset from UTC after the time: "Z", "+hh:mm", "+hhmm" or "+hh" (or
// "-"), in minutes; nothing when the text ends without one.
struct Offset {
    bool Known = false;
    int Minutes = 0;
};

std::optional<Offset> ReadOffset(std::string_view text, std::size_t& at)
{
    if (at == text.size())
        return Offset{};
    // "Z" is accepted only as the last character; "Z" followed by more text fails at the sign test
    // below.
    if (text[at] == 'Z' && at + 1 == text.size())
        return Offset{true, 0};
    if (text[at] != '+' && text[at] != '-')
        return std::nullopt;
    // The sign applies to hours and minutes together: "-05:30" gives -330.
    const int sign = text[at++] == '-' ? -1 : 1;
    const std::optional<int> hours = Digits(text, at, 2);
    if (!hours)
        return std::nullopt;
    int minutes = 0;
    // The colon is optional, which is why Expect's result is ignored. Anything after the hours
    // must still be two digits, so "+01:" and "+1" fail.
    if (at < text.size()) {
        Expect(text, at, ':');
        const std::optional<int> read = Digits(text, at, 2);
        if (!read)
            return std::nullopt;
        minutes = *read;
    }
    // Text left over after the offset is rejected, as are offsets beyond 23:59.
    if (at != text.size() || *hours > 23 || minutes > 59)
        return std::nullopt;
    return Offset{true, sign * (*hours * 60 + minutes)};
}

} // namespace

std::optional<std::string> AcquisitionTime(std::string_view started)
{
    using namespace std::chrono;
    std::size_t at = 0;
    const std::optional<int> yearNumber = Digits(started, at, 4);
    if (!yearNumber || !Expect(started, at, '-'))
        return std::nullopt;
    const std::optional<int> monthNumber = Digits(started, at, 2);
    if (!monthNumber || !Expect(started, at, '-'))
        return std::nullopt;
    const std::optional<int> dayNumber = Digits(started, at, 2);
    if (!dayNumber || !Expect(started, at, 'T'))
        return std::nullopt;
    const std::optional<int> hour = Digits(started, at, 2);
    if (!hour || !Expect(started, at, ':'))
        return std::nullopt;
    const std::optional<int> minute = Digits(started, at, 2);
    if (!minute || !Expect(started, at, ':'))
        return std::nullopt;
    const std::optional<int> second = Digits(started, at, 2);
    if (!second)
        return std::nullopt;
    std::string_view fraction;
    // Any number of fraction digits is read. They are kept as text and cut later, but a lone "."
    // is rejected.
    if (at < started.size() && started[at] == '.') {
        const std::size_t first = ++at;
        while (at < started.size() && started[at] >= '0' && started[at] <= '9')
            ++at;
        fraction = started.substr(first, at - first);
        if (fraction.empty())
            return std::nullopt;
    }
    const std::optional<Offset> offset = ReadOffset(started, at);
    const year_month_day date{year{*yearNumber}, month{static_cast<unsigned>(*monthNumber)},
                              day{static_cast<unsigned>(*dayNumber)}};
    // date.ok() rejects days such as February 30, and a second of 60 is rejected too.
    if (!offset || !date.ok() || *hour > 23 || *minute > 59 || *second > 59)
        return std::nullopt;

    const sys_seconds local = sys_days(date) + hours(*hour) + minutes(*minute) + seconds(*second);
    // Subtracting the offset gives UTC, and the day arithmetic carries across dates:
    // "2026-01-01T00:30:00+01:00" gives 2025-12-31T23:30:00.
    const sys_seconds utc = local - minutes(offset->Minutes);
    const sys_days utcDay = floor<days>(utc);
    const year_month_day utcDate(utcDay);
    const hh_mm_ss<seconds> time(utc - utcDay);
    const int utcYear = static_cast<int>(utcDate.year());
    // An offset can push year 0000 to -1, or year 9999 to 10000; neither fits the four-digit
    // field, so nothing is returned.
    if (utcYear < 0 || utcYear > 9999)
        return std::nullopt;

    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d", utcYear,
                  static_cast<unsigned>(utcDate.month()), static_cast<unsigned>(utcDate.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    std::string result = text;
    if (!fraction.empty())
        result += "." + std::string(fraction.substr(0, MaxFractionDigits));
    // With no offset, Minutes is 0, so the local time passes through unchanged and gets no "Z".
    if (offset->Known)
        result += 'Z';
    return result;
}
