// necker-data bids as a researcher runs it: the values that reach the
// dataset, the runs that refuse the whole export, and the outputs it leaves
// alone.
#include "InProcess.h"
#include "RunProgram.h"
#include "ToolText.h"

#include "data/ReadDataFile.h"
#include "data/ReadRunSidecar.h"
#include "data/RunSidecar.h"
#include "data/WriteDataFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

namespace fs = std::filesystem;

// Fifty samples at the 50 fps below make a one-second run, which is the "1 second" and duration_s
// of 1 that DescribesTheDatasetAndItsRuns expects.
constexpr int Samples = 50;

// A complete sidecar as the window writes it; each test takes one and changes only the field it
// checks.
RunSidecar Description(const std::string& participant, const std::string& session, int run)
{
    RunSidecar sidecar;
    sidecar.ProgramVersion = "1.0";
    sidecar.Started = "2026-12-15T10:15:02+01:00";
    sidecar.Participant = participant;
    sidecar.Session = session;
    sidecar.Run = run;
    sidecar.FrameRate = 50.0;
    sidecar.RunLength = Samples;
    sidecar.Samples = Samples;
    sidecar.StoppedEarly = false;
    sidecar.ControlX = true;
    sidecar.ControlY = false;
    sidecar.DisturbX = true;
    sidecar.DisturbY = true;
    // FrameTimesS is engaged empty, then given one time per sample. Sample 2, for instance, gets
    // 2/50 + 2*0.000137 = 0.040274 s rather than 0.04, so a time_s derived from the frame rate
    // would not match these.
    sidecar.FrameTimesS.emplace();
    // Measured times stray from the nominal period, as real frames do.
    for (int i = 0; i < Samples; ++i)
        sidecar.FrameTimesS->push_back(i / 50.0 + (i % 3) * 0.000137);
    return sidecar;
}

// Each series p of sample i is sin(seed + 0.37i + p) rounded to three decimals, so every value has
// a short decimal text. For seed 1, sample 0, series 1: sin(2) is about 0.9093, which is stored as
// 0.909. A different seed gives different values, which NameClash uses.
std::vector<TSample> WanderingSamples(int seed)
{
    std::vector<TSample> samples(Samples);
    for (int i = 0; i < Samples; ++i)
        for (int p = 1; p <= SeriesCount; ++p)
            SetSeriesValue(samples[i], p, std::round(1000 * std::sin(seed + i * 0.37 + p)) / 1000);
    return samples;
}

// A run file and, when given, its sidecar, as the window leaves them.
std::string WriteRun(const TemporaryFolder& folder, const std::string& name,
                     const std::optional<RunSidecar>& sidecar, int seed = 1)
{
    // The sidecar, when given, is written beside the run under the same stem with ".json";
    // RunWithoutSidecar shows that a run without one is refused.
    const std::string file = folder.file(name + ".nck");
    WriteFile(file, DataFileText(WanderingSamples(seed)));
    if (sidecar)
        WriteFile(folder.file(name + ".json"), RunSidecarText(*sidecar));
    return file;
}

// Each line is split on tabs, so row 0 is the header and the data rows follow it.
std::vector<std::vector<std::string>> TsvRows(const std::string& path)
{
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : Lines(ReadFile(path)))
        rows.push_back(Fields(line, '\t'));
    return rows;
}

// nlohmann::json::parse throws on malformed text, which fails the test with an exception rather
// than a comparison.
nlohmann::json JsonFile(const std::string& path)
{
    return nlohmann::json::parse(ReadFile(path));
}

// Path of P01's first run in session 1, relative to OUT and without an extension.
const std::string BehOfP01 = "sub-P01/ses-1/beh/sub-P01_ses-1_task-necker_run-01_beh";

// folder is declared before out because members are initialised in declaration order and out's
// initialiser calls folder.file. The dataset folder itself is not created here, since the export
// makes it.
class BidsExport : public ::testing::Test {
protected:
    TemporaryFolder folder;
    const std::string out = folder.file("dataset");

    std::string Out(const std::string& relative) const { return (fs::path(out) / relative).string(); }
};

