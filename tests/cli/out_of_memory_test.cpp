// Running out of memory in necker-data: a clear message and exit code 1,
// never an abort.
#include "cli/CommandLine.h"
#include "cli/PerFile.h"

#include <gtest/gtest.h>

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
