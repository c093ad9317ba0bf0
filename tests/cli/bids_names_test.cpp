// What may label a participant, session or task in BIDS, and the names a run
// gets from its labels.
#include "cli/BidsNames.h"
#include "core/SessionLabel.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One row of the label table: name becomes the test's name, label is the text checked and valid is
// the answer IsValidSessionLabel must give.
struct LabelCase {
    std::string name;
    std::string label;
    bool valid;
};

// Google Test calls this overload when it prints a failing parameter, so a report shows the short
// case name rather than the struct's raw bytes.
void PrintTo(const LabelCase& c, std::ostream* out)
{
    *out << c.name;
}

class BidsLabel : public ::testing::TestWithParam<LabelCase> {};

TEST_P(BidsLabel, IsLettersAndDigitsOnly)
{
    EXPECT_EQ(IsValidSessionLabel(GetParam().label), GetParam().valid);
}

// Letters and digits pass, even a lone digit; an empty label, a hyphen, an underscore, a space, a
// slash or bytes above 0x7F all fail. The lambda names each instance after its case, so those
// names must stay unique and purely alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Labels, BidsLabel,
    ::testing::Values(LabelCase{"LettersAndDigits", "P07", true}, LabelCase{"DigitsOnly", "2", true},
                      LabelCase{"Empty", "", false}, LabelCase{"Hyphen", "P-07", false},
                      LabelCase{"Underscore", "P_07", false}, LabelCase{"Space", "P 07", false},
                      LabelCase{"Slash", "a/b", false}, LabelCase{"NonAscii", "P\xc3\xa9", false}),
    [](const ::testing::TestParamInfo<LabelCase>& info) { return info.param.name; });

struct NameCase {
    std::string name;
    // The run is built in field order as participant, optional session and optional run number.
    BidsRunName run;
    std::string behPath;
    std::string scansPath;
};

void PrintTo(const NameCase& c, std::ostream* out)
{
    *out << c.name;
}

class RunPaths : public ::testing::TestWithParam<NameCase> {};

TEST_P(RunPaths, FollowTheLabels)
{
    // Expected paths have no extension; callers append ".tsv" or ".json" to them.
    EXPECT_EQ(BehPath(GetParam().run, "necker"), GetParam().behPath);
    EXPECT_EQ(ScansPath(GetParam().run), GetParam().scansPath);
}

// A session adds both a ses- folder and a ses- entity, and without one both vanish. A run number
// is padded to two digits (3 gives run-03) but never cut (100 stays run-100), and with no number
// the run entity is dropped. The scans path ignores the run number.
INSTANTIATE_TEST_SUITE_P(
    Runs, RunPaths,
    ::testing::Values(
        NameCase{"WithSession", {"P01", "2", 3}, "sub-P01/ses-2/beh/sub-P01_ses-2_task-necker_run-03_beh",
                 "sub-P01/ses-2/sub-P01_ses-2_scans"},
        NameCase{"WithoutSession", {"P01", std::nullopt, 12}, "sub-P01/beh/sub-P01_task-necker_run-12_beh",
                 "sub-P01/sub-P01_scans"},
        NameCase{"WithoutRunNumber", {"P01", "1", std::nullopt}, "sub-P01/ses-1/beh/sub-P01_ses-1_task-necker_beh",
                 "sub-P01/ses-1/sub-P01_ses-1_scans"},
        NameCase{"RunOfThreeDigits", {"A", std::nullopt, 100}, "sub-A/beh/sub-A_task-necker_run-100_beh",
                 "sub-A/sub-A_scans"}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return info.param.name; });

} // namespace