TEST_F(BidsExport, BehTableHoldsTheRecordedValues)
{
    const std::string run = WriteRun(folder, "a", Description("P01", "1", 1));
    ASSERT_EQ(RunNeckerData({"bids", run, "-o", out}).ExitCode, 0);

    // The expected values are what the reader parses from the file, not the doubles generated, so
    // the comparison checks the export against the reader.
    const std::vector<TSample> recorded = ReadDataFile(run);
    const auto rows = TsvRows(Out(BehOfP01 + ".tsv"));
    // There is one header row plus one row per sample: 50 samples give 51 rows.
    ASSERT_EQ(rows.size(), recorded.size() + 1);
    EXPECT_THAT(rows[0], ElementsAre("sample", "time_s", "AngleX", "AngleY", "DistX", "DistY", "MouseX", "MouseY"));
    for (std::size_t i = 0; i < recorded.size(); ++i) {
        ASSERT_EQ(rows[i + 1].size(), 8u) << "row " << i;
        EXPECT_EQ(rows[i + 1][0], std::to_string(i));
        for (int p = 1; p <= SeriesCount; ++p)
            EXPECT_EQ(Number(rows[i + 1][1 + p]), SeriesValue(recorded[i], p)) << "row " << i << ", series " << p;
    }
}

// Where time_s comes from: the measured frame times, else the frame rate.
struct TimeCase {
    std::string name;
    // frameTimes keeps or drops the measured times; frameRate is set on the sidecar as given, and
    // nullopt removes it.
    bool frameTimes;
    std::optional<double> frameRate;
};

void PrintTo(const TimeCase& c, std::ostream* out)
{
    *out << c.name;
}

class TimeColumn : public ::testing::TestWithParam<TimeCase> {
protected:
    TemporaryFolder folder;
};

TEST_P(TimeColumn, FollowsTheSidecar)
{
    RunSidecar sidecar = Description("P01", "1", 1);
    if (!GetParam().frameTimes)
        sidecar.FrameTimesS.reset();
    sidecar.FrameRate = GetParam().frameRate;
    const std::string run = WriteRun(folder, "a", sidecar);
    const std::string out = folder.file("dataset");
    ASSERT_EQ(RunNeckerData({"bids", run, "-o", out}).ExitCode, 0);

    // The sidecar is read back so expected times are the parsed doubles, which may differ from the
    // ones computed in Description.
    const std::optional<RunSidecar> read = ReadRunSidecar(run);
    const auto rows = TsvRows((fs::path(out) / (BehOfP01 + ".tsv")).string());
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(Samples) + 1);
    for (int i = 0; i < Samples; ++i) {
        const std::string& cell = rows[i + 1][1];
        // Measured times win even when a frame rate is also present, as in the first case.
        // Otherwise row i gets i/rate (row 9 at 45 fps is 0.2), and with neither, every cell is
        // "n/a".
        if (GetParam().frameTimes)
            EXPECT_EQ(Number(cell), read->FrameTimesS->at(i)) << "row " << i;
        else if (GetParam().frameRate)
            EXPECT_EQ(Number(cell), i / *GetParam().frameRate) << "row " << i;
        else
            EXPECT_EQ(cell, "n/a") << "row " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Sidecars, TimeColumn,
                         ::testing::Values(TimeCase{"MeasuredFrameTimes", true, 50.0},
                                           TimeCase{"FrameRateAlone", false, 45.0},
                                           TimeCase{"NeitherIsNotAvailable", false, std::nullopt}),
                         [](const ::testing::TestParamInfo<TimeCase>& info) { return info.param.name; });

