/*
 * Runs the run sidecar parser over every text that HostileSidecars builds, in two ways. One test
 * parses them all in a forked child, which the parent polls and kills once Deadline passes, so a
 * slow reader fails the case instead of hanging the suite. The parameterized test takes one text
 * per index and requires a refusal whose message is shorter than 300 characters and has no line
 * feed or 0x01 byte. Indices and case names come from the list built with 64, while the body
 * fetches from the list built with MaxRunSidecarBytes. Both lists must therefore agree in length
 * and order, or at() throws.
 */
#include "data/DataFileError.h"
#include "data/ReadRunSidecar.h"
#include "data/RunSidecar.h"

#include "support/HostileSidecars.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Far beyond the time a linear reader needs, far below the minutes the
// quadratic one took: the case still fails rather than hangs.
constexpr auto Deadline = std::chrono::seconds(60);

// Gives the DataFileError message, or the marker "(accepted)" when parsing returns normally. Any
// other exception propagates, so in the forked child it ends the process abnormally.
std::string MessageOfParsing(const std::string& text)
{
    try {
        ParseRunSidecar(text);
    } catch (const DataFileError& error) {
        return error.Message();
    }
    return "(accepted)";
}

class AHostileSidecar : public ::testing::TestWithParam<std::size_t> {};

TEST(HostileSidecars, AreAllReadWithinAGenerousDeadline)
{
    // The parse runs in a child process so that a runaway read can be killed from outside. A
    // thread could not be stopped this way.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Results are thrown away here; this case only measures whether all texts finish.
        for (const HostileSidecar& sidecar : HostileSidecars(MaxRunSidecarBytes))
            MessageOfParsing(sidecar.text);
        // _exit ends the child without running atexit handlers or flushing the stdio buffers it
        // inherited from the test program.
        _exit(0);
    }
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    pid_t done = 0;
    // With WNOHANG, waitpid returns 0 while the child is still running, so the loop wakes every 20
    // ms until the child ends or the deadline passes.
    while ((done = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() - start < Deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (done == 0) {
        // The killed child is reaped with a blocking waitpid so that no zombie process outlives
        // the test.
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "still reading after " << Deadline.count() << " s";
    }
    // A signal such as an abort from an uncaught exception shows up as not WIFEXITED; a nonzero
    // status would mean some other early exit.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the reader crashed";
}

TEST_P(AHostileSidecar, IsRefusedInAMessageOfOneShortLine)
{
    const HostileSidecar sidecar = HostileSidecars(MaxRunSidecarBytes).at(GetParam());
    const std::string message = MessageOfParsing(sidecar.text);
    // The size check also guards against echoing a whole hostile text; only the first 300
    // characters are printed on failure.
    EXPECT_NE(message, "(accepted)");
    EXPECT_LT(message.size(), 300u) << message.substr(0, 300);
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    EXPECT_EQ(message.find('\x01'), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(Shapes, AHostileSidecar, ::testing::Range<std::size_t>(0, HostileSidecars(64).size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return HostileSidecars(64).at(info.param).name;
                         });

} // namespace
