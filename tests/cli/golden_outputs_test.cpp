// What the tool makes of a run's description, byte for byte: the lines of
// `info`, the run columns of the tables and the BIDS files. Scripts and
// repositories read these, so a change to how the fields are handled must
// leave them as they are.
#include "InProcess.h"
#include "ToolFolder.h"
#include "ToolText.h"

#include "data/RunSidecar.h"
#include "support/Golden.h"
#include "support/RunSidecarExample.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::filesystem::path GoldenDir = NECKER_GOLDEN_DIR;

const std::vector<std::string> FourSamples = {
    "0.100,0.000,0.100,0.000,0.000,0.000", "0.200,-0.010,0.150,0.020,0.050,-0.030",
    "0.300,0.000,0.200,0.000,0.100,0.000", "0.250,0.040,0.220,0.010,0.030,0.030"};

// A run whose sidecar knows every field, and one that knows only its
// participant, its samples and its frame rate, as another program might write.
// The files are named from the test's folder, as a researcher in the study's
// folder names them, so that the outputs do not depend on where it lies.
class GoldenOutputs : public ToolFolder {
protected:
    const std::string full = Run("sub-P07_ses-2_run-03", EveryFieldKnownSidecar());
    const std::string sparse = Run("sparse", SparseSidecar());
    const std::filesystem::path before = std::filesystem::current_path();

    void SetUp() override { std::filesystem::current_path(folder.path()); }
    void TearDown() override { std::filesystem::current_path(before); }

    static RunSidecar SparseSidecar()
    {
        RunSidecar s = SparseRunSidecar(4, 60.0);
        s.Participant = "P08";
        return s;
    }

    std::string Run(const std::string& name, const RunSidecar& sidecar)
    {
        Fixture(name + ".json", RunSidecarText(sidecar));
        Fixture(name + ".nck", NckText(FourSamples));
        return name + ".nck";
    }

    static std::string Output(const std::vector<std::string>& args)
    {
        const ProgramRun run = RunInProcess(args);
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        return run.Out + run.Err;
    }
};

TEST_F(GoldenOutputs, Info)
{
    ExpectSameAsGolden(Output({"info", full, sparse}), GoldenDir / "info.txt");
}

TEST_F(GoldenOutputs, LongCsv)
{
    ExpectSameAsGolden(Output({"csv", "--long", full, sparse}), GoldenDir / "long.csv");
}

TEST_F(GoldenOutputs, StatsInBothFormats)
{
    ExpectSameAsGolden(Output({"stats", "--csv", full, sparse}), GoldenDir / "stats.csv");
    ExpectSameAsGolden(Output({"stats", full, sparse}), GoldenDir / "stats.txt");
}

TEST_F(GoldenOutputs, BidsDescriptionsAndScans)
{
    const std::filesystem::path out = "dataset";
    ASSERT_EQ(RunInProcess({"bids", full, sparse, "-o", out.string()}).ExitCode, 0);
    for (const char* file : {"sub-P07/ses-2/beh/sub-P07_ses-2_task-necker_run-03_beh.json",
                             "sub-P07/ses-2/sub-P07_ses-2_scans.tsv", "sub-P07/ses-2/sub-P07_ses-2_scans.json",
                             "sub-P08/beh/sub-P08_task-necker_beh.json", "sub-P08/sub-P08_scans.tsv"}) {
        SCOPED_TRACE(file);
        const std::string name = std::filesystem::path(file).filename().string();
        ExpectSameAsGolden(ReadFile((out / file).string()), GoldenDir / ("bids_" + name));
    }
}

} // namespace
