// necker-data run as a script runs it: arguments in, exit code, standard output
// and standard error out, with no display. The command line's help and usage
// are handled in this process; one real run shows they reach the streams.
#include "InProcess.h"
#include "RunProgram.h"
#include "ToolFolder.h"
#include "ToolText.h"

#include "data/DataFileError.h"
#include "data/MessageText.h"
#include "data/ReadDataFile.h"
#include "support/CaseNames.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>

namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// What the data file reader says about the file at `path`.
std::string ReaderMessage(const std::string& path)
{
    // Reading is done only for the error it throws, so the tool's message for a bad file can be
    // compared with the reader's own wording and the tests need not copy it.
    try {
        ReadDataFile(path);
    } catch (const DataFileError& error) {
        return error.Message();
    }
    // A file that reads without error gives this marker instead of a message, so an expectation
    // built on a readable file fails visibly rather than matching an empty string.
    return "(read)";
}

using Tool = ToolFolder;

// --- help and usage --------------------------------------------------------

// A command line and the name of its case.
struct Line {
    // Also becomes the gtest case name through LineName, so it may hold only letters, digits and
    // underscores and must differ from every other case of its suite.
    const char* name;
    // The arguments after the program name; an empty list is the NoCommand case.
    std::vector<std::string> args;
};

// gtest prints a parameter with PrintTo in failure messages; printing only the name keeps the
// argument vector out of the report.
void PrintTo(const Line& c, std::ostream* os)
{
    *os << c.name;
}

// Shared by Help and BadUsage, so each instantiated case is named after its Line.
const auto LineName = [](const ::testing::TestParamInfo<Line>& info) { return std::string(info.param.name); };

// Holds no state; it exists so that TEST_P can take one Line per case.
class Help : public ::testing::TestWithParam<Line> {};

