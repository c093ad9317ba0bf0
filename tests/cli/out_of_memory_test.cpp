// Running out of memory in necker-data: a clear message and exit code 1,
// never an abort.
#include "InProcess.h"
#include "ModelRun.h"

#include "cli/CommandLine.h"
#include "cli/PerFile.h"
#include "data/RunSidecar.h"
#include "support/CappedChild.h"
#include "support/RunSidecarExample.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <new>
#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(OutOfMemory, OnOneFileIsReportedForThatFileAndTheNextStillRuns)
{
    std::ostringstream err;
    const int failed = ForOneFile("big.nck", err, []() -> int { throw std::bad_alloc(); });
    const int next = ForOneFile("small.nck", err, []() -> int { return ExitSuccess; });
    EXPECT_EQ(failed, ExitDataProblem);
    EXPECT_EQ(next, ExitSuccess);
    EXPECT_EQ(err.str(), "necker-data: big.nck: There is not enough memory to work on it\n");
}

TEST(OutOfMemory, AnywhereElseEndsTheCommandWithOneAndAMessage)
{
    const std::vector<std::string> args = {"plot", "run.nck", "--series", "1", "-o", "run.png"};
    std::ostringstream out;
    std::ostringstream err;
    const PlotAction exhausted = [](const PlotRequest&) -> int { throw std::bad_alloc(); };
    EXPECT_EQ(RunNeckerData(args, out, err, exhausted), ExitDataProblem);
    EXPECT_EQ(err.str(), "necker-data: there is not enough memory to go on\n");
    EXPECT_EQ(out.str(), "");
}

} // namespace

// Each command on a few full runs with their sidecars, in a child whose
// address space is capped from barely beyond what the test maps up to ample:
// at every cap it either does its work or says it ran out of memory with exit
// code 1, never dies of a signal; and some cap is too small for it.
namespace capped {

struct CommandCase {
    const char* name;
    std::vector<std::string> args;
};

class CappedCommand : public ::testing::TestWithParam<CommandCase> {
protected:
    TemporaryFolder folder;
};

TEST_P(CappedCommand, SaysItRanOutOfMemoryAndExitsOneNeverASignal)
{
    std::vector<std::string> args = GetParam().args;
    for (int run = 1; run <= 4; ++run) {
        const std::string file = folder.file("run-" + std::to_string(run) + ".nck");
        WriteFile(file, ModelRunText());
        RunSidecar sidecar = ExampleRunSidecar(2700);
        sidecar.Run = run;
        WriteFile(folder.file("run-" + std::to_string(run) + ".json"), RunSidecarText(sidecar));
        args.push_back(file);
    }
    bool ranOut = false;
    for (rlim_t room = 256 * 1024; room <= 24 * 1024 * 1024; room += 512 * 1024) {
        const ChildOutcome run = RunCappedChild(
            [&](std::string& message) {
                const ProgramRun ran = RunInProcess(args);
                message = ran.Err;
                return ran.ExitCode;
            },
            room, std::chrono::seconds(30));
        ASSERT_TRUE(run.finished) << "room " << room << ": ended by signal " << -run.exitCode;
        const bool saidSo = run.message.find("not enough memory") != std::string::npos;
        if (run.exitCode != 0) {
            EXPECT_EQ(run.exitCode, 1) << "room " << room;
            EXPECT_TRUE(saidSo) << "room " << room << ": " << run.message;
        }
        ranOut = ranOut || saidSo;
    }
    EXPECT_TRUE(ranOut) << "no cap was small enough to test anything";
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CappedCommand,
    ::testing::Values(CommandCase{"StatsCsv", {"stats", "--csv"}}, CommandCase{"Stats", {"stats"}},
                      CommandCase{"FitCsv", {"fit", "--csv"}}, CommandCase{"Fit", {"fit"}},
                      CommandCase{"Info", {"info"}}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

} // namespace capped
