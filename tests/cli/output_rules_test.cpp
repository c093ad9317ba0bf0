// Where necker-data may write: an existing file only with --force, never a
// file it reads, never a name without a file name, and "-" as standard output.
#include "RunProgram.h"
#include "ToolText.h"

#include "data/MessageText.h"
#include "support/CaseNames.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// Written into each output before a run, so that any change to the file shows that the command
// wrote there.
const std::string Precious = "precious";
// A recording of two samples built by NckText; every writer except import reads it.
const std::string Recorded = NckText({"1,2,3,4,5,6", "0.5,0,0,0,0,0"});
// A single row of six numbers, the text that import reads as CSV.
const std::string CsvRows = "1,2,3,4,5,6\n";

// A command that writes one output file from `in`.
struct Writer {
    // Also the gtest name of each case, through WriterName, so it may hold only letters, digits
    // and underscores.
    std::string name;
    std::string input; // the input's contents
    std::vector<std::string> args; // "IN" and "OUT" stand for the two paths
};

// gtest finds this overload by argument-dependent lookup and prints a failing case by its name
// rather than as raw bytes.
void PrintTo(const Writer& c, std::ostream* out)
{
    *out << c.name;
}

// Copies the command's arguments and replaces each token that is exactly "IN" or "OUT" with the
// path given; every other token passes through unchanged. Giving the same path for in and out
// makes the command's output name its own input.
std::vector<std::string> Arguments(const Writer& writer, const std::string& in, const std::string& out)
{
    std::vector<std::string> args = writer.args;
    for (std::string& arg : args) {
        if (arg == "IN")
            arg = in;
        else if (arg == "OUT")
            arg = out;
    }
    return args;
}

// One case per command that writes a single file. The plot and csv --long cases show that options
// before or between the paths leave the output rules unchanged.
const auto Writers = ::testing::Values(
    Writer{"csv", Recorded, {"csv", "IN", "-o", "OUT"}},
    Writer{"long", Recorded, {"csv", "--long", "IN", "-o", "OUT"}},
    Writer{"plot", Recorded, {"plot", "IN", "--series", "1", "--size", "40x30", "-o", "OUT"}},
    Writer{"import", CsvRows, {"import", "IN", "OUT"}},
    Writer{"report", Recorded, {"report", "IN", "-o", "OUT"}});

// Names each instantiated test after its writer, for example
// Commands/AnExistingOutput.IsKeptWithoutForce/plot.
const auto WriterName = [](const ::testing::TestParamInfo<Writer>& info) { return info.param.name; };

// Each test gets its own folder in which out.nck already exists, holding Precious, before the
// command runs.
class AnExistingOutput : public ::testing::TestWithParam<Writer> {
protected:
    TemporaryFolder folder;
    const std::string in = folder.file("in.nck"); // import adds ".nck" to its output
    const std::string out = folder.file("out.nck");

    // Runs before each test body: the input gets the contents its command expects, then the output
    // is filled with Precious.
    void SetUp() override
    {
        WriteFile(in, GetParam().input);
        WriteFile(out, Precious);
    }
};

TEST_P(AnExistingOutput, IsKeptWithoutForce)
{
    const ProgramRun run = RunNeckerData(Arguments(GetParam(), in, out));
    // Exit code 1 and exactly one line of error naming the output, with the file left as it was.
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Err, "necker-data: " + out + ": already exists; give --force to replace it\n");
    EXPECT_EQ(ReadFile(out), Precious);
}

TEST_P(AnExistingOutput, IsReplacedWithForce)
{
    std::vector<std::string> args = Arguments(GetParam(), in, out);
    // --force comes after every other argument, so the option must also be accepted at the end of
    // the line.
    args.push_back("--force");
    const ProgramRun run = RunNeckerData(args);
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    // Only checks that the file no longer holds Precious, not what was written there.
    EXPECT_NE(ReadFile(out), Precious);
}

