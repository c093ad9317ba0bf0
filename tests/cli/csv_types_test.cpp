// Every CSV the tool writes, read as a strict reader (R's read.csv with
// colClasses, pandas with dtype) reads it: each column of one type, an
// unknown or undefined value an empty cell, nothing else.
#include "RunProgram.h"
#include "ToolText.h"

#include "analysis/ControlModelFit.h"
#include "data/RunSidecar.h"
#include "data/WriteDataFile.h"
#include "support/WanderingDisturbance.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

enum class Type { Integer, Number, Flag, Text };

// What a strict reader takes as each type; an empty cell is a missing value
// of any type.
bool IsOfType(const std::string& cell, Type type)
{
    // This takes an optional minus and no leading zeros, so "007", "+1" and "1.0" fail.
    static const std::regex integer("-?(0|[1-9][0-9]*)");
    // A fraction needs at least one digit, and an exponent needs a lowercase e and an explicit
    // sign. So "1e+300" passes, but "1E3", ".5", "5." and "1e5" fail; apart from integers, only
    // "inf" or "-inf" is accepted.
    static const std::regex number("-?(0|[1-9][0-9]*)(\\.[0-9]+)?(e[-+][0-9]+)?|-?inf");
    switch (type) {
    case Type::Integer:
        return std::regex_match(cell, integer);
    case Type::Number:
        return std::regex_match(cell, number);
    case Type::Flag:
        // Only uppercase TRUE and FALSE count as flags, so the BIDS tables' lowercase "true" would
        // fail here.
        return cell == "TRUE" || cell == "FALSE";
    case Type::Text:
        return true;
    }
    // Reached only for a value outside the four enumerators.
    return false;
}

using Columns = std::vector<std::pair<std::string, Type>>;

const Columns SeriesColumns = {{"AngleX", Type::Number}, {"AngleY", Type::Number}, {"DistX", Type::Number},
                               {"DistY", Type::Number},  {"MouseX", Type::Number}, {"MouseY", Type::Number}};

// These are the leading columns of the long, stats and fit tables.
const Columns WhoAndWhat = {{"file", Type::Text},   {"participant", Type::Text}, {"session", Type::Text},
                            {"run", Type::Integer}, {"condition", Type::Text},   {"practice", Type::Flag}};

