// A small study as a lab would analyse it: runs of two participants in two
// sessions under two conditions, made by a known controller, put through
// `stats --csv` and `fit --csv` in one go each.
#include "RunProgram.h"
#include "ToolText.h"

#include "analysis/ControlModelFit.h"
#include "data/RunSidecar.h"
#include "data/WriteDataFile.h"
#include "support/WanderingDisturbance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr double Fps = 60.0;
constexpr std::size_t RunSamples = 3600;
// The participant takes over in the first quarter second: the mouse starts
// far off, and the hand brings it in at once, far faster than it then tracks.
constexpr std::size_t TakeOverSamples = 15;
constexpr double TakeOverGain = 20.0;

struct Controller {
    double gain;
    int delay;
    double reference;
};

struct StudyRun {
    std::string name;
    std::string participant;
    std::string session;
    int32_t run;
    std::string condition;
    bool practice;
    Controller x;
    std::optional<Controller> y; // none: Control Y off, the hand resting on the mouse
    double start;                // where the mouse starts, rad; 0 for no take-over
};

void PrintTo(const StudyRun& r, std::ostream* out)
{
    *out << r.name;
}

const std::vector<StudyRun> Study = {
    {"p01_ses1_both", "P01", "1", 1, "both", false, {3.0, 8, 0.1}, Controller{2.0, 6, -0.1}, 0.0},
    {"p01_ses2_x_only", "P01", "2", 1, "x-only", false, {4.0, 10, 0.0}, std::nullopt, 0.0},
    {"p02_ses1_practice_taken_over", "P02", "1", 1, "both", true, {3.0, 8, 0.1}, Controller{2.5, 12, 0.0}, 1.5},
    {"p02_ses1_x_only", "P02", "1", 2, "x-only", false, {5.0, 6, -0.05}, std::nullopt, 0.0},
};

// The mouse of one axis, moved by the controller against `disturbance`; with
// a take-over, from `start`, at first without delay and at the take-over gain.
std::vector<double> ControlledMouse(const std::vector<double>& disturbance, const Controller& c, double start)
{
    std::vector<double> m(disturbance.size(), 0.0);
    m[0] = start;
    const std::size_t takeOver = start != 0.0 ? TakeOverSamples : 0;
    for (std::size_t i = 0; i + 1 < m.size(); ++i) {
        const bool tracking = i >= takeOver;
        const std::size_t delay = tracking ? static_cast<std::size_t>(c.delay) : 0;
        const std::size_t j = i >= takeOver + delay ? i - delay : std::min(i, takeOver);
        const double gain = tracking ? c.gain : TakeOverGain;
        m[i + 1] = m[i] + gain * (c.reference - (disturbance[j] + m[j])) / Fps;
    }
    return m;
}

std::vector<TSample> MadeSamples(const StudyRun& run, uint32_t seed)
{
    const std::vector<double> dx = WanderingDisturbance(RunSamples, Fps, seed);
    const std::vector<double> dy = WanderingDisturbance(RunSamples, Fps, seed + 100);
    const std::vector<double> mx = ControlledMouse(dx, run.x, run.start);
    std::vector<double> my;
    if (run.y) {
        my = ControlledMouse(dy, *run.y, run.start);
    } else {
        // A resting hand drifts a little, unrelated to the disturbance.
        my = WanderingDisturbance(RunSamples, Fps, seed + 200);
        for (double& value : my)
            value *= 0.05;
    }
    std::vector<TSample> samples(RunSamples);
    for (std::size_t i = 0; i < RunSamples; ++i)
        samples[i] = {dx[i] + mx[i], dy[i] + my[i], dx[i], dy[i], mx[i], my[i]};
    return samples;
}

RunSidecar SidecarOf(const StudyRun& run)
{
    RunSidecar s;
    s.Participant = run.participant;
    s.Session = run.session;
    s.Run = run.run;
    s.Condition = run.condition;
    s.Practice = run.practice;
    s.FrameRate = Fps;
    s.RunLength = static_cast<int32_t>(RunSamples);
    s.Samples = static_cast<int32_t>(RunSamples);
    s.StoppedEarly = false;
    s.ControlX = true;
    s.ControlY = run.y.has_value();
    s.DisturbX = true;
    s.DisturbY = true;
    return s;
}

using Row = std::map<std::string, std::string>;

// The study written once, and the tool's tables of it, read by every case.
struct StudyTables {
    TemporaryFolder folder;
    std::vector<std::string> files;
    ProgramRun stats;
    ProgramRun fit;
    ProgramRun wholeRunFit;
};

class StudyRuns : public ::testing::TestWithParam<StudyRun> {
protected:
    static void SetUpTestSuite()
    {
        tables_ = std::make_unique<StudyTables>();
        uint32_t seed = 40;
        for (const StudyRun& run : Study) {
            const std::string file = tables_->folder.file(run.name + ".nck");
            WriteFile(file, DataFileText(MadeSamples(run, seed++)));
            WriteFile(tables_->folder.file(run.name + ".json"), RunSidecarText(SidecarOf(run)));
            tables_->files.push_back(file);
        }
        const auto run = [](std::vector<std::string> args) {
            args.insert(args.end(), tables_->files.begin(), tables_->files.end());
            return RunNeckerData(args);
        };
        tables_->stats = run({"stats", "--csv", "--skip", "1"});
        tables_->fit = run({"fit", "--csv", "--skip", "1"});
        tables_->wholeRunFit = run({"fit", "--csv"});
    }

