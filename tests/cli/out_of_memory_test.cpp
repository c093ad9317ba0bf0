// Running out of memory in necker-data: a clear message and exit code 1,
// never an abort.
#include "RunProgram.h"
#include "ModelRun.h"

#include "cli/CommandLine.h"
#include "cli/PerFile.h"
#include "data/RunSidecar.h"
#include "support/AddressSanitizer.h"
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

// Each command on a few full runs with their sidecars, as a program of its
// own whose address space is capped from where it barely starts up to ample:
// at every cap it either does its work or says it ran out of memory with exit
// code 1, never dies of a signal; and some cap is too small for it. (Below
// where `--version` still runs, the program cannot start at all, and no
// program can answer that.)
namespace capped {

struct CommandCase {
    const char* name;
    std::vector<std::string> args;
};

class CappedCommand : public ::testing::TestWithParam<CommandCase> {
protected:
    TemporaryFolder folder;
};

ProgramRun RunCapped(const std::vector<std::string>& args, rlim_t cap)
{
    RunLimits limits;
    limits.AddressSpace = cap;
    limits.Deadline = std::chrono::seconds(30);
    return RunNeckerData(args, limits);
}

TEST_P(CappedCommand, SaysItRanOutOfMemoryAndExitsOneNeverASignal)
{
#ifdef NECKER_ADDRESS_SANITIZER
    GTEST_SKIP() << "the sanitizer's shadow memory needs terabytes of address space";
#endif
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
    bool started = false;
    for (rlim_t cap = 6 * 1024 * 1024; cap <= 40 * 1024 * 1024; cap += 256 * 1024) {
        if (RunCapped({"--version"}, cap).ExitCode != 0)
            continue;
        started = true;
        const ProgramRun run = RunCapped(args, cap);
        ASSERT_FALSE(run.TimedOut) << "cap " << cap;
        ASSERT_NE(run.ExitCode, -1) << "cap " << cap << ": ended by a signal; " << run.Err;
        const bool saidSo = run.Err.find("not enough memory") != std::string::npos;
        if (run.ExitCode != 0) {
            EXPECT_EQ(run.ExitCode, 1) << "cap " << cap;
            EXPECT_TRUE(saidSo) << "cap " << cap << ": " << run.Err;
        }
        ranOut = ranOut || saidSo;
    }
    EXPECT_TRUE(started) << "the program never started";
    EXPECT_TRUE(ranOut) << "no cap was small enough to test anything";
}

INSTANTIATE_TEST_SUITE_P(Commands, CappedCommand,
                         ::testing::Values(CommandCase{"StatsCsv", {"stats", "--csv"}}, CommandCase{"Stats", {"stats"}},
                                           CommandCase{"FitCsv", {"fit", "--csv"}}, CommandCase{"Fit", {"fit"}},
                                           CommandCase{"Info", {"info"}}),
                         [](const ::testing::TestParamInfo<CommandCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace capped