// The parts are concatenated in the order given, which is the expected header order.
Columns Joined(std::vector<Columns> parts)
{
    Columns all;
    for (const Columns& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

struct CsvCase {
    std::string name;
    std::vector<std::string> args; // the files follow
    Columns columns;
    // When set, only the last file of Recordings is passed; otherwise all four are.
    bool oneFile = false; // only the foreign values, for a command of one file
};

void PrintTo(const CsvCase& c, std::ostream* out)
{
    *out << c.name;
}

// A run of a protocol whose X mouse follows the control model and whose Y
// axis nobody controlled; a bare recording whose Y mouse stands still; and
// values of another program, at the ends of the double range.
class StrictlyTypedCsv : public ::testing::TestWithParam<CsvCase> {
protected:
    TemporaryFolder folder;

    std::vector<std::string> Recordings()
    {
        const std::size_t n = 900;
        const std::vector<double> d = WanderingDisturbance(n, 30.0, 8);
        // 900 samples at 30 fps; d comes from WanderingDisturbance and m from SimulateControlModel
        // driven by d.
        const std::vector<double> m = SimulateControlModel(d, 0.0, 3.0, 4, 0.1, 30.0);
        std::vector<TSample> samples(n);
        for (std::size_t i = 0; i < n; ++i)
            samples[i] = {d[i] + m[i], 0.1, d[i], 0.0, m[i], 0.1 + 0.001 * static_cast<double>(i % 7)};
        const std::string described = folder.file("described.nck");
        WriteFile(described, DataFileText(samples));
        RunSidecar sidecar;
        sidecar.Participant = "P01";
        // The comma and quotes force CSV quoting, which CsvRecords must undo to keep the record at
        // its column count.
        sidecar.Session = "a, \"b\"";
        sidecar.Run = 4;
        sidecar.Condition = "x-only";
        sidecar.Practice = false;
        sidecar.FrameRate = 30.0;
        sidecar.RunLength = 900;
        sidecar.Samples = 900;
        sidecar.StoppedEarly = false;
        sidecar.ControlX = true;
        sidecar.ControlY = false;
        sidecar.DisturbX = true;
        sidecar.DisturbY = false;
        // SetX, SetY and Rating fill set_x, set_y and rating, since the test demands that every
        // column hold a value somewhere.
        sidecar.SetX = 0.25;
        sidecar.SetY = -0.5;
        sidecar.Rating = 4;
        WriteFile(folder.file("described.json"), RunSidecarText(sidecar));

        const std::string bare = folder.file("bare.nck");
        // Three samples with no sidecar.
        WriteFile(bare, NckText({"0.1,0.2,0.1,0,0,0.2", "0.3,0.2,0.2,0,0.1,0.2", "0.2,0.2,0.3,0,-0.1,0.2"}));
        // A hand that shakes whatever the cube does: a fit that is not fit_ok.
        std::vector<std::string> shaking;
        for (int i = 0; i < 300; ++i) {
            // The result steps through -0.3 to 0.3 in 0.05s in no order tied to the slow dist
            // ramp: for i=1, 7919 % 13 is 2, giving -0.2.
            const double m = 0.05 * ((i * 7919) % 13) - 0.3;
            const double dist = 0.001 * i;
            // std::to_string writes six decimals.
            shaking.push_back(std::to_string(dist + m) + ",0," + std::to_string(dist) + ",0," + std::to_string(m)
                              + ",0");
        }
        const std::string lost = folder.file("lost.nck");
        WriteFile(lost, NckText(shaking));
        const std::string foreign = folder.file("foreign.nck");
        // Uppercase exponents, a non-minimal "1.0E0" and subnormal values; each cell the tool
        // writes from these must still match the strict Number pattern.
        WriteFile(foreign, NckText({"0.30000000000000004,1.797693134E308,-2.5e-3,1e-320,1,2",
                                    "-0.1,1.5E308,2.5e-3,-1e-320,1.5,2.5",
                                    "7,-1.797693134E308,1.0E0,2.2250738585072014E-308,1,2"}));
        // The order matters: oneFile passes files.back(), the foreign recording.
        return {described, bare, lost, foreign};
    }
};

TEST_P(StrictlyTypedCsv, HoldsOneTypePerColumnAndEmptyCellsForTheUnknown)
{
    std::vector<std::string> args = GetParam().args;
    const std::vector<std::string> files = Recordings();
    if (GetParam().oneFile)
        args.push_back(files.back());
    else
        args.insert(args.end(), files.begin(), files.end());
    const ProgramRun run = RunNeckerData(args);
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    ASSERT_FALSE(run.Out.empty());
    // The output must end with a newline, so the last record is terminated.
    ASSERT_EQ(run.Out.back(), '\n');

    // Returns nullopt when the text is not valid CSV.
    const auto records = CsvRecords(run.Out);
    ASSERT_TRUE(records.has_value()) << "not CSV";
    ASSERT_GT(records->size(), 1u);
    const Columns& columns = GetParam().columns;
    std::vector<std::string> names;
    for (const auto& [name, type] : columns)
        names.push_back(name);
    // The header must name exactly these columns in this order.
    ASSERT_EQ(records->front(), names);

    std::set<std::string> known; // columns with a value somewhere
    for (std::size_t r = 1; r < records->size(); ++r) {
        const std::vector<std::string>& cells = (*records)[r];
        ASSERT_EQ(cells.size(), columns.size()) << "record " << r;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            // An empty cell is skipped as a missing value, so only non-empty cells are
            // type-checked and counted in known.
            if (cells[c].empty())
                continue;
            known.insert(columns[c].first);
            EXPECT_TRUE(IsOfType(cells[c], columns[c].second))
                << columns[c].first << " of record " << r << " is '" << cells[c] << "'";
        }
    }
    // Every column was seen with a value, so its type was put to the test.
    EXPECT_EQ(known, std::set<std::string>(names.begin(), names.end()));
}

// Plain csv reads one file at 30 fps. long, stats and fit read all four, so the unsidecared bare
// run and the lost run, whose fit fails, supply empty cells and a FALSE fit_ok next to the
// described run.
INSTANTIATE_TEST_SUITE_P(
    Commands, StrictlyTypedCsv,
    ::testing::Values(
        CsvCase{"csv",
                {"csv", "--fps", "30"},
                Joined({{{"sample", Type::Integer}, {"time_s", Type::Number}}, SeriesColumns}),
                true},
        CsvCase{"long",
                {"csv", "--long", "--fps", "30"},
                Joined({WhoAndWhat,
                        {{"control_x", Type::Flag},
                         {"control_y", Type::Flag},
                         {"disturb_x", Type::Flag},
                         {"disturb_y", Type::Flag},
                         {"set_x", Type::Number},
                         {"set_y", Type::Number},
                         {"stopped_early", Type::Flag},
                         {"rating", Type::Integer}},
                        {{"frame_rate", Type::Number}, {"sample", Type::Integer}, {"time_s", Type::Number}},
                        SeriesColumns})},
        CsvCase{"stats",
                {"stats", "--csv"},
                Joined({WhoAndWhat,
                        {{"rating", Type::Integer},
                         {"frame_rate", Type::Number},
                         {"axis", Type::Text},
                         {"controlled", Type::Flag},
                         {"rms_a", Type::Number},
                         {"rms_d", Type::Number},
                         {"rms_m", Type::Number},
                         {"corr_md", Type::Number},
                         {"control", Type::Number},
                         {"n", Type::Integer},
                         {"duration_s", Type::Number},
                         {"complete", Type::Flag}}})},
        CsvCase{"fit",
                {"fit", "--csv", "--fps", "30"},
                Joined({WhoAndWhat,
                        {{"rating", Type::Integer},
                         {"frame_rate", Type::Number},
                         {"axis", Type::Text},
                         {"controlled", Type::Flag},
                         {"gain", Type::Number},
                         {"delay_ms", Type::Number},
                         {"reference", Type::Number},
                         {"rms_error", Type::Number},
                         {"r2", Type::Number},
                         {"corr", Type::Number},
                         {"delay_at_limit", Type::Flag},
                         {"gain_at_limit", Type::Flag},
                         {"fit_ok", Type::Flag},
                         {"fit_reason", Type::Text},
                         {"n", Type::Integer}}})}),
    [](const ::testing::TestParamInfo<CsvCase>& info) { return info.param.name; });

} // namespace