TEST_P(AnExistingOutput, ThatIsTheInputIsNeverWrittenEvenWithForce)
{
    // The input path is also given as the output, so the refusal must win over --force.
    std::vector<std::string> args = Arguments(GetParam(), in, in);
    args.push_back("--force");
    const ProgramRun run = RunNeckerData(args);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_THAT(run.Err, HasSubstr(": is one of the files read; it is never written over"));
    // The input still holds exactly what SetUp wrote.
    EXPECT_EQ(ReadFile(in), GetParam().input);
}

INSTANTIATE_TEST_SUITE_P(Commands, AnExistingOutput, Writers, WriterName);

// Other names for the input: each still the input.
struct OtherName {
    std::string name;
    // File name of the other path inside the test's folder.
    std::string otherName;
    std::vector<std::string> args; // "P" stands for the recording, "OTHER" for the other name
    // Creates the other name from the recording's path; it is called after the recording has been
    // written.
    void (*make)(const std::string& recording, const std::string& other);
};

void PrintTo(const OtherName& c, std::ostream* out)
{
    *out << c.name;
}

void SymbolicLink(const std::string& recording, const std::string& other)
{
    // The other name points at the recording, so writing through it would change the recording.
    std::filesystem::create_symlink(recording, other);
}

void HardLink(const std::string& recording, const std::string& other)
{
    // Both names share one file, so the tool has to recognise the input by the file itself and not
    // by its path.
    std::filesystem::create_hard_link(recording, other);
}

void Sidecar(const std::string&, const std::string& other)
{
    // Puts an empty JSON object at p.json beside p.nck; the test expects the tool to count this
    // sidecar among the files it reads.
    WriteFile(other, "{}");
}

class TheInputUnderAnotherName : public ::testing::TestWithParam<OtherName> {};

TEST_P(TheInputUnderAnotherName, IsNeverWrittenOver)
{
    TemporaryFolder folder;
    const std::string recording = folder.file("p.nck");
    const std::string other = folder.file(GetParam().otherName);
    WriteFile(recording, Recorded);
    GetParam().make(recording, other);
    // Taken after make: for the links it is the recording's text, and for a sidecar it is "{}".
    const std::string otherBefore = ReadFile(other);
    std::vector<std::string> args = GetParam().args;
    // Replaces the whole tokens "P" and "OTHER" with the two paths, as Arguments does for a
    // Writer.
    for (std::string& arg : args)
        arg = arg == "P" ? recording : arg == "OTHER" ? other : arg;

    const ProgramRun run = RunNeckerData(args);
    // Every case fails with exit code 1, although each one passes --force or -f, and neither
    // name's contents change.
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_THAT(run.Err, HasSubstr("is one of the files read; it is never written over"));
    EXPECT_EQ(ReadFile(recording), Recorded);
    EXPECT_EQ(ReadFile(other), otherBefore);
    // The symbolic link must still be a link afterwards, and no other case may have turned its
    // name into one.
    EXPECT_EQ(std::filesystem::is_symlink(other), GetParam().name == "symlink");
}

// Covers csv, csv --long, plot, plot --figure and report; -f is accepted as the short form of
// --force.
INSTANTIATE_TEST_SUITE_P(
    Cases, TheInputUnderAnotherName,
    ::testing::Values(OtherName{"symlink", "out.csv", {"csv", "P", "-o", "OTHER", "--force"}, SymbolicLink},
                      OtherName{"hardlink", "out.csv", {"csv", "P", "-o", "OTHER", "--force"}, HardLink},
                      OtherName{"sidecar", "p.json", {"csv", "P", "-o", "OTHER", "--force"}, Sidecar},
                      OtherName{"plotsSidecar", "p.json", {"plot", "P", "-s", "1", "-o", "OTHER", "-f"}, Sidecar},
                      OtherName{"longTable", "out.csv", {"csv", "--long", "P", "-o", "OTHER", "-f"}, HardLink},
                      OtherName{"figure", "out.svg", {"plot", "P", "--figure", "-o", "OTHER", "-f"}, HardLink},
                      OtherName{"report", "out.html", {"report", "P", "-o", "OTHER", "-f"}, HardLink},
                      OtherName{"reportsSidecar", "p.json", {"report", "P", "-o", "OTHER", "-f"}, Sidecar}),
    [](const ::testing::TestParamInfo<OtherName>& info) { return info.param.name; });

