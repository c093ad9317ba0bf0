/*
 * Table tests of run file naming. RunFilePrefix builds a prefix from labels that may be absent,
 * NextRunNumber scans a folder listing for names with that prefix, and RunFileName joins the
 * prefix and number. A second table fixes which session labels IsValidSessionLabel accepts. Each
 * case's own name serves both as its gtest parameter name and as its printed form.
 */
#include "runs/RunFileNames.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct NamingCase {
    const char* name;
    std::optional<std::string> participant;
    std::optional<std::string> session;
    std::vector<std::string> folder;
    std::string expected;
};

// Prints only the case name, so a failure shows that instead of gtest's byte dump of the struct.
void PrintTo(const NamingCase& c, std::ostream* os)
{
    *os << c.name;
}

class NextRunFile : public testing::TestWithParam<NamingCase> {};

TEST_P(NextRunFile, IsOnePastTheHighestRunWithTheSamePrefix)
{
    const NamingCase& c = GetParam();
    const std::string prefix = RunFilePrefix(c.participant, c.session);
    // One prefix both filters the folder and builds the name, so a case also checks that the two
    // agree.
    EXPECT_EQ(RunFileName(prefix, NextRunNumber(c.folder, prefix)), c.expected);
}

const std::optional<std::string> None;

// Worked: runs 01 and 02, a .json counting like a .nck, give 03; gaps are not filled, 07 giving
// 08; two digits is only a minimum, 99 giving 100, and an unpadded 7 gives 08. The prefix must
// match exactly, so sub-P07_run-09 does not count for session 2. Odd numbers, other extensions, a
// 20-digit number and 999999998 do not count, and a hidden .pending sidecar holds its number.
INSTANTIATE_TEST_SUITE_P(
    Folders, NextRunFile,
    testing::Values(
        NamingCase{"EmptyFolder", "P07", "2", {}, "sub-P07_ses-2_run-01.nck"},
        NamingCase{"ContinuesAfterTheHighest", "P07", "2",
                   {"sub-P07_ses-2_run-01.nck", "sub-P07_ses-2_run-01.json", "sub-P07_ses-2_run-02.nck"},
                   "sub-P07_ses-2_run-03.nck"},
        NamingCase{"GapsAreNotFilled", "P07", "2", {"sub-P07_ses-2_run-01.nck", "sub-P07_ses-2_run-07.nck"},
                   "sub-P07_ses-2_run-08.nck"},
        NamingCase{"AnOrphanSidecarCounts", "P07", "2", {"sub-P07_ses-2_run-04.json"},
                   "sub-P07_ses-2_run-05.nck"},
        NamingCase{"OtherParticipantsAndSessionsDoNotCount", "P07", "2",
                   {"sub-P08_ses-2_run-09.nck", "sub-P07_ses-3_run-09.nck", "sub-P07_run-09.nck",
                    "run-09.nck"},
                   "sub-P07_ses-2_run-01.nck"},
        NamingCase{"WithoutLabelsOnlyBareRunsCount", None, None,
                   {"sub-P07_run-05.nck", "run-02.nck", "run-03.json"}, "run-04.nck"},
        NamingCase{"ParticipantOnly", "P07", None, {"sub-P07_run-01.nck"}, "sub-P07_run-02.nck"},
        NamingCase{"SessionOnly", None, "A", {"ses-A_run-11.nck"}, "ses-A_run-12.nck"},
        NamingCase{"BeyondTwoDigits", None, None, {"run-99.nck"}, "run-100.nck"},
        NamingCase{"OtherFilesAreIgnored", None, None,
                   {"run-1x.nck", "run-.nck", "run-05.csv", "run-05.nck.tmp", "notes.txt", "run-+6.nck",
                    "run-99999999999999999999.nck"},
                   "run-01.nck"},
        NamingCase{"UnpaddedNumbersCount", None, None, {"run-7.nck"}, "run-08.nck"},
        NamingCase{"AStrayHugeNumberDoesNotBlockSaving", "P07", "2",
                   {"sub-P07_ses-2_run-03.nck", "sub-P07_ses-2_run-999999998.nck", "sub-P07_ses-2_run-999999998.json"},
                   "sub-P07_ses-2_run-04.nck"},
        NamingCase{"APendingPairHoldsItsNumber", None, None, {"run-02.nck", ".run-03.json.pending"}, "run-04.nck"}),
    [](const testing::TestParamInfo<NamingCase>& info) { return std::string(info.param.name); });

struct LabelCase {
    const char* label;
    bool valid;
};

// Quoted, so an empty label or spaces show in failure output.
void PrintTo(const LabelCase& c, std::ostream* os)
{
    *os << '"' << c.label << '"';
}

class SessionLabel : public testing::TestWithParam<LabelCase> {};

TEST_P(SessionLabel, IsLettersAndDigitsOnly)
{
    EXPECT_EQ(IsValidSessionLabel(GetParam().label), GetParam().valid) << GetParam().label;
}

// Only nonempty runs of ASCII letters and digits pass; underscore, hyphen, space, slash, newline
// and a non-ASCII letter are all refused.
INSTANTIATE_TEST_SUITE_P(Labels, SessionLabel,
                         testing::Values(LabelCase{"P07", true}, LabelCase{"2", true}, LabelCase{"abcXYZ019", true},
                                         LabelCase{"", false}, LabelCase{"P_07", false},
                                         LabelCase{"P-07", false}, LabelCase{"P 07", false},
                                         LabelCase{"../x", false}, LabelCase{"a/b", false},
                                         LabelCase{"P07\n", false}, LabelCase{"Pé", false}),
                         [](const testing::TestParamInfo<LabelCase>& info) { return SpelledName(info.param.label); });

} // namespace
