// A recording and the sidecar that matches it, decided once for the window and
// the tool.
#include "data/DataFileError.h"
#include "data/MessageText.h"
#include "data/Recording.h"
#include "data/RunSidecar.h"
#include "data/WriteDataFile.h"

#include "support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Three samples of six values each; the Matching case's sidecar counts exactly these 3, while the
// others count 2 or 4.
const std::vector<TSample> ThreeSamples = {{1, 2, 3, 4, 5, 6}, {0.5, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, -1}};

// Only Samples and FrameRate are set; every other field keeps RunSidecar's default.
RunSidecar SidecarCounting(int32_t samples)
{
    RunSidecar sidecar;
    sidecar.Samples = samples;
    sidecar.FrameRate = 45.0;
    return sidecar;
}

struct SidecarCase {
    std::string name;
    // What lies beside the data file as its sidecar; nothing: no file at all.
    std::optional<std::string> sidecar;
    // Whether ReadRecording is expected to keep the sidecar in Recording::Sidecar.
    bool used;
    std::optional<std::string> problem; // how SidecarProblem goes on after "cannot be used: "
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const SidecarCase& c, std::ostream* out)
{
    *out << c.name;
}

class ARecordingsSidecar : public ::testing::TestWithParam<SidecarCase> {};

TEST_P(ARecordingsSidecar, IsUsedOnlyWhenItDescribesTheSamples)
{
    TemporaryFolder folder;
    const std::string file = folder.file("p01.nck");
    const std::string sidecarFile = folder.file("p01.json");
    // The data file is always written, and only the sidecar beside it (same base name p01) varies
    // from case to case.
    WriteFile(file, DataFileText(ThreeSamples));
    if (GetParam().sidecar)
        WriteFile(sidecarFile, *GetParam().sidecar);

    const Recording recording = ReadRecording(file);

    EXPECT_EQ(recording.File, file);
    EXPECT_EQ(recording.Samples.size(), ThreeSamples.size());
    EXPECT_EQ(recording.Sidecar.has_value(), GetParam().used);
    // With no expected problem, SidecarProblem must be empty, including in the None case: a
    // missing sidecar is not reported as a problem.
    if (!GetParam().problem) {
        EXPECT_EQ(recording.SidecarProblem, std::nullopt);
    } else {
        ASSERT_TRUE(recording.SidecarProblem.has_value());
        // StartsWith leaves room for whatever the message adds after the expected part.
        EXPECT_THAT(*recording.SidecarProblem,
                    StartsWith("The run sidecar " + QuotedForMessage(sidecarFile) + " cannot be used: "
                               + *GetParam().problem));
    }
}

// Trace: CountingMore writes a sidecar saying 4 samples beside a file of 3. The sidecar is dropped
// and the problem names both counts, yet the 3 samples are still read.
INSTANTIATE_TEST_SUITE_P(
    Cases, ARecordingsSidecar,
    ::testing::Values(
        SidecarCase{"None", std::nullopt, false, std::nullopt},
        SidecarCase{"Matching", RunSidecarText(SidecarCounting(3)), true, std::nullopt},
        SidecarCase{"CountingMore", RunSidecarText(SidecarCounting(4)), false,
                    "it counts 4 samples, the file holds 3"},
        SidecarCase{"CountingFewer", RunSidecarText(SidecarCounting(2)), false,
                    "it counts 2 samples, the file holds 3"},
        SidecarCase{"NotJson", std::string("not a sidecar"), false, "not valid JSON"},
        SidecarCase{"NotARunSidecar", std::string("{\"format\":\"something-else\"}"), false,
                    "not a run sidecar"}),
    [](const ::testing::TestParamInfo<SidecarCase>& info) { return info.param.name; });

// A data file that cannot be read throws even though its sidecar would match, so a good sidecar
// never rescues bad data.
TEST(ReadRecording, ABadDataFileIsRefusedWhateverItsSidecar)
{
    TemporaryFolder folder;
    const std::string file = folder.file("p01.nck");
    WriteFile(file, "not a data file");
    WriteFile(folder.file("p01.json"), RunSidecarText(SidecarCounting(3)));
    EXPECT_THROW(ReadRecording(file), DataFileError);
}

// A folder where the sidecar should be still leaves the three samples read; only the reason no
// sidecar is used gets recorded.
TEST(ReadRecording, AFolderAsSidecarIsAProblemNotARefusal)
{
    TemporaryFolder folder;
    const std::string file = folder.file("p01.nck");
    WriteFile(file, DataFileText(ThreeSamples));
    std::filesystem::create_directory(folder.file("p01.json"));

    const Recording recording = ReadRecording(file);
    EXPECT_EQ(recording.Samples.size(), 3u);
    EXPECT_FALSE(recording.Sidecar.has_value());
    ASSERT_TRUE(recording.SidecarProblem.has_value());
    EXPECT_THAT(*recording.SidecarProblem, HasSubstr("not a regular file"));
}

// Where the samples from a time on begin, for four samples.
struct StartCase {
    std::string name;
    std::optional<std::vector<double>> frameTimes; // a sidecar's measured ones
    std::optional<double> sidecarRate;
    std::optional<double> fps;
    // The time, in seconds, from which the samples should start.
    double seconds;
    // Expected index of the first sample at or after seconds; nullopt where no index can be
    // derived.
    std::optional<std::size_t> first;
};

void PrintTo(const StartCase& c, std::ostream* out)
{
    *out << c.name;
}

class StartOfTheSamples : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartOfTheSamples, IsTheFirstAtOrAfterTheTime)
{
    const StartCase& c = GetParam();
    Recording recording;
    recording.Samples.resize(4);
    // A sidecar is attached only when a case gives it measured times or a rate; its Samples of 4
    // matches the four samples resized above.
    if (c.frameTimes || c.sidecarRate) {
        RunSidecar sidecar;
        sidecar.Samples = 4;
        sidecar.FrameTimesS = c.frameTimes;
        sidecar.FrameRate = c.sidecarRate;
        recording.Sidecar = sidecar;
    }
    EXPECT_EQ(FirstSampleAt(recording, c.fps, c.seconds), c.first);
}

// Traces: with rate 10, 0.2 s gives 0.2 × 10 = sample 2. An fps of 20 wins over the sidecar's 10,
// so 0.1 s gives 2. 0.15 s falls between samples 1 and 2 and takes 2. Measured times 0, 0.09,
// 0.21, 0.3 put 0.1 s at index 2, although fps 10 alone would give 1. 0.31 s lies past the last of
// four samples, giving 4. With no rate at all, only 0 s has an answer.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartOfTheSamples,
    ::testing::Values(
        StartCase{"NothingSkippedNeedsNoTime", std::nullopt, std::nullopt, std::nullopt, 0.0, 0},
        StartCase{"LaterNeedsATime", std::nullopt, std::nullopt, std::nullopt, 0.1, std::nullopt},
        StartCase{"BySampleOverTheSidecarsRate", std::nullopt, 10.0, std::nullopt, 0.2, 2},
        StartCase{"ByFpsOverTheSidecarsRate", std::nullopt, 10.0, 20.0, 0.1, 2},
        StartCase{"BetweenTwoSamplesIsTheLater", std::nullopt, 10.0, std::nullopt, 0.15, 2},
        StartCase{"ByMeasuredFramesEvenWithFps", std::vector<double>{0.0, 0.09, 0.21, 0.3}, 10.0, 10.0,
                  0.1, 2},
        StartCase{"AfterTheLastIsTheCount", std::nullopt, 10.0, std::nullopt, 0.31, 4}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return info.param.name; });

} // namespace
