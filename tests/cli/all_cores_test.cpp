// The commands that take many files work on several at once, and say and
// write exactly what they say and write taking them one by one.
#include "cli/CommandLine.h"
#include "data/RunSidecar.h"
#include "data/WriteDataFile.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct CommandCase {
    const char* name;
    std::vector<std::string> args; // "FILES" stands for the files, "OUT" for an output folder
    // What one worker's output must hold, so that the case compares what it
    // is meant to: an uncontrolled axis, the first sample kept by --skip.
    const char* shows = "";
};

void PrintTo(const CommandCase& c, std::ostream* os)
{
    *os << c.name;
}

struct Outcome {
    int ExitCode = -1;
    std::string Out;
    std::string Err;
    std::vector<std::string> Written; // the output folder's files, name and contents
};

// A mixed set, in an order that is not the folder's: good recordings with a
// sidecar, without one and with a broken one, one without a frame rate, a
// file that is no recording and one that is missing. The sidecars differ in
// who ran, the protocol row and which axis was controlled, so that every
// column a run's rows carry differs between files; some runs are too short
// for a second to be skipped.
class AllCores : public ::testing::TestWithParam<CommandCase> {
protected:
    TemporaryFolder folder;
    std::vector<std::string> files;

    void SetUp() override
    {
        for (int f = 0; f < 12; ++f) {
            std::vector<TSample> samples(f % 3 == 1 ? 50 : 240);
            for (std::size_t i = 0; i < samples.size(); ++i) {
                const double t = static_cast<double>(i) / 60.0;
                const double d = std::round(1000 * std::sin(t * (1 + f % 5) * 0.7)) / 1000;
                const double m = std::round(-800 * std::sin((t - 0.1) * (1 + f % 5) * 0.7)) / 1000;
                samples[i] = {d + m, -d - m, d, -d, m, -m};
            }
            const std::string name = "run" + std::to_string(f * 7 % 12);
            WriteFile(folder.file(name + ".nck"), DataFileText(samples));
            if (f % 4 != 3) {
                RunSidecar sidecar;
                sidecar.Samples = static_cast<int32_t>(samples.size());
                sidecar.FrameRate = 60.0;
                sidecar.Participant = "P" + std::to_string(f);
                sidecar.Session = "S" + std::to_string(f % 2);
                sidecar.Run = f;
                sidecar.Condition = f % 2 ? "slow" : "fast";
                sidecar.Practice = f == 0;
                sidecar.ControlX = f % 3 != 2;
                sidecar.ControlY = f % 5 != 4;
                WriteFile(folder.file(name + ".json"), RunSidecarText(sidecar));
            }
            if (f == 5)
                WriteFile(folder.file(name + ".json"), "{\"format\": ");
            files.push_back(folder.file(name + ".nck"));
            if (f == 2) {
                WriteFile(folder.file("not-a-run.nck"), "garbage\r\n");
                files.push_back(folder.file("not-a-run.nck"));
            }
            if (f == 8)
                files.push_back(folder.file("missing.nck"));
        }
    }

    Outcome Run(unsigned workers, const std::string& outFolder)
    {
        std::vector<std::string> args;
        for (const std::string& arg : GetParam().args) {
            if (arg == "FILES")
                args.insert(args.end(), files.begin(), files.end());
            else
                args.push_back(arg == "OUT" ? outFolder : arg);
        }
        std::filesystem::create_directory(outFolder);
        std::ostringstream out;
        std::ostringstream err;
        const PlotAction noPlot = [](const PlotRequest&) { return 2; };
        Outcome outcome;
        outcome.ExitCode = RunNeckerData(args, out, err, noPlot, workers);
        outcome.Out = out.str();
        outcome.Err = err.str();
        for (const std::string& name : TemporaryFolder::EntriesOf(outFolder))
            outcome.Written.push_back(name + ":\n" + ReadFile(outFolder + "/" + name));
        return outcome;
    }
};