TEST_F(BidsExport, DescribesTheDatasetAndItsRuns)
{
    // This run is written and passed first, yet participants.tsv must list sub-P01 before sub-P02.
    RunSidecar second = Description("P02", "1", 4);
    // With no ControlY in the sidecar, its control_y cell must read "n/a".
    second.ControlY.reset();
    // acq_time must be in UTC: 23:30 at offset -02:00 becomes 01:30Z on the following day.
    second.Started = "2026-12-16T23:30:00-02:00";
    // A protocol's run: its design goes with it.
    const std::string Sha(64, 'a');
    second.Condition = "x-only";
    second.Practice = true;
    second.Recovered = false;
    second.Seed = 1002;
    // The fields in order are file, digest, row 3, position 2, rows 4 and order, and they reappear
    // in that order as the protocol_* cells.
    second.Protocol = RunSidecarProtocol{"study.csv", Sha, 3, 2, 4, "shuffled"};
    const std::string p02 = WriteRun(folder, "b", second, 2);
    const std::string p01 = WriteRun(folder, "a", Description("P01", "1", 1));
    // The two --author options must reach Authors in command-line order.
    ASSERT_EQ(RunNeckerData({"bids", p02, p01, "-o", out, "--name", "Cube study", "--author", "Zoe Z",
                             "--author", "Adam A"})
                  .ExitCode,
              0);

    const nlohmann::json description = JsonFile(Out("dataset_description.json"));
    EXPECT_EQ(description["Name"], "Cube study");
    EXPECT_EQ(description["DatasetType"], "raw");
    EXPECT_EQ(description["Authors"], nlohmann::json({"Zoe Z", "Adam A"}));
    EXPECT_EQ(description["GeneratedBy"][0]["Name"], "necker-data");

    EXPECT_THAT(TsvRows(Out("participants.tsv")),
                ElementsAre(ElementsAre("participant_id"), ElementsAre("sub-P01"), ElementsAre("sub-P02")));
    // There are 23 columns. frame_rate 50.0 is written as "50", 50 samples at 50 fps give
    // duration_s "1", and filename is relative to the session folder.
    EXPECT_THAT(TsvRows(Out("sub-P02/ses-1/sub-P02_ses-1_scans.tsv")),
                ElementsAre(ElementsAre("filename", "acq_time", "control_x", "control_y", "disturb_x",
                                        "disturb_y", "frame_rate", "stopped_early", "condition", "practice",
                                        "duration_s", "recovered", "seed", "protocol_file", "protocol_sha256",
                                        "protocol_row", "protocol_position", "protocol_rows", "protocol_order", "rerun_of",
                                        "rating_scale", "rating", "rating_time_s"),
                            ElementsAre("beh/sub-P02_ses-1_task-necker_run-04_beh.tsv", "2026-12-17T01:30:00Z",
                                        "true", "n/a", "true", "true", "50", "false", "x-only", "true",
                                        "1", "false", "1002", "study.csv", Sha, "3", "2", "4", "shuffled", "n/a", "n/a",
                                        "n/a", "n/a")));
    // The +01:00 start moves one hour back to 09:15:02Z. Fields the plain run never set, such as
    // condition, practice, recovered, seed and all protocol_*, are "n/a", while control_y is
    // "false" because it is set.
    EXPECT_THAT(TsvRows(Out("sub-P01/ses-1/sub-P01_ses-1_scans.tsv"))[1],
                ElementsAre("beh/sub-P01_ses-1_task-necker_run-01_beh.tsv", "2026-12-15T09:15:02Z", "true",
                            "false", "true", "true", "50", "false", "n/a", "n/a", "1", "n/a", "n/a", "n/a",
                            "n/a", "n/a", "n/a", "n/a", "n/a", "n/a", "n/a", "n/a", "n/a"));

    // Every column of a table is described, with its units where it has some.
    const nlohmann::json beh = JsonFile(Out(BehOfP01 + ".json"));
    EXPECT_EQ(beh["TaskName"], "necker");
    // Every beh column, sample and time_s included, must have both Description and Units in the
    // JSON sidecar.
    const std::vector<std::string> behColumns = TsvRows(Out(BehOfP01 + ".tsv"))[0];
    for (const std::string& column : behColumns) {
        EXPECT_TRUE(beh[column].contains("Description")) << column;
        EXPECT_TRUE(beh[column].contains("Units")) << column;
    }
    EXPECT_EQ(beh["FrameRate"], 50.0);
    EXPECT_EQ(beh["ControlY"], false);
    // StartTime keeps the sidecar's local offset, unlike acq_time, which is converted to UTC.
    EXPECT_EQ(beh["StartTime"], "2026-12-15T10:15:02+01:00");
    // The README tells the task from these runs, not from a default.
    std::string readme = ReadFile(Out("README"));
    // Newlines become spaces so sentences wrapped across lines still match as one string.
    std::replace(readme.begin(), readme.end(), '\n', ' ');
    EXPECT_THAT(readme, HasSubstr("This dataset holds 2 runs of 2 participants at 50 frames per second."));
    EXPECT_THAT(readme, HasSubstr("Each run was to last 1 second"));
    EXPECT_THAT(readme, HasSubstr("the conditions are x-only (1 run), 1 practice run among them."));
    // Condition, practice, seed and protocol details go into the sidecar of that run only.
    const nlohmann::json protocolBeh = JsonFile(Out("sub-P02/ses-1/beh/sub-P02_ses-1_task-necker_run-04_beh.json"));
    EXPECT_EQ(protocolBeh["Condition"], "x-only");
    EXPECT_EQ(protocolBeh["Practice"], true);
    EXPECT_EQ(protocolBeh["Seed"], 1002);
    EXPECT_EQ(protocolBeh["Protocol"]["Row"], 3);
    EXPECT_EQ(protocolBeh["Protocol"]["Sha256"], Sha);
    // The scans sidecar needs a Description for each column, but Units are not demanded here.
    const nlohmann::json scans = JsonFile(Out("sub-P01/ses-1/sub-P01_ses-1_scans.json"));
    const std::vector<std::string> scansColumns = TsvRows(Out("sub-P01/ses-1/sub-P01_ses-1_scans.tsv"))[0];
    for (const std::string& column : scansColumns)
        EXPECT_TRUE(scans[column].contains("Description")) << column;
}

