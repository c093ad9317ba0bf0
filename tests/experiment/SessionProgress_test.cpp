/*
 * Checks that SessionProgressText turns a SessionProgress record into the operator's status text:
 * a row line with the condition, a line for what the participant is shown, and the name of the
 * last saved run. Each case is a named table entry, and that name is streamed into any failure so
 * the failing case is identified.
 */
#include "experiment/SessionProgress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct ProgressCase {
    const char* name;
    SessionProgress progress;
    std::string text;
};

TEST(SessionProgress, SaysTheRowWhatIsShownAndTheLastSavedRun)
{
    // Seconds left are rounded up, so 41.2 shows as 42 and the last frame's 0.01 still shows 1 s
    // rather than 0. After the last row, the row and screen lines are replaced by one completion
    // line that gives the row count.
    const std::vector<ProgressCase> cases{
        {"instructions before the first run",
         {1, 12, "both", false, false, false, std::nullopt, std::nullopt},
         "Row 1 of 12, condition both\nInstructions on the participant's screen\nLast run saved as: none yet"},
        {"a practice run with 41.2 s left",
         {2, 12, "train", true, true, false, 41.2, "sub-P01_run-01.nck"},
         "Practice row 2 of 12, condition train\nRunning: 42 s left\nLast run saved as: sub-P01_run-01.nck"},
        {"the run's last frame",
         {3, 12, "x-only", false, true, false, 0.01, "sub-P01_run-02.nck"},
         "Row 3 of 12, condition x-only\nRunning: 1 s left\nLast run saved as: sub-P01_run-02.nck"},
        {"after the last row",
         {0, 12, "", false, false, true, std::nullopt, "sub-P01_run-12.nck"},
         "Session complete: all 12 rows done.\nLast run saved as: sub-P01_run-12.nck"},
    };
    for (const ProgressCase& c : cases)
        EXPECT_EQ(SessionProgressText(c.progress), c.text) << c.name;
}

} // namespace