    static void TearDownTestSuite() { tables_.reset(); }

    // The row of this case's run and `axis` in `csv`.
    static Row RowOf(const std::string& csv, const std::string& axis)
    {
        const auto rows = NamedRows(csv);
        if (!rows)
            return {};
        const std::string file = tables_->folder.file(GetParam().name + ".nck");
        for (const Row& row : *rows)
            if (row.at("file") == file && row.at("axis") == axis)
                return row;
        return {};
    }

    static void ExpectWhoAndWhat(Row row)
    {
        const StudyRun& run = GetParam();
        EXPECT_EQ(row["participant"], run.participant);
        EXPECT_EQ(row["session"], run.session);
        EXPECT_EQ(row["run"], std::to_string(run.run));
        EXPECT_EQ(row["condition"], run.condition);
        EXPECT_EQ(row["practice"], run.practice ? "TRUE" : "FALSE");
        EXPECT_EQ(row["frame_rate"], "60");
        EXPECT_EQ(row["n"], std::to_string(RunSamples - static_cast<std::size_t>(Fps))); // after 1 s
    }

    static void ExpectController(Row row, const Controller& c)
    {
        EXPECT_EQ(row["controlled"], "TRUE");
        EXPECT_NEAR(Number(row["gain"]), c.gain, 0.05 * c.gain);
        EXPECT_NEAR(Number(row["delay_ms"]), 1000.0 * c.delay / Fps, 1000.0 / Fps);
        EXPECT_NEAR(Number(row["reference"]), c.reference, 0.02);
        EXPECT_EQ(row["delay_at_limit"], "FALSE");
        EXPECT_EQ(row["gain_at_limit"], "FALSE");
        EXPECT_EQ(row["fit_ok"], "TRUE");
    }

    static std::unique_ptr<StudyTables> tables_;
};

std::unique_ptr<StudyTables> StudyRuns::tables_;

TEST_P(StudyRuns, StatsRowsNameTheRunAndJudgeOnlyControlledAxes)
{
    ASSERT_EQ(tables_->stats.ExitCode, 0) << tables_->stats.Err;
    for (const std::string axis : {"X", "Y"}) {
        SCOPED_TRACE("axis " + axis);
        Row row = RowOf(tables_->stats.Out, axis);
        ASSERT_FALSE(row.empty());
        ExpectWhoAndWhat(row);
        const bool controlled = axis == "X" || GetParam().y.has_value();
        EXPECT_EQ(row["controlled"], controlled ? "TRUE" : "FALSE");
        EXPECT_EQ(row["corr_md"].empty(), !controlled);
        EXPECT_EQ(row["control"].empty(), !controlled);
        EXPECT_FALSE(row["rms_m"].empty()); // what the hand did is still told
    }
}

TEST_P(StudyRuns, FitAfterTheFirstSecondRecoversTheController)
{
    ASSERT_EQ(tables_->fit.ExitCode, 0) << tables_->fit.Err;
    Row x = RowOf(tables_->fit.Out, "X");
    ASSERT_FALSE(x.empty());
    ExpectWhoAndWhat(x);
    {
        SCOPED_TRACE("axis X");
        ExpectController(x, GetParam().x);
    }

    Row y = RowOf(tables_->fit.Out, "Y");
    ASSERT_FALSE(y.empty());
    ExpectWhoAndWhat(y);
    SCOPED_TRACE("axis Y");
    if (GetParam().y) {
        ExpectController(y, *GetParam().y);
    } else {
        EXPECT_EQ(y["controlled"], "FALSE");
        for (const char* measure :
             {"gain", "delay_ms", "reference", "rms_error", "r2", "corr", "delay_at_limit", "gain_at_limit",
              "fit_ok", "fit_reason"})
            EXPECT_EQ(y[measure], "") << measure;
    }
}

INSTANTIATE_TEST_SUITE_P(Study, StudyRuns, ::testing::ValuesIn(Study),
                         [](const ::testing::TestParamInfo<StudyRun>& info) { return info.param.name; });

// What --skip is for: fitted over the whole run, the quick take-over pulls
// the gain away from the one that tracked for the rest of the run.
TEST(StudyWithATakeOver, SkippingItBringsTheFitBackToTheController)
{
    const StudyRun& run = Study[2];
    ASSERT_NE(run.start, 0.0);
    TemporaryFolder folder;
    const std::string file = folder.file("taken-over.nck");
    WriteFile(file, DataFileText(MadeSamples(run, 7)));
    WriteFile(folder.file("taken-over.json"), RunSidecarText(SidecarOf(run)));
    const auto gainError = [&](const std::vector<std::string>& options) {
        std::vector<std::string> args = {"fit", "--csv", file};
        args.insert(args.end(), options.begin(), options.end());
        const auto rows = NamedRows(RunNeckerData(args).Out);
        return rows && !rows->empty() ? std::abs(Number(rows->front().at("gain")) - run.x.gain) : NAN;
    };
    const double whole = gainError({});
    const double skipped = gainError({"--skip", "1"});
    EXPECT_GT(whole, 10.0 * skipped) << "off by " << whole << " over the whole run, " << skipped << " after 1 s";
}

} // namespace