TEST_P(Help, GoesToStandardOutputWithAUsageLine)
{
    // RunInProcess handles the command line inside this test process, which keeps the many cases
    // quick; only the RunNeckerData test further down runs the real program.
    const ProgramRun run = RunInProcess(GetParam().args);
    // Help wins over the other problems these lines hold: after a file, after a bad option such as
    // --bogus, or through the help command, the exit is still 0.
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_THAT(run.Out, StartsWith("Usage: necker-data"));
    EXPECT_THAT(run.Out, HasSubstr("-h, --help"));
    // Help is normal output, so nothing may reach standard error.
    EXPECT_THAT(run.Err, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Commands, Help,
    ::testing::Values(Line{"LongOption", {"--help"}}, Line{"ShortOption", {"-h"}},
                      Line{"Info", {"info", "--help"}}, Line{"CsvAfterAFile", {"csv", "x.nck", "-h"}},
                      Line{"Import", {"import", "--help"}}, Line{"PlotAfterABadOption", {"plot", "--bogus", "--help"}},
                      Line{"Stats", {"stats", "--help"}}, Line{"Fit", {"fit", "--help"}},
                      Line{"HelpCommand", {"help", "stats"}}),
    LineName);

// Each command's help holds text of its own, so these lines show the command's help is given and
// not the general one.
TEST(Help, OfACommandDescribesThatCommand)
{
    EXPECT_THAT(RunInProcess({"fit", "--help"}).Out, HasSubstr("Brent's method"));
    EXPECT_THAT(RunInProcess({"plot", "--help"}).Out, StartsWith("Usage: necker-data plot FILE --series LIST"));
    EXPECT_THAT(RunInProcess({"info", "--help"}).Out, HasSubstr("population standard deviation"));
}

class BadUsage : public ::testing::TestWithParam<Line> {};

TEST_P(BadUsage, ExitsWithTwoAndSaysSoOnStandardError)
{
    const ProgramRun run = RunInProcess(GetParam().args);
    // Exit 2 marks a mistake in the command line; the tests below use 1 for a file that could not
    // be read or written, so a script can tell the two apart.
    EXPECT_EQ(run.ExitCode, 2);
    // Nothing reaches standard output, so a pipeline reading it gets no partial result.
    EXPECT_THAT(run.Out, IsEmpty());
    EXPECT_THAT(run.Err, StartsWith("necker-data: "));
    // Every usage error ends by pointing the user at --help.
    EXPECT_THAT(run.Err, HasSubstr("--help' for more information"));
}

// Besides missing and unknown parts, many of these lines are well formed but out of range (--fps
// 0, nan and 1001, --max-delay -1 and 60001, --skip -1, and 86401 seconds for csv --long), and
// others join options that cannot go together, such as -o with -d or --skip without --long.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadUsage,
    ::testing::Values(
        Line{"NoCommand", {}}, Line{"UnknownCommand", {"frobnicate"}}, Line{"UnknownOption", {"--frobnicate"}},
        Line{"InfoWithoutFiles", {"info"}}, Line{"InfoWithAnotherCommandsOption", {"info", "--csv", "a.nck"}},
        Line{"CsvOfTwoFilesToStandardOutput", {"csv", "a.nck", "b.nck"}},
        Line{"CsvOutputWithoutAName", {"csv", "a.nck", "-o"}},
        Line{"CsvOfTwoFilesToOneFile", {"csv", "a.nck", "b.nck", "-o", "out.csv"}},
        Line{"CsvToAFileAndAFolder", {"csv", "a.nck", "-o", "out.csv", "-d", "out"}},
        Line{"CsvToAnEmptyFolderName", {"csv", "a.nck", "--output-dir="}},
        Line{"CsvToAFolderWithoutFiles", {"csv", "-d", "out"}},
        Line{"ImportWithoutAnOutput", {"import", "a.csv"}},
        Line{"ImportToTwoOutputs", {"import", "a.csv", "b.nck", "c.nck"}},
        Line{"PlotWithoutSeries", {"plot", "a.nck", "-o", "a.png"}},
        Line{"PlotWithEmptySeries", {"plot", "a.nck", "--series", "", "-o", "a.png"}},
        Line{"PlotOfSeriesSeven", {"plot", "a.nck", "--series", "7", "-o", "a.png"}},
        Line{"PlotWithoutAnOutput", {"plot", "a.nck", "--series", "1"}},
        Line{"PlotOfZeroWidth", {"plot", "a.nck", "--series", "1", "--size", "0x10", "-o", "a.png"}},
        Line{"StatsWithAnotherCommandsOption", {"stats", "--table", "a.nck"}},
        Line{"LongCsvToAFolder", {"csv", "--long", "a.nck", "-d", "out"}},
        Line{"CsvAtZeroFps", {"csv", "a.nck", "--fps", "0"}},
        Line{"CsvAtFpsInWords", {"csv", "a.nck", "--fps", "fast"}},
        Line{"CsvAtFpsNotANumber", {"csv", "a.nck", "--fps", "nan"}},
        Line{"CsvAboveTheHighestFps", {"csv", "a.nck", "--fps", "1001"}},
        Line{"FitWithoutFiles", {"fit"}},
        Line{"FitAtFpsInWords", {"fit", "a.nck", "--fps", "fast"}},
        Line{"FitWithANegativeDelay", {"fit", "a.nck", "--max-delay", "-1"}},
        Line{"FitAboveTheLongestDelay", {"fit", "a.nck", "--max-delay", "60001"}},
        Line{"StatsSkippingANegativeTime", {"stats", "a.nck", "--skip", "-1"}},
        Line{"FitSkippingTimeInWords", {"fit", "a.nck", "--skip", "soon"}},
        Line{"LongCsvSkippingMoreThanADay", {"csv", "--long", "a.nck", "--skip", "86401"}},
        Line{"CsvSkippingWithoutLong", {"csv", "a.nck", "--skip", "1"}},
        Line{"PlotFitOfSeriesWithoutMouse", {"plot", "a.nck", "--series", "1,3", "--fit", "-o", "a.png"}},
        Line{"PlotWithFps", {"plot", "a.nck", "--series", "5", "--fps", "60", "-o", "a.png"}}),
    LineName);

