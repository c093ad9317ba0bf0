/*
 * Checks two text helpers. FrameRateLabel turns a rate in tenths of a frame per second into a
 * label with one decimal, using the decimal separator it is given. ErrorBoxText adds a full stop
 * to an error message only when its last character sorts above '.'.
 */
#include "experiment/ErrorText.h"
#include "experiment/FrameRateLabel.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

TEST(FrameRateLabel, WritesOneDecimalWithTheLocaleSeparator)
{
    // Each rate is in tenths: 457 is 45.7, and 5 keeps its leading zero as 0.5.
    const std::pair<int, const char*> cases[] = {
        {450, "Frame Rate = 45.0"}, {150, "Frame Rate = 15.0"}, {600, "Frame Rate = 60.0"},
        {457, "Frame Rate = 45.7"}, {5, "Frame Rate = 0.5"},
    };
    for (const auto& [rate, text] : cases)
        EXPECT_EQ(FrameRateLabel(rate, "."), text);
    EXPECT_EQ(FrameRateLabel(457, ","), "Frame Rate = 45,7");
}

TEST(ErrorBoxText, AddsAFullStopOnlyAfterCharactersAboveTheDot)
{
    // The empty message has no last character to test, so it stays empty.
    const std::pair<const char*, const char*> cases[] = {
        {"Disk full", "Disk full."},
        {"Read beyond end of file", "Read beyond end of file."},
        {"Already ends.", "Already ends."},
        {"Ends with a dash -", "Ends with a dash -"},   // '-' is below '.'
        {"Ends with a bang!", "Ends with a bang!"},     // '!' is below '.'
        {"Ends with a path /", "Ends with a path /."}, // '/' is above '.'
        {"", ""},
    };
    for (const auto& [message, shown] : cases)
        EXPECT_EQ(ErrorBoxText(message), shown) << message;
}

} // namespace
