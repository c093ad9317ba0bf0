// A run's start as a BIDS scans table takes it: UTC with "Z" when the offset
// is known, the local time as it is when not, nothing when it is no time.
#include "cli/AcquisitionTime.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// One start time to convert, named for the test. expected holds nothing when the text must be
// refused.
struct StartCase {
    std::string name;
    std::string started;
    std::optional<std::string> expected;
};

void PrintTo(const StartCase& c, std::ostream* out)
{
    *out << c.name;
}

class AcquisitionTimeOf : public ::testing::TestWithParam<StartCase> {};

TEST_P(AcquisitionTimeOf, Start)
{
    // Compares the optionals, so a refusal must give nothing rather than an empty string.
    EXPECT_EQ(AcquisitionTime(GetParam().started), GetParam().expected);
}

// For example, 2026-03-01T00:10:00+05:45 less 5 h 45 min crosses midnight back to
// 2026-02-28T18:25:00Z. Offsets may be +HH:MM, +HHMM or +HH. A fraction of more than six digits is
// cut, not rounded: .123456789 gives .123456. 2026 has no 29 February, while 2028 does. Hour 24, a
// missing seconds field, a space for T, an offset of 24 hours, trailing text and an empty fraction
// are all refused.
INSTANTIATE_TEST_SUITE_P(
    Starts, AcquisitionTimeOf,
    ::testing::Values(
        StartCase{"EastOfUtc", "2026-12-15T10:15:02+01:00", "2026-12-15T09:15:02Z"},
        StartCase{"WestOfUtcIntoTheNextDay", "2026-12-31T20:30:00-05:00", "2027-01-01T01:30:00Z"},
        StartCase{"EastOfUtcIntoThePreviousDay", "2026-03-01T00:10:00+05:45", "2026-02-28T18:25:00Z"},
        StartCase{"LeapDay", "2028-03-01T00:00:00+01:00", "2028-02-29T23:00:00Z"},
        StartCase{"UtcKept", "2026-12-15T10:15:02Z", "2026-12-15T10:15:02Z"},
        StartCase{"CompactOffset", "2026-12-15T10:15:02+0130", "2026-12-15T08:45:02Z"},
        StartCase{"HoursOnlyOffset", "2026-12-15T10:15:02+02", "2026-12-15T08:15:02Z"},
        StartCase{"FractionKept", "2026-12-15T10:15:02.25+01:00", "2026-12-15T09:15:02.25Z"},
        StartCase{"FractionCutToMicroseconds", "2026-12-15T10:15:02.123456789Z",
                  "2026-12-15T10:15:02.123456Z"},
        StartCase{"NoOffsetStaysLocal", "2026-12-15T10:15:02", "2026-12-15T10:15:02"},
        StartCase{"NoSuchDay", "2026-02-29T10:15:02+01:00", std::nullopt},
        StartCase{"HourTwentyFour", "2026-12-15T24:00:00Z", std::nullopt},
        StartCase{"NoSeconds", "2026-12-15T10:15+01:00", std::nullopt},
        StartCase{"SpaceForT", "2026-12-15 10:15:02Z", std::nullopt},
        StartCase{"OffsetOfADay", "2026-12-15T10:15:02+24:00", std::nullopt},
        StartCase{"TextAfterTheOffset", "2026-12-15T10:15:02+01:00 CET", std::nullopt},
        StartCase{"EmptyFraction", "2026-12-15T10:15:02.Z", std::nullopt},
        StartCase{"NotATime", "yesterday", std::nullopt},
        StartCase{"Empty", "", std::nullopt}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return info.param.name; });

} // namespace