// The same in the real program: the streams and the exit status reach the shell.
TEST(BadUsage, OfTheRealProgramExitsWithTwoAndSaysSoOnStandardError)
{
    // Runs the built program, so the exit status and both streams are checked as a shell would see
    // them, and here the whole message text is fixed.
    const ProgramRun run = RunNeckerData({"frobnicate"});
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_THAT(run.Out, IsEmpty());
    EXPECT_EQ(run.Err, "necker-data: unknown command 'frobnicate'\n"
                       "Try 'necker-data --help' for more information.\n");
}

// --- info ----------------------------------------------------------------

TEST_F(Tool, InfoSummarisesEverySeries)
{
    // AngleX 1,2,3,6: mean 3, population sd sqrt(14/4) = 1.87083; the other
    // series are constant (sd 0) or 0.5 apart.
    const std::string file = Fixture("run.nck", NckText({"1.000,0.000,0.000,0.000,0.000,-2.000",
                                                         "2.000,0.000,0.000,0.000,0.000,-2.000",
                                                         "3.000,0.000,0.000,0.000,0.000,-2.000",
                                                         "6.000,0.000,0.000,0.000,0.500,-2.000"}));
    const ProgramRun run = RunNeckerData({"info", file});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_THAT(run.Err, IsEmpty());
    const std::vector<std::string> lines = Lines(run.Out);
    // One line for the sample count and one for each of the six series.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "samples: 4");
    EXPECT_EQ(lines[1], "AngleX mean=3 sd=1.87083 min=1 max=6");
    // MouseX is 0,0,0,0.5: the mean is 0.5 / 4 = 0.125; the deviations -0.125 three times and
    // 0.375 give squares summing to 0.1875, which divided by 4 is 0.046875, with root 0.216506.
    EXPECT_EQ(lines[5], "MouseX mean=0.125 sd=0.216506 min=0 max=0.5");
    EXPECT_EQ(lines[6], "MouseY mean=-2 sd=0 min=-2 max=-2");
}

TEST_F(Tool, InfoOfSeveralFilesNamesEachBlockAndReportsTheBadOnes)
{
    const std::string good = Fixture("good.nck", NckText({"1,1,1,1,1,1"}));
    const std::string bad = Fixture("bad.nck", "");
    const std::string other = Fixture("other.nck", NckText({"2,2,2,2,2,2"}));
    // An empty file sits between good ones: the good files are still summarised, and the failure
    // only sets the exit code to 1.
    const ProgramRun run = RunNeckerData({"info", good, bad, other});
    EXPECT_EQ(run.ExitCode, 1);
    const std::vector<std::string> lines = Lines(run.Out);
    // Each good block is eight lines (its name, the sample count and six series); the second
    // starts at index 9, leaving one line between blocks, and the bad file adds none.
    ASSERT_EQ(lines.size(), 17u);
    EXPECT_EQ(lines[0], good + ":");
    EXPECT_EQ(lines[1], "samples: 1");
    EXPECT_EQ(lines[9], other + ":");
    EXPECT_EQ(run.Err, "necker-data: " + bad + ": Read beyond end of file\n");
}

// --- csv -----------------------------------------------------------------

TEST_F(Tool, CsvWritesTheHeaderAndTheShortestDecimals)
{
    // Numbers are written in their shortest form (0.100 as 0.1, 2.000 as 2, 1.5E10 as 1.5e+10),
    // and the sample column counts from 0.
    const std::string file =
        Fixture("run.nck", NckText({"0.100,-0.500,1.571,0.000,2.000,-0.001", "1.5E10,3.000,0,0,0,0"}));
    const ProgramRun run = RunNeckerData({"csv", file});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Out, "sample,AngleX,AngleY,DistX,DistY,MouseX,MouseY\n"
                       "0,0.1,-0.5,1.571,0,2,-0.001\n"
                       "1,1.5e+10,3,0,0,0,0\n");
    // Without a sidecar or --fps there is no time axis, and that is said once.
    EXPECT_EQ(run.Err, "necker-data: " + file
                           + ": no frame times or frame rate known, so time_s is left out;"
                             " give the frame rate with --fps F\n");
}