TEST_P(AllCores, SayAndWriteWhatOneWorkerDoesInInputOrder)
{
    const Outcome one = Run(1, folder.file("by-one"));
    ASSERT_FALSE(one.Err.empty()) << "the bad files are not reported";
    ASSERT_NE(one.Out.find(GetParam().shows), std::string::npos) << one.Out;
    for (const unsigned workers : {2u, 3u, 8u}) {
        SCOPED_TRACE(std::to_string(workers) + " workers");
        const std::string outFolder = folder.file("by-" + std::to_string(workers));
        Outcome many = Run(workers, outFolder);
        // Messages about outputs name the folder they are in.
        for (std::size_t at; (at = many.Err.find(outFolder)) != std::string::npos;)
            many.Err.replace(at, outFolder.size(), folder.file("by-one"));
        EXPECT_EQ(many.ExitCode, one.ExitCode);
        EXPECT_EQ(many.Out, one.Out);
        EXPECT_EQ(many.Err, one.Err);
        EXPECT_EQ(many.Written, one.Written);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, AllCores,
    ::testing::Values(CommandCase{"Info", {"info", "FILES"}}, CommandCase{"Stats", {"stats", "FILES"}},
                      CommandCase{"StatsCsv", {"stats", "--csv", "FILES"}},
                      CommandCase{"FitCsv", {"fit", "--csv", "FILES"}},
                      CommandCase{"StatsCsvSkip", {"stats", "--csv", "--skip", "1", "FILES"}, ",60,X,FALSE,"},
                      CommandCase{"FitSkip", {"fit", "--skip", "1", "FILES"}, "uncontrolled"},
                      CommandCase{"LongCsv", {"csv", "--long", "FILES"}},
                      CommandCase{"LongCsvSkip", {"csv", "--long", "--skip", "1", "FILES"}, ",60,60,1,"},
                      CommandCase{"CsvIntoAFolder", {"csv", "FILES", "-d", "OUT"}},
                      CommandCase{"RefusedBids", {"bids", "FILES", "-o", "OUT"}}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

// Every file of a dataset, by its path inside it, with its contents.
std::map<std::string, std::string> FilesUnder(const std::filesystem::path& root)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files[std::filesystem::relative(entry.path(), root).string()] = ReadFile(entry.path().string());
    return files;
}

TEST(AllCoresBids, ExportsTheDatasetOfOneWorker)
{
    TemporaryFolder folder;
    std::vector<std::string> args = {"bids"};
    for (int r = 0; r < 9; ++r) {
        std::vector<TSample> samples(120 + 10 * r);
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = {0.001 * static_cast<double>(i), 0.002 * r, 0.5, -0.5, 0.25, 0.0};
        RunSidecar sidecar;
        sidecar.Samples = static_cast<int32_t>(samples.size());
        sidecar.FrameRate = 60.0;
        sidecar.Participant = r % 2 ? "P02" : "P01";
        sidecar.Run = 9 - r;
        const std::string name = folder.file("run" + std::to_string(r));
        WriteFile(name + ".nck", DataFileText(samples));
        WriteFile(name + ".json", RunSidecarText(sidecar));
        args.push_back(name + ".nck");
    }
    args.push_back("-o");
    const PlotAction noPlot = [](const PlotRequest&) { return 2; };
    std::map<std::string, std::string> byOne;
    for (const unsigned workers : {1u, 2u, 5u}) {
        SCOPED_TRACE(std::to_string(workers) + " workers");
        const std::string dataset = folder.file("by-" + std::to_string(workers));
        args.push_back(dataset);
        std::ostringstream out;
        std::ostringstream err;
        ASSERT_EQ(RunNeckerData(args, out, err, noPlot, workers), 0) << err.str();
        args.pop_back();
        const std::map<std::string, std::string> files = FilesUnder(dataset);
        if (workers == 1)
            byOne = files;
        EXPECT_EQ(files, byOne);
    }
    const auto tables = std::count_if(byOne.begin(), byOne.end(),
                                      [](const auto& file) { return file.first.ends_with("_beh.tsv"); });
    EXPECT_EQ(tables, 9) << "not every run was exported";
}

} // namespace