TEST(OutputFolder, KeepsEachExistingCsvWithoutForceAndWritesTheRest)
{
    TemporaryFolder folder;
    const std::string a = folder.file("a.nck");
    const std::string b = folder.file("b.nck");
    WriteFile(a, Recorded);
    WriteFile(b, Recorded);
    TemporaryFolder outputs;
    // Only a.csv exists beforehand, so a's table is refused and b's is written as a new file.
    WriteFile(outputs.file("a.csv"), Precious);

    const ProgramRun kept = RunNeckerData({"csv", a, b, "-d", outputs.path().string(), "--fps", "30"});
    // Exit code 1 for a's refusal, yet the same run still goes on to write b.csv.
    EXPECT_EQ(kept.ExitCode, 1);
    EXPECT_EQ(kept.Err, "necker-data: " + outputs.file("a.csv") + ": already exists; give --force to replace it\n");
    EXPECT_EQ(ReadFile(outputs.file("a.csv")), Precious);
    // A table written into the folder is exactly what the single-file form prints to standard
    // output.
    EXPECT_EQ(ReadFile(outputs.file("b.csv")), RunNeckerData({"csv", b, "--fps", "30"}).Out);

    // With -f, the same command line replaces a.csv with a's table.
    const ProgramRun forced = RunNeckerData({"csv", a, b, "-d", outputs.path().string(), "--fps", "30", "-f"});
    EXPECT_EQ(forced.ExitCode, 0) << forced.Err;
    EXPECT_EQ(ReadFile(outputs.file("a.csv")), RunNeckerData({"csv", a, "--fps", "30"}).Out);
}

TEST(OutputFolder, NeverWritesOverAnInputThatLivesThere)
{
    TemporaryFolder folder;
    // x.csv is a recording whose name ends in .csv; y.nck's CSV would not clash.
    const std::string x = folder.file("x.csv");
    const std::string y = folder.file("y.nck");
    WriteFile(x, Recorded);
    WriteFile(y, Recorded);
    // The inputs' own folder is the output folder. x.csv's table would be written as x.csv, which
    // is the recording itself, while y.nck's table goes to y.csv.
    const ProgramRun run = RunNeckerData({"csv", x, y, "-d", folder.path().string(), "--force"});
    EXPECT_EQ(run.ExitCode, 1);
    // The message names x, and the refusal holds even with --force.
    EXPECT_THAT(run.Err, StartsWith("necker-data: " + x + ": is one of the files read"));
    EXPECT_EQ(ReadFile(x), Recorded);
    // Only y.csv is new: x is refused, but y is still written.
    EXPECT_THAT(folder.entries(), ElementsAre("x.csv", "y.csv", "y.nck"));
}

TEST(StandardOutput, AppendedToTheInputIsRefused)
{
    TemporaryFolder folder;
    const std::string recording = folder.file("p.nck");
    WriteFile(recording, Recorded);
    RunLimits limits;
    // The run's standard output goes onto the end of the recording itself.
    limits.AppendOutputTo = recording;
    // The same refusal applies to the default standard output, to "-" and to /dev/stdout, even
    // with --force.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"csv", recording}, std::vector<std::string>{"csv", recording, "-o", "-"},
          std::vector<std::string>{"csv", recording, "-o", "/dev/stdout", "--force"}}) {
        const ProgramRun run = RunNeckerData(args, limits);
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_THAT(run.Err, EndsWith(": standard output goes to one of the files read;"
                                      " it is never written over\n"));
        // The refusal takes a single line, and nothing else is printed to standard error.
        EXPECT_EQ(Lines(run.Err).size(), 1u);
        EXPECT_EQ(ReadFile(recording), Recorded);
    }
}