TEST_F(Tool, CsvToAFileWritesTheSameTextAndNothingOnStandardOutput)
{
    const std::string file = Fixture("run.nck", NckText({"1,2,3,4,5,6", "0.25,0,0,0,0,0"}));
    const std::string output = folder.file("run.csv");
    const ProgramRun run = RunNeckerData({"csv", file, "-o", output});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_THAT(run.Out, IsEmpty());
    // The file written with -o must match, byte for byte, what standard output gives for the same
    // input.
    EXPECT_EQ(ReadFile(output), RunNeckerData({"csv", file}).Out);
}

TEST_F(Tool, CsvOfABadFileOrToAMissingFolderFailsWithOne)
{
    // The count line promises 2 samples but only one row follows, so the read fails on a file that
    // ends too early.
    const std::string bad = Fixture("bad.nck", "         2\r\n1,2,3,4,5,6\r\n");
    const ProgramRun badRun = RunNeckerData({"csv", bad});
    EXPECT_EQ(badRun.ExitCode, 1);
    EXPECT_THAT(badRun.Out, IsEmpty());
    EXPECT_THAT(badRun.Err, StartsWith("necker-data: " + bad + ": The file ends after 1 complete"));

    const std::string good = Fixture("good.nck", NckText({"1,2,3,4,5,6"}));
    // A path under folders that do not exist; failing to save is a data problem, exit 1, not a
    // usage error.
    const std::string nowhere = folder.file("no/such/folder/out.csv");
    const ProgramRun nowhereRun = RunNeckerData({"csv", good, "--output", nowhere});
    EXPECT_EQ(nowhereRun.ExitCode, 1);
    EXPECT_THAT(nowhereRun.Err, StartsWith("necker-data: " + nowhere + ": Cannot save"));
}

TEST_F(Tool, CsvIntoAFolderWritesEachFileAsTheSingleFileFormDoes)
{
    std::filesystem::create_directory(folder.file("day2"));
    const std::string first = Fixture("p01.nck", NckText({"1,2,3,4,5,6", "0.25,0,0,0,0,0"}));
    // The second input is in a subfolder and has another extension, yet its output lands directly
    // in the output folder as p02.csv.
    const std::string second = Fixture("day2/p02.dat", NckText({"-1.5,0.001,0,0,0,7"}));
    TemporaryFolder outputs;
    // With --fps given there is a time axis, so no warning reaches standard error.
    const ProgramRun run =
        RunNeckerData({"csv", first, second, "-d", outputs.path().string(), "--fps", "30"});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_THAT(run.Out, IsEmpty());
    EXPECT_THAT(run.Err, IsEmpty());
    EXPECT_THAT(outputs.entries(), ::testing::ElementsAre("p01.csv", "p02.csv"));
    // Each file in the folder must equal the single-file csv of the same input with the same
    // --fps.
    EXPECT_EQ(ReadFile(outputs.file("p01.csv")), RunNeckerData({"csv", first, "--fps", "30"}).Out);
    EXPECT_EQ(ReadFile(outputs.file("p02.csv")), RunNeckerData({"csv", second, "--fps", "30"}).Out);
}

TEST_F(Tool, CsvIntoAFolderReportsABadFileAndStillConvertsTheOthers)
{
    const std::string good = Fixture("good.nck", NckText({"1,2,3,4,5,6"}));
    const std::string bad = Fixture("bad.nck", "         2\r\n1,2,3,4,5,6\r\n");
    const std::string other = Fixture("other.nck", NckText({"6,5,4,3,2,1"}));
    TemporaryFolder outputs;
    const ProgramRun run =
        RunNeckerData({"csv", good, bad, other, "--output-dir", outputs.path().string()});
    // One bad file makes the exit 1, but the good files before and after it are still written.
    EXPECT_EQ(run.ExitCode, 1);
    // The files without a time axis are said once for all.
    EXPECT_EQ(run.Err, "necker-data: " + bad + ": " + ReaderMessage(bad) + "\n"
                           + "necker-data: 2 files (the first " + good
                           + ") have no frame times or frame rate known, so time_s is left out;"
                             " give the frame rate with --fps F\n");
    // No bad.csv is left behind for the file that failed.
    EXPECT_THAT(outputs.entries(), ::testing::ElementsAre("good.csv", "other.csv"));
    // Compared with a run without --fps, as neither run gave one.
    EXPECT_EQ(ReadFile(outputs.file("other.csv")), RunNeckerData({"csv", other}).Out);
}