TEST_F(BidsExport, TaskLabelNamesTheFilesAndTheTask)
{
    const std::string run = WriteRun(folder, "a", Description("P01", "1", 1));
    ASSERT_EQ(RunNeckerData({"bids", run, "-o", out, "--task", "hold"}).ExitCode, 0);
    // --task replaces "necker" in the file name and in TaskName alike.
    EXPECT_EQ(JsonFile(Out("sub-P01/ses-1/beh/sub-P01_ses-1_task-hold_run-01_beh.json"))["TaskName"], "hold");
}

// Runs that cannot be placed: each is named, and nothing at all is written.
struct RefusedCase {
    std::string name;
    // Writes the runs into the folder; returns the files to export and the
    // ones that must be named.
    std::function<std::pair<std::vector<std::string>, std::vector<std::string>>(const TemporaryFolder&)> make;
    // The message is a substring the error output must contain somewhere.
    std::string message;
};

void PrintTo(const RefusedCase& c, std::ostream* out)
{
    *out << c.name;
}

class RefusedExport : public ::testing::TestWithParam<RefusedCase> {
protected:
    TemporaryFolder folder;
};

TEST_P(RefusedExport, NamesEachBadRunAndWritesNothing)
{
    // make writes the runs into this test's folder; the folder is listed before the export so any
    // trace the export leaves shows up afterwards.
    const auto [files, bad] = GetParam().make(folder);
    const std::vector<std::string> before = folder.entries();
    std::vector<std::string> args = {"bids"};
    args.insert(args.end(), files.begin(), files.end());
    // OUT lies inside folder, so a dataset, whole or partial, would change folder.entries().
    args.insert(args.end(), {"-o", folder.file("dataset")});

    const ProgramRun run = RunNeckerData(args);

    // Status 1 marks bad data, while BidsUsage expects 2 for a bad command line.
    EXPECT_EQ(run.ExitCode, 1);
    const std::vector<std::string> lines = Lines(run.Err);
    for (const std::string& file : bad) {
        // Each bad file must be named on exactly one line starting "necker-data: FILE: ", and good
        // files are not checked.
        const auto named = std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.starts_with("necker-data: " + file + ": ");
        });
        EXPECT_EQ(named, 1) << file << " in\n" << run.Err;
    }
    EXPECT_THAT(run.Err, HasSubstr(GetParam().message));
    EXPECT_EQ(folder.entries(), before); // no dataset, no hidden half of one
}

using Made = std::pair<std::vector<std::string>, std::vector<std::string>>;

