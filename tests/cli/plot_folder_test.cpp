// `plot FILE... -d DIR`: one process draws each file into DIR as <name>.png,
// with the rules of `csv -d` for names, existing files and the inputs.
#include "RunProgram.h"
#include "ToolText.h"

#include "data/MessageText.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Four samples of six values, the recording behind every good input.
const std::vector<std::string> Lines = {"0,0,0.5,0,0,0", "0.8,0,0.5,0,0.1,0", "0,0,0.5,0,0,0",
                                        "0,0,0.5,0,-0.8,0"};

// Inputs go in folder and images in outputs, so outputs.entries() shows only what the command
// wrote.
class PlotIntoAFolder : public ::testing::Test {
protected:
    TemporaryFolder folder;
    TemporaryFolder outputs;

    // Writes text to name inside folder and returns the full path.
    std::string Fixture(const std::string& name, const std::string& text)
    {
        const std::string path = folder.file(name);
        WriteFile(path, text);
        return path;
    }
};

TEST_F(PlotIntoAFolder, DrawsEachFileAsTheSingleFileFormDoesAndReportsTheBadOne)
{
    std::filesystem::create_directory(folder.file("day2"));
    const std::string first = Fixture("p01.nck", NckText(Lines));
    // Text the reader refuses. It sits between the good files, so drawing must carry on past it.
    const std::string bad = Fixture("bad.nck", "         2\r\n1,2,3,4,5,6\r\n");
    // Lives in a subfolder and has another extension, yet its image is named p02.png: only the
    // file's stem names the image.
    const std::string second = Fixture("day2/p02.dat", NckText({"1,2,3,4,5,6", "0,0,0,0,0,7"}));
    const ProgramRun run = RunNeckerData(
        {"plot", first, bad, second, "-s", "1,5", "--size", "64x48", "-d", outputs.path().string()});
    // Exit code 1 for the bad file, nothing on standard output, and one image for each good input.
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_THAT(run.Out, IsEmpty());
    EXPECT_THAT(run.Err, HasSubstr("necker-data: " + bad + ": "));
    EXPECT_THAT(outputs.entries(), ElementsAre("p01.png", "p02.png"));
    // Each image must match, byte for byte, what the single-file form writes to standard output
    // with the same options.
    for (const auto& [input, image] : {std::pair{first, "p01.png"}, std::pair{second, "p02.png"}}) {
        const ProgramRun single = RunNeckerData({"plot", input, "-s", "1,5", "--size", "64x48", "-o", "-"});
        ASSERT_EQ(single.ExitCode, 0) << single.Err;
        EXPECT_EQ(ReadFile(outputs.file(image)), single.Out) << image;
    }
}

struct Refusal {
    const char* name;
    std::vector<std::string> args; // "A" and "B" for two recordings, "DIR" for the folder
    // A part of the expected error message.
    const char* message;
};

void PrintTo(const Refusal& r, std::ostream* os)
{
    *os << r.name;
}

// Uses the folders of PlotIntoAFolder and takes a Refusal as its parameter.
class PlotIntoAFolderRefuses : public PlotIntoAFolder, public ::testing::WithParamInterface<Refusal> {};

TEST_P(PlotIntoAFolderRefuses, TheCommandLineBeforeDrawingAny)
{
    std::filesystem::create_directory(folder.file("day2"));
    const std::string a = Fixture("run.nck", NckText(Lines));
    // run.nck and day2/run.dat share the stem run, so both would become run.png.
    const std::string b = Fixture("day2/run.dat", NckText(Lines));
    std::vector<std::string> args;
    for (const std::string& arg : GetParam().args)
        args.push_back(arg == "A" ? a : arg == "B" ? b : arg == "DIR" ? outputs.path().string() : arg);
    const ProgramRun run = RunNeckerData(args);
    // Exit code 2 and an empty output folder: these command lines are refused before any file is
    // drawn.
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_THAT(run.Err, HasSubstr(GetParam().message));
    EXPECT_THAT(outputs.entries(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlotIntoAFolderRefuses,
    ::testing::Values(
        Refusal{"TwoFilesOfOneName", {"plot", "A", "B", "-s", "1", "-d", "DIR"}, "would both be written as 'run.png'"},
        Refusal{"AnOutputAndAFolder", {"plot", "A", "-s", "1", "-o", "x.png", "-d", "DIR"}, "cannot be given together"},
        Refusal{"SeveralFilesWithoutAFolder", {"plot", "A", "B", "-s", "1", "-o", "x.png"}, "several files need '--output-dir DIR'"},
        Refusal{"NoOutputAtAll", {"plot", "A", "-s", "1"}, "option '-o OUT.png' or '-d DIR' is required"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

struct Existing {
    const char* name;
    bool inputIsTheImage; // the recording is itself named <name>.png in the folder
    // Whether --force is added to the command line.
    bool force;
    const char* message; // empty when the image is replaced
};

void PrintTo(const Existing& e, std::ostream* os)
{
    *os << e.name;
}

class PlotIntoAFolderOverAFile : public PlotIntoAFolder, public ::testing::WithParamInterface<Existing> {};

TEST_P(PlotIntoAFolderOverAFile, ReplacesItOnlyWithForceAndNeverAnInput)
{
    const Existing c = GetParam();
    const std::string there = outputs.file("run.png");
    // When the recording is itself outputs/run.png, its own image would be written over it.
    const std::string input = c.inputIsTheImage ? there : Fixture("run.nck", NckText(Lines));
    // A recording when the file is the input, otherwise text that no reader would take for an
    // image.
    const std::string before = c.inputIsTheImage ? NckText(Lines) : "an older image";
    WriteFile(there, before);
    std::vector<std::string> args = {"plot", input, "-s", "1", "--size", "32x24", "-d", outputs.path().string()};
    if (c.force)
        args.push_back("--force");
    const ProgramRun run = RunNeckerData(args);
    // An empty message means the image must be replaced and the run must succeed.
    if (std::string(c.message).empty()) {
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        EXPECT_THAT(ReadFile(there), ::testing::StartsWith("\x89PNG\r\n"));
    } else {
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_EQ(run.Err, "necker-data: " + there + ": " + c.message + "\n");
        EXPECT_EQ(ReadFile(there), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlotIntoAFolderOverAFile,
    ::testing::Values(Existing{"WithoutForce", false, false, "already exists; give --force to replace it"},
                      Existing{"WithForce", false, true, ""},
                      Existing{"ThatIsTheInput", true, true,
                               "is one of the files read; it is never written over, not even with --force"}),
    [](const ::testing::TestParamInfo<Existing>& info) { return std::string(info.param.name); });

TEST_F(PlotIntoAFolder, ThatIsMissingSaysSoOnceAndDrawsNothing)
{
    const std::string a = Fixture("a.nck", NckText(Lines));
    const std::string b = Fixture("b.nck", NckText(Lines));
    const std::string nowhere = folder.file("nowhere");
    // The output folder does not exist.
    const ProgramRun run = RunNeckerData({"plot", a, b, "-s", "1", "-d", nowhere});
    EXPECT_EQ(run.ExitCode, 1);
    // A single line for the folder, not one for each input, with exit code 1 rather than the usage
    // code 2.
    EXPECT_EQ(run.Err, "necker-data: " + nowhere + ": no such folder\n");
    // The absent folder is not created.
    EXPECT_THAT(folder.entries(), ElementsAre("a.nck", "b.nck"));
}

} // namespace