TEST_F(Tool, CsvIntoAFolderRefusesTwoFilesOfOneNameBeforeWritingAny)
{
    std::filesystem::create_directory(folder.file("day2"));
    const std::string first = Fixture("a.nck", NckText({"1,2,3,4,5,6"}));
    const std::string run1 = Fixture("run.nck", NckText({"1,2,3,4,5,6"}));
    // run.nck and day2/run.dat share a stem, so both would map to run.csv in the output folder.
    const std::string run2 = Fixture("day2/run.dat", NckText({"1,2,3,4,5,6"}));
    TemporaryFolder outputs;
    const ProgramRun run = RunNeckerData({"csv", first, run1, run2, "-d", outputs.path().string()});
    // The clash is a usage error, exit 2, found before any file is written, so even a.csv, which
    // comes first and clashes with nothing, is absent.
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_THAT(run.Err, HasSubstr(QuotedForMessage(run1) + " and " + QuotedForMessage(run2)
                                   + " would both be written as 'run.csv'"));
    EXPECT_THAT(outputs.entries(), IsEmpty());
}

TEST_F(Tool, CsvIntoAMissingFolderSaysSoOnceAndWritesNothing)
{
    const std::string a = Fixture("a.nck", NckText({"1,2,3,4,5,6"}));
    const std::string b = Fixture("b.nck", NckText({"1,2,3,4,5,6"}));
    // A folder name that does not exist; -d does not create it.
    const std::string nowhere = folder.file("nowhere");
    const ProgramRun run = RunNeckerData({"csv", a, b, "-d", nowhere});
    EXPECT_EQ(run.ExitCode, 1);
    // One message for the folder, not one for each input file.
    EXPECT_EQ(run.Err, "necker-data: " + nowhere + ": no such folder\n");
    // Only the two inputs remain in the fixture folder, so no folder named nowhere was made.
    EXPECT_THAT(folder.entries(), ::testing::ElementsAre("a.nck", "b.nck"));
}

// --- import --------------------------------------------------------------

TEST_F(Tool, ImportThenCsvKeepsEveryValueToThreeDecimals)
{
    // Values sit at the edge of rounding to three decimals: -0.0005 and 0.9995 are exact halves,
    // -123.4564 rounds at the fourth place, and 1e-9 and -0.0004 become zero.
    const std::vector<std::vector<double>> rows = {
        {0.0625, -0.0005, 1.0 / 3.0, -2.71828, 12345.6789, 0.0},
        {-0.0004, 3.14159, -1.5, 0.9995, 1e-9, -123.4564},
    };
    // A header row that import accepts, followed by each row's values joined by commas.
    std::string csv = "AngleX,AngleY,DistX,DistY,MouseX,MouseY\n";
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i)
            csv += (i ? "," : "") + Text(row[i]);
        csv += "\n";
    }
    const std::string in = Fixture("in.csv", csv);
    const std::string out = folder.file("out.nck");

    const ProgramRun imported = RunNeckerData({"import", in, out});
    ASSERT_EQ(imported.ExitCode, 0) << imported.Err;
    EXPECT_THAT(imported.Out, IsEmpty());
    // csv reads the imported file back, giving the values as the .nck file stores them.
    const ProgramRun exported = RunNeckerData({"csv", out});
    ASSERT_EQ(exported.ExitCode, 0) << exported.Err;

    const std::vector<std::string> lines = Lines(exported.Out);
    ASSERT_EQ(lines.size(), rows.size() + 1);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::vector<std::string> fields = Fields(lines[r + 1], ',');
        ASSERT_EQ(fields.size(), 7u); // the sample number, then the six values
        EXPECT_EQ(fields[0], std::to_string(r));
        // Stored values keep three decimals, so each may be off by up to half of 0.001, and the
        // 1e-12 covers binary rounding of halves such as -0.0005; for example, -123.4564 stored as
        // -123.456 is off by 0.0004.
        for (std::size_t i = 0; i < 6; ++i)
            EXPECT_NEAR(Number(fields[i + 1]), rows[r][i], 0.0005 + 1e-12) << "row " << r << " column " << i;
    }
}