TEST(StandardOutput, IsDashForEveryCommandThatTakesAnOutput)
{
    TemporaryFolder folder;
    const std::string recording = folder.file("p.nck");
    WriteFile(recording, Recorded);
    // "-" gives the same table as leaving out -o altogether.
    EXPECT_EQ(RunNeckerData({"csv", recording, "-o", "-"}).Out, RunNeckerData({"csv", recording}).Out);
    // Standard output here is a regular file, opened by the shell: not one to replace.
    EXPECT_EQ(RunNeckerData({"csv", recording, "-o", "/dev/stdout"}).Out, RunNeckerData({"csv", recording}).Out);
    EXPECT_EQ(RunNeckerData({"csv", "--long", recording, "-o", "-"}).Out,
              RunNeckerData({"csv", "--long", recording}).Out);

    // For "-", plot writes its PNG image to standard output.
    const ProgramRun plot = RunNeckerData({"plot", recording, "-s", "1", "--size", "40x30", "-o", "-"});
    EXPECT_EQ(plot.ExitCode, 0) << plot.Err;
    // The output begins with the PNG signature.
    EXPECT_THAT(plot.Out, StartsWith("\x89PNG\r\n"));
    EXPECT_THAT(folder.entries(), ElementsAre("p.nck")); // no file named "-"
}

TEST(OutputPipe, WithoutAReaderFailsAtOnceWithAMessage)
{
    TemporaryFolder folder;
    const std::string recording = folder.file("p.nck");
    const std::string pipe = folder.file("x.csv");
    WriteFile(recording, Recorded);
    // A named pipe with no reader. Opening it for writing in the usual blocking way would wait for
    // a reader without end.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    RunLimits limits;
    // The deadline keeps a hung program from stalling the suite; TimedOut tells a hang apart from
    // a prompt refusal.
    limits.Deadline = std::chrono::seconds(30);
    const ProgramRun run = RunNeckerData({"csv", recording, "-o", pipe, "--fps", "30"}, limits);
    ASSERT_FALSE(run.TimedOut);
    EXPECT_EQ(run.ExitCode, 1);
    // Exit code 1 and a message that names the pipe twice: once plainly, then as QuotedForMessage
    // gives it.
    EXPECT_EQ(run.Err, "necker-data: " + pipe + ": Cannot save " + QuotedForMessage(pipe)
                           + ": it is a pipe that nothing reads\n");
}

// Each parameter is a full command line whose output path ends in a folder rather than a file
// name.
class NoFileName : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(NoFileName, IsRefusedAsBadUsageAndNothingIsWritten)
{
    TemporaryFolder folder;
    // dir starts empty and stays empty unless a command writes into it.
    std::filesystem::create_directory(folder.file("dir"));
    WriteFile(folder.file("in.csv"), CsvRows);
    WriteFile(folder.file("p.nck"), Recorded);
    // Turns each "@name" token into that path inside the test's folder.
    std::vector<std::string> args = GetParam();
    for (std::string& arg : args)
        if (arg.starts_with('@'))
            arg = folder.file(arg.substr(1));

    const ProgramRun run = RunNeckerData(args);
    // Exit code 2 marks bad usage rather than a failed write.
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_THAT(run.Err, HasSubstr("names no file, only a folder"));
    EXPECT_THAT(TemporaryFolder::EntriesOf(folder.file("dir")), IsEmpty());
    // Nothing new appears beside the inputs either, which matters for "dir/..", the test's folder
    // itself.
    EXPECT_THAT(folder.entries(), ElementsAre("dir", "in.csv", "p.nck"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoFileName,
    // "@name" stands for the file in the test's folder.
    ::testing::Values(std::vector<std::string>{"import", "@in.csv", "@dir/"},
                      std::vector<std::string>{"import", "@in.csv", "@dir/."},
                      std::vector<std::string>{"csv", "@p.nck", "-o", "@dir/"},
                      std::vector<std::string>{"csv", "--long", "@p.nck", "-o", "@dir/.."},
                      std::vector<std::string>{"plot", "@p.nck", "-s", "1", "-o", "@dir/"}),
    [](const ::testing::TestParamInfo<std::vector<std::string>>& info) {
        // The test name joins the command word with the output path minus its "@"; the output path
        // is always the last token.
        return WordsName(info.param.front()) + "Into" + SpelledName(info.param.back().substr(1));
    });

} // namespace
