// Hostile files through the window's load path: each must be refused with a
// clear message, quickly and in bounded memory, leaving the data set as it
// was. Each load runs in a child process with a cap on its address space and a
// deadline, so that a hang or a runaway allocation fails the test instead of
// taking the machine with it.

#include "data/DataFileError.h"
#include "data/MessageText.h"
#include "experiment/DataSet.h"
#include "experiment/LoadData.h"
#include "support/AddressSanitizer.h"
#include "support/FakeDialogs.h"
#include "support/HostileInput.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Room for the load itself above what the test program already maps: a few
// chunks and the samples need far less.
constexpr rlim_t LoadMemory = 64 * 1024 * 1024;
constexpr auto Deadline = std::chrono::seconds(30);

enum class ChildExit { Refused = 0, Accepted = 3, DataChanged = 4, OtherException = 5 };

rlim_t MappedBytes()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmSize:") {
            rlim_t kilobytes = 0;
            status >> kilobytes;
            return kilobytes * 1024;
        }
        status.ignore(4096, '\n');
    }
    return 0;
}

void CapMemory()
{
#ifndef NECKER_ADDRESS_SANITIZER // its shadow memory reserves terabytes
    const rlim_t cap = MappedBytes() + LoadMemory;
    const rlimit limit{cap, cap};
    setrlimit(RLIMIT_AS, &limit);
#endif
}

void WriteAll(int fd, const std::string& text)
{
    std::string_view rest = text;
    while (!rest.empty()) {
        const ssize_t written = write(fd, rest.data(), rest.size());
        if (written <= 0)
            return;
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
}

// What became of one load in its child.
struct LoadResult {
    bool finished = false; // within the deadline, by itself
    int exitCode = -1;
    std::string message;
};

// Loads `path` into a full data set in a child process; the child reports the
// message on a pipe and says by its exit code whether the data set stayed.
LoadResult LoadInChild(const std::string& path)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        auto data = std::make_unique<DataSet>();
        data->Count = 50;
        for (std::size_t i = 0; i < data->Samples.size(); ++i)
            data->Samples[i] = {1.0 * i, 2.0, 3.0, 4.0, 5.0, 6.0};
        const auto before = std::make_unique<DataSet>(*data);
        FakeDialogs dialogs;
        dialogs.openAnswers.push_back(path);
        CapMemory();
        ChildExit outcome = ChildExit::Accepted;
        try {
            LoadData(*data, dialogs);
        } catch (const DataFileError& error) {
            WriteAll(pipeEnds[1], error.Message());
            const bool same = data->Count == 50 && data->Samples == before->Samples;
            outcome = same ? ChildExit::Refused : ChildExit::DataChanged;
        } catch (...) {
            outcome = ChildExit::OtherException;
        }
        _exit(static_cast<int>(outcome));
    }
    close(pipeEnds[1]);

    LoadResult result;
    const auto end = std::chrono::steady_clock::now() + Deadline;
    bool open = true;
    while (std::chrono::steady_clock::now() < end) {
        if (open) {
            pollfd wait{pipeEnds[0], POLLIN, 0};
            if (poll(&wait, 1, 100) > 0) {
                char buffer[4096];
                const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
                if (got > 0)
                    result.message.append(buffer, static_cast<std::size_t>(got));
                else
                    open = false;
            }
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            result.finished = WIFEXITED(status);
            result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
            // Whatever is still in the pipe belongs to the message.
            char buffer[4096];
            for (ssize_t got; open && (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
                result.message.append(buffer, static_cast<std::size_t>(got));
            close(pipeEnds[0]);
            return result;
        }
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(pipeEnds[0]);
    return result;
}

using Kind = HostileKind;

class HostileLoad : public testing::TestWithParam<HostileCase> {
protected:
    TemporaryFolder folder;
};

TEST_P(HostileLoad, IsRefusedQuicklyInBoundedMemoryAndLeavesTheData)
{
    const HostileCase& c = GetParam();
    const std::string path = folder.file("hostile.nck");
    const auto growing = MakeHostileInput(c, path);

    const LoadResult result = LoadInChild(path);
    ASSERT_TRUE(result.finished) << "killed or still running after the deadline, exit " << result.exitCode;
    EXPECT_EQ(result.exitCode, static_cast<int>(ChildExit::Refused))
        << "3: accepted, 4: data set changed, 5: not a DataFileError";
    EXPECT_EQ(result.message, ExpectedMessage(c, path));
}


INSTANTIATE_TEST_SUITE_P(
    Inputs, HostileLoad,
    testing::Values(
        HostileCase{"MegabyteCountField", Kind::Contents, HostileMegabyte + "\r\n",
                    "'" + FortyNines + "…' is not a valid integer value"},
        HostileCase{"MegabyteNumber", Kind::Contents, "1\r\n" + HostileMegabyte + ",2,3,4,5,6\r\n",
                    "Floating point overflow"},
        HostileCase{"MegabyteMalformedField", Kind::Contents, "1\r\n1,x" + HostileMegabyte + ",3,4,5,6\r\n",
                    "'x" + std::string(39, '9') + "…' is not a valid floating point value"},
        HostileCase{"NulBytes", Kind::Contents, std::string("1\r\n1,4.0\0\0,3,4,5,6\r\n", 21),
                    "'4.0\\0\\0' is not a valid floating point value"},
        HostileCase{"EscapeBytes", Kind::Contents, "1\r\n\x1b]0;owned\x07,2,3,4,5,6\r\n",
                    "'\\x1b]0;owned\\x07' is not a valid floating point value"},
        HostileCase{"Fifo", Kind::Fifo, "", "<path> is not a regular file"},
        HostileCase{"DevZero", Kind::DevZero, "", "<path> is not a regular file"},
        HostileCase{"Sparse100GB", Kind::Sparse, "", "'" + TwentyEscapedNuls + "…' is not a valid integer value"},
        HostileCase{"Directory", Kind::Folder, "", "<path> is not a regular file"},
        HostileCase{"GrowingFile", Kind::Growing, "2\r\n",
                    "The file ends after 0 complete samples, but its count says 2"}),
    [](const testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

} // namespace