TEST_F(Tool, ImportWritesTheWindowsFormatWithOrWithoutAHeader)
{
    const std::string withHeader = folder.file("with.nck");
    const std::string without = folder.file("without.nck");
    // The exit codes are not checked here; only the written bytes are.
    RunNeckerData({"import", Fixture("a.csv", "AngleX,AngleY,DistX,DistY,MouseX,MouseY\n0.0625,1,2,3,4,-0.0004\n"), withHeader});
    RunNeckerData({"import", Fixture("b.csv", "0.0625,1,2,3,4,-0.0004\n"), without});
    // The .nck form: the row count right-aligned in ten characters, then each row with three
    // decimals, every line ending in CR LF; 0.0625 becomes 0.063, and -0.0004 becomes 0.000
    // without a sign.
    EXPECT_EQ(ReadFile(withHeader), "         1\r\n0.063,1.000,2.000,3.000,4.000,0.000\r\n");
    // A file with a header row and one without give the same output, so import recognises the
    // column names as a header.
    EXPECT_EQ(ReadFile(without), ReadFile(withHeader));
}

TEST_F(Tool, ImportGivesTheOutputTheNckExtension)
{
    const ProgramRun run =
        RunNeckerData({"import", Fixture("a.csv", "1,2,3,4,5,6\n"), folder.file("out.txt")});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_THAT(folder.entries(), ::testing::ElementsAre("a.csv", "out.nck"));
}

// One CSV that import must refuse, and the message it gives for it.
struct RefusedImport {
    std::string csv;     // the file holds `copies` of it, made when the case runs
    std::string message; // the part after "necker-data: IN: "
    // Stays 1 in every case but the row-limit one.
    int copies = 1;
};

void PrintTo(const RefusedImport& c, std::ostream* out)
{
    *out << c.message;
}

class ImportRefused : public ::testing::TestWithParam<RefusedImport> {};