INSTANTIATE_TEST_SUITE_P(
    Runs, RefusedExport,
    ::testing::Values(
        RefusedCase{"RunWithoutParticipant",
                    [](const TemporaryFolder& f) {
                        RunSidecar nobody = Description("P01", "1", 2);
                        nobody.Participant.reset();
                        const std::string good = WriteRun(f, "good", Description("P01", "1", 1));
                        const std::string bad = WriteRun(f, "nobody", nobody);
                        return Made{{good, bad}, {bad}};
                    },
                    "names no participant"},
        RefusedCase{"UnreadableRun",
                    [](const TemporaryFolder& f) {
                        const std::string good = WriteRun(f, "good", Description("P01", "1", 1));
                        const std::string bad = WriteRun(f, "broken", Description("P01", "1", 2));
                        // The run is overwritten with a count line of 2 followed by only one line
                        // of values.
                        WriteFile(bad, "     2\r\n1,2,3,4,5,6\r\n");
                        return Made{{good, bad}, {bad}};
                    },
                    "its count says 2"},
        RefusedCase{"RunWithoutSidecar",
                    [](const TemporaryFolder& f) {
                        const std::string good = WriteRun(f, "good", Description("P01", "1", 1));
                        const std::string bad = WriteRun(f, "bare", std::nullopt);
                        return Made{{good, bad}, {bad}};
                    },
                    "has no run sidecar"},
        RefusedCase{"SidecarOfOtherSamples",
                    [](const TemporaryFolder& f) {
                        RunSidecar other = Description("P01", "1", 2);
                        // The sample count and the frame times are both cut to 49, so the sidecar
                        // agrees with itself but not with the file's 50 samples.
                        other.Samples = Samples - 1;
                        other.FrameTimesS->pop_back();
                        const std::string good = WriteRun(f, "good", Description("P01", "1", 1));
                        const std::string bad = WriteRun(f, "other", other);
                        return Made{{good, bad}, {bad}};
                    },
                    "counts 49 samples"},
        RefusedCase{"LabelThatNamesNoFolder",
                    [](const TemporaryFolder& f) {
                        const std::string good = WriteRun(f, "good", Description("P01", "1", 1));
                        // "P-01" holds a hyphen, which IsValidSessionLabel rejects.
                        const std::string bad = WriteRun(f, "hyphen", Description("P-01", "1", 2));
                        return Made{{good, bad}, {bad}};
                    },
                    "cannot be a BIDS label"},
        RefusedCase{"NameClash",
                    [](const TemporaryFolder& f) {
                        const std::string first = WriteRun(f, "first", Description("P01", "1", 1));
                        // This run is the same participant, session and run as first, but with
                        // seed 2, so the clash is by name, not contents. other is run 2 and must
                        // not be named.
                        const std::string again = WriteRun(f, "again", Description("P01", "1", 1), 2);
                        const std::string other = WriteRun(f, "other", Description("P01", "1", 2));
                        return Made{{first, other, again}, {first, again}};
                    },
                    "would both be 'sub-P01_ses-1_task-necker_run-01_beh.tsv'"},
        RefusedCase{"SameRunTwice",
                    [](const TemporaryFolder& f) {
                        const std::string run = WriteRun(f, "run", Description("P01", "1", 1));
                        // Both arguments are one file, so no file is listed to be named; only the
                        // message is checked.
                        return Made{{run, run}, {}};
                    },
                    "would both be"},
        RefusedCase{"EveryBadRunAtOnce",
                    [](const TemporaryFolder& f) {
                        RunSidecar nobody = Description("P01", "1", 2);
                        nobody.Participant.reset();
                        const std::string bare = WriteRun(f, "bare", std::nullopt);
                        const std::string anonymous = WriteRun(f, "nobody", nobody);
                        const std::string good = WriteRun(f, "good", Description("P01", "1", 1));
                        // Both faulty runs must be reported in one invocation, not just the first
                        // found.
                        return Made{{bare, good, anonymous}, {bare, anonymous}};
                    },
                    "nothing was written"}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

// What is at OUT before the export.
struct ExistingCase {
    std::string name;
    std::function<void(const std::string&)> make;
    bool exported;
};

void PrintTo(const ExistingCase& c, std::ostream* out)
{
    *out << c.name;
}

class ExistingOutput : public ::testing::TestWithParam<ExistingCase> {
protected:
    TemporaryFolder folder;
};

// Everything under `path` with its contents, to see that nothing changed.
std::vector<std::pair<std::string, std::string>> Snapshot(const std::string& path)
{
    std::vector<std::pair<std::string, std::string>> items;
    std::error_code error;
    if (fs::is_regular_file(path))
        return {{path, ReadFile(path)}};
    for (fs::recursive_directory_iterator it(path, error), end; !error && it != end; it.increment(error))
        items.emplace_back(it->path().string(), it->is_regular_file() ? ReadFile(it->path().string()) : "");
    std::sort(items.begin(), items.end());
    return items;
}

TEST_P(ExistingOutput, IsReplacedOnlyWhenAnEmptyFolder)
{
    const std::string run = WriteRun(folder, "a", Description("P01", "1", 1));
    const std::string out = folder.file("dataset");
    GetParam().make(out);
    const auto before = Snapshot(out);

    const ProgramRun result = RunNeckerData({"bids", run, "-o", out});

    if (GetParam().exported) {
        EXPECT_EQ(result.ExitCode, 0) << result.Err;
        EXPECT_TRUE(fs::is_regular_file(fs::path(out) / (BehOfP01 + ".tsv")));
    } else {
        EXPECT_EQ(result.ExitCode, 1);
        // The error names OUT itself, not a run.
        EXPECT_THAT(result.Err, StartsWith("necker-data: " + out + ": "));
        EXPECT_EQ(Snapshot(out), before);
    }
    // Nothing is left beside it: only the run, its sidecar and OUT.
    EXPECT_THAT(folder.entries(), ElementsAre("a.json", "a.nck", "dataset"));
}

// Only an empty folder is accepted. A folder holding a file, one holding only an empty subfolder,
// or a plain file at OUT must be left exactly as it was, with status 1.
INSTANTIATE_TEST_SUITE_P(
    Outputs, ExistingOutput,
    ::testing::Values(ExistingCase{"EmptyFolder", [](const std::string& out) { fs::create_directory(out); }, true},
                      ExistingCase{"FolderWithAFile",
                                   [](const std::string& out) {
                                       fs::create_directory(out);
                                       WriteFile(out + "/notes.txt", "keep me");
                                   },
                                   false},
                      ExistingCase{"FolderWithAnEmptyFolder",
                                   [](const std::string& out) { fs::create_directories(out + "/sub"); }, false},
                      ExistingCase{"File", [](const std::string& out) { WriteFile(out, "keep me"); }, false}),
    [](const ::testing::TestParamInfo<ExistingCase>& info) { return info.param.name; });

TEST_F(BidsExport, OutputWithATrailingSlashIsTheFolder)
{
    const std::string run = WriteRun(folder, "a", Description("P01", "1", 1));
    // "dataset/" must resolve to the same folder as "dataset".
    ASSERT_EQ(RunNeckerData({"bids", run, "-o", out + "/"}).ExitCode, 0);
    EXPECT_TRUE(fs::is_regular_file(Out("dataset_description.json")));
}

// Command lines that are wrong whatever the files hold.
struct UsageCase {
    std::string name;
    // RUN is replaced by the path of a run written in the test's folder.
    std::vector<std::string> args; // "RUN" stands for a good run
    std::string message;
};

void PrintTo(const UsageCase& c, std::ostream* out)
{
    *out << c.name;
}

class BidsUsage : public ::testing::TestWithParam<UsageCase> {
protected:
    TemporaryFolder folder;
};

TEST_P(BidsUsage, IsRefusedWithStatusTwo)
{
    const std::string run = WriteRun(folder, "a", Description("P01", "1", 1));
    std::vector<std::string> args = GetParam().args;
    for (std::string& arg : args)
        if (arg == "RUN")
            arg = run;
    // Every case must fail with status 2, the given message, and a pointer to the help.
    const ProgramRun result = RunInProcess(args);
    EXPECT_EQ(result.ExitCode, 2);
    EXPECT_THAT(result.Err, HasSubstr(GetParam().message));
    EXPECT_THAT(result.Err, HasSubstr("Try 'necker-data bids --help'"));
}

// "." and "-" are both refused as naming no folder; an empty --author is refused too.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, BidsUsage,
    ::testing::Values(UsageCase{"NoOutput", {"bids", "RUN"}, "option '-o OUT' is required"},
                      UsageCase{"NoRuns", {"bids", "-o", "x"}, "missing FILE"},
                      UsageCase{"TaskWithAHyphen", {"bids", "RUN", "-o", "x", "--task", "hold-cube"},
                                "invalid task label 'hold-cube'"},
                      UsageCase{"CurrentFolder", {"bids", "RUN", "-o", "."}, "names no folder"},
                      UsageCase{"StandardOutput", {"bids", "RUN", "-o", "-"}, "names no folder"},
                      UsageCase{"EmptyAuthor", {"bids", "RUN", "-o", "x", "--author", ""}, "needs a name"}),
    [](const ::testing::TestParamInfo<UsageCase>& info) { return info.param.name; });

TEST(BidsHelp, SaysWhatTheDatasetHolds)
{
    const ProgramRun run = RunInProcess({"bids", "--help"});
    EXPECT_EQ(run.ExitCode, 0);
    // The help must mention each output file, the acq_time column, --author and the empty-folder
    // rule.
    for (const char* part : {"dataset_description.json", "participants.tsv", "_beh.tsv", "_scans.tsv",
                                    "acq_time", "--author", "empty folder"})
        EXPECT_THAT(run.Out, HasSubstr(part));
}

} // namespace