TEST_P(ImportRefused, NamesTheLineAndLeavesNoFile)
{
    // Each case makes its own folder, so entries lists only what this case wrote.
    TemporaryFolder folder;
    const std::string in = folder.file("in.csv");
    std::string csv;
    for (int i = 0; i < GetParam().copies; ++i)
        csv += GetParam().csv;
    WriteFile(in, csv);
    const ProgramRun run = RunNeckerData({"import", in, folder.file("out.nck")});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_THAT(run.Out, IsEmpty());
    EXPECT_EQ(run.Err, "necker-data: " + in + ": " + GetParam().message + "\n");
    // Only the input is left: a refused import creates no output file, not even a partial one.
    EXPECT_THAT(folder.entries(), ::testing::ElementsAre("in.csv"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImportRefused,
    ::testing::Values(
        RefusedImport{"1,2,3,4,5,6\n1,2,3,4,5\n", "line 2: expected 6 numbers, found 5 fields"},
        RefusedImport{"AngleX,AngleY,DistX,DistY,MouseX,MouseY\n1,2,3,4,5,six\n",
                      "line 2, column 6: 'six' is not a number"},
        RefusedImport{"1,2,3,4,5,6\n1,2,inf,4,5,6\n", "line 2, column 3: 'inf' is not a finite number"},
        RefusedImport{"AngleX,AngleY,DistX,DistY,MouseX,MouseY\n", "no rows of data"},
        RefusedImport{"1,2,3,4,5,6\n", "line 3601: more than 3600 rows, the most a recording holds", 3601}),
    [](const ::testing::TestParamInfo<RefusedImport>& info) { return WordsName(info.param.message); });

TEST_F(Tool, ImportKeepsAnExistingFileUnlessForced)
{
    const std::string in = Fixture("in.csv", "1,2,3,4,5,6\n");
    // The target already exists, with content that must survive a refused import.
    const std::string out = Fixture("out.nck", "precious");

    const ProgramRun refused = RunNeckerData({"import", in, out});
    EXPECT_EQ(refused.ExitCode, 1);
    // Refusing to overwrite is exit 1, like the other file problems, not a usage error.
    EXPECT_EQ(refused.Err, "necker-data: " + out + ": already exists; give --force to replace it\n");
    EXPECT_EQ(ReadFile(out), "precious");

    // With --force the old file is replaced whole by the imported one.
    const ProgramRun forced = RunNeckerData({"import", in, out, "--force"});
    EXPECT_EQ(forced.ExitCode, 0);
    EXPECT_EQ(ReadFile(out), "         1\r\n1.000,2.000,3.000,4.000,5.000,6.000\r\n");
}

TEST_F(Tool, ImportOfAMissingFileSaysWhy)
{
    const std::string in = folder.file("nothing.csv");
    const ProgramRun run = RunNeckerData({"import", in, folder.file("out.nck")});
    EXPECT_EQ(run.ExitCode, 1);
    // The path appears twice: as the prefix these messages carry and quoted inside the reason,
    // followed by the system's text for a missing file.
    EXPECT_EQ(run.Err, "necker-data: " + in + ": Cannot open " + QuotedForMessage(in) + ": No such file or directory\n");
}

// --- stats ---------------------------------------------------------------

// Axis X: a = 1,-1,1,-1 (rms 1); d = 1,1,-1,-1 (rms 1); m = -d (rms 1), so
// corr_md = -1 and control = 1 / sqrt(2). Axis Y: a constant (rms 0),
// d = 2,0,2,0 (rms 1), m constant: corr_md n/a, control 0 / 1 = 0.
const std::vector<std::string> TrackingLines = {
    "1,0.5,1,2,-1,3", "-1,0.5,1,0,-1,3", "1,0.5,-1,2,1,3", "-1,0.5,-1,0,1,3"};

TEST_F(Tool, StatsAsCsvAgreesWithTheHandWorkedMeasures)
{
    const std::string file = Fixture("track.nck", NckText(TrackingLines));
    // An all-zero run: every rms is 0, so nothing varies.
    const std::string still = Fixture("still.nck", NckText({"0,0,0,0,0,0", "0,0,0,0,0,0"}));
    const ProgramRun run = RunNeckerData({"stats", "--csv", file, still});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_THAT(run.Err, IsEmpty());
    EXPECT_THAT(run.Out, StartsWith("file,participant,session,run,condition,practice,rating,frame_rate,axis,"
                                    "controlled,rms_a,rms_d,rms_m,corr_md,control,n,duration_s,complete\n"));
    const auto rows = NamedRows(run.Out);
    ASSERT_TRUE(rows.has_value());
    // Two rows per file, X then Y, in the order the files were given.
    ASSERT_EQ(rows->size(), 4u);

    std::map<std::string, std::string> x = (*rows)[0];
    EXPECT_EQ(x["file"], file);
    EXPECT_EQ(x["axis"], "X");
    EXPECT_DOUBLE_EQ(Number(x["rms_a"]), 1.0);
    EXPECT_DOUBLE_EQ(Number(x["rms_d"]), 1.0);
    EXPECT_DOUBLE_EQ(Number(x["rms_m"]), 1.0);
    EXPECT_DOUBLE_EQ(Number(x["corr_md"]), -1.0);
    EXPECT_DOUBLE_EQ(Number(x["control"]), 1.0 / std::sqrt(2.0));
    // Four samples; no sidecar tells who ran, how long, or whether it was complete.
    EXPECT_EQ(x["n"], "4");
    // With no sidecar these fields are empty in the CSV, while n is known from the file itself.
    for (const char* unknown : {"participant", "session", "run", "condition", "practice", "frame_rate",
                                "controlled", "duration_s", "complete"})
        EXPECT_EQ(x[unknown], "") << unknown;

    std::map<std::string, std::string> y = (*rows)[1];
    EXPECT_EQ(y["axis"], "Y");
    EXPECT_DOUBLE_EQ(Number(y["rms_a"]), 0.0);
    EXPECT_DOUBLE_EQ(Number(y["rms_d"]), 1.0);
    EXPECT_DOUBLE_EQ(Number(y["rms_m"]), 0.0);
    // Y's mouse is constant, so corr_md has no spread to work from and is left empty, while
    // control still has the nonzero divisor of the worked example.
    EXPECT_EQ(y["corr_md"], "");
    EXPECT_DOUBLE_EQ(Number(y["control"]), 0.0);

    for (std::size_t r : {2u, 3u}) {
        std::map<std::string, std::string> row = (*rows)[r];
        EXPECT_EQ(row["file"], still);
        // In the all-zero run both measures are empty, since neither can be worked out when
        // nothing moves.
        EXPECT_EQ(row["corr_md"], "");
        EXPECT_EQ(row["control"], "");
        EXPECT_EQ(row["n"], "2");
    }
}

TEST_F(Tool, StatsTableHasOneRowPerFileAndAxis)
{
    const std::string file = Fixture("track.nck", NckText(TrackingLines));
    const ProgramRun run = RunNeckerData({"stats", file});
    EXPECT_EQ(run.ExitCode, 0);
    const std::vector<std::vector<std::string>> rows = TableWords(run.Out);
    // The header plus one row for each axis of the one file.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"file", "participant", "session", "run", "condition",
                                                 "practice", "rating", "frame_rate", "axis", "controlled", "rms_a",
                                                 "rms_d", "rms_m", "corr_md", "control", "n",
                                                 "duration_s", "complete"}));
    // The table writes '-' where no sidecar gives a value, and prints control to six significant
    // digits, 0.707107.
    EXPECT_EQ(rows[1], (std::vector<std::string>{file, "-", "-", "-", "-", "-", "-", "-", "X", "-", "1", "1",
                                                 "1", "-1", "0.707107", "4", "-", "-"}));
    // Where the CSV leaves corr_md empty, the table writes n/a, which keeps it apart from the '-'
    // of unknown fields.
    EXPECT_EQ(rows[2], (std::vector<std::string>{file, "-", "-", "-", "-", "-", "-", "-", "Y", "-", "0", "1",
                                                 "0", "n/a", "0", "4", "-", "-"}));
}

TEST_F(Tool, StatsReportsABadFileAndGoesOn)
{
    // A count line that is not a number.
    const std::string bad = Fixture("bad.nck", "         x\r\n");
    const std::string good = Fixture("good.nck", NckText(TrackingLines));
    const ProgramRun run = RunNeckerData({"stats", "--csv", bad, good});
    // The bad file sets exit 1, and the good file after it is still measured.
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Err, "necker-data: " + bad + ": 'x' is not a valid integer value\n");
    // The header and the good file's two axis rows; the bad file adds no row.
    EXPECT_EQ(Lines(run.Out).size(), 3u);
}

// --- plot ----------------------------------------------------------------

TEST_F(Tool, PlotOfABadFileWritesNoImage)
{
    const std::string bad = Fixture("bad.nck", "         0\r\n");
    const ProgramRun run = RunNeckerData({"plot", bad, "--series", "1", "-o", folder.file("out.png")});
    EXPECT_EQ(run.ExitCode, 1);
    // The tool passes on the reader's own message for this file.
    EXPECT_EQ(run.Err, "necker-data: " + bad + ": " + ReaderMessage(bad) + "\n");
    // Only the input remains, so a failed read writes no image.
    EXPECT_THAT(folder.entries(), ::testing::ElementsAre("bad.nck"));
}

TEST_F(Tool, CsvToAFullDeviceIsADataProblem)
{
    // /dev/full exists on Linux and refuses every write for lack of space; where it is missing,
    // the case is skipped.
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    const std::string file = Fixture("run.nck", NckText({"1,2,3,4,5,6"}));
    // /dev/full as the output file: written directly, not replaced.
    const ProgramRun run = RunNeckerData({"csv", file, "-o", "/dev/full"});
    // A failed write is a data problem, exit 1, like a failed read.
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_THAT(run.Err, HasSubstr("Disk full"));
}

} // namespace
