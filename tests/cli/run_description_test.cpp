// necker-data with run sidecars: the run's description, its time axis, the
// long table and the fitted control model, run as a script runs the tool.
#include "ModelRun.h"
#include "RunProgram.h"
#include "ToolFolder.h"
#include "ToolText.h"

#include "data/MessageText.h"
#include "data/RunSidecar.h"
#include "support/CaseNames.h"
#include "support/RunSidecarExample.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Three samples, as the window saves them.
const std::vector<std::string> ThreeSamples = {"0.100,0.000,0.100,0.000,0.000,0.000",
                                               "0.200,0.000,0.150,0.000,0.050,0.000",
                                               "0.300,0.000,0.200,0.000,0.100,0.000"};

// The sidecar the window writes for a run stopped after those three samples.
RunSidecar StoppedRun()
{
    // Starts from the shared example sidecar for three samples, so its count agrees with
    // ThreeSamples; a sidecar that counts another number of samples is refused, as the Counting
    // case below shows.
    RunSidecar s = ExampleRunSidecar(3);
    s.Generator = RunSidecarGenerator{};
    // These five timing values come back verbatim in the info test's timing line: 3 frames in
    // 0.0667 s at 44.98 fps, longest frame 22.5 ms, 0 late frames.
    s.Timing = RunSidecarTiming{3, 0.0667, 44.98, 22.5, 0};
    // One frame time per sample. csv prints these as time_s even when --fps is given, and --skip
    // measures against them.
    s.FrameTimesS = std::vector<double>{0.0, 0.022222, 0.044445};
    return s;
}

// Each test writes into ToolFolder's folder. The tool finds a run's sidecar by the shared stem, so
// run.nck is read together with run.json when that file is there.
class RunDescription : public ToolFolder {
protected:
    // "NAME.nck" with the three samples, and "NAME.json" when a sidecar is given.
    std::string Recording(const std::string& name, const std::optional<RunSidecar>& sidecar)
    {
        // With no sidecar only the .nck file is written, which gives the bare recordings used
        // below. Only the .nck path is returned either way.
        if (sidecar)
            Fixture(name + ".json", RunSidecarText(*sidecar));
        return Fixture(name + ".nck", NckText(ThreeSamples));
    }
};

// --- info ------------------------------------------------------------------

TEST_F(RunDescription, InfoTellsWhatTheSidecarKnowsBetweenCountAndSeries)
{
    const std::string file = Recording("run", StoppedRun());
    // The sidecar's fields appear between the sample count and the per-series statistics, and a
    // usable sidecar adds nothing on stderr.
    const ProgramRun run = RunNeckerData({"info", file});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_THAT(run.Err, IsEmpty());
    const std::vector<std::string> lines = Lines(run.Out);
    // 16 lines are the count, nine sidecar lines (participant through timing) and six series
    // lines, one for each of AngleX, AngleY, DistX, DistY, MouseX and MouseY.
    ASSERT_EQ(lines.size(), 16u);
    // The AngleX sd treats the three values as a whole population: sqrt((0.01 + 0 + 0.01) / 3) =
    // 0.0816497, not the 0.1 that dividing by n - 1 would give. The frame rate line shows the
    // sidecar's nominal 45 fps, not the measured 44.98.
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 11),
              (std::vector<std::string>{
                  "samples: 3", "participant: P07", "session: 2", "run: 3",
                  "started: 2026-12-15T10:15:02+01:00", "frame rate: 45 fps",
                  "duration: 0.0667 s", "stopped early: yes",
                  "conditions: control_x=yes control_y=no disturb_x=yes disturb_y=no",
                  "timing: 3 frames in 0.0667 s (44.98 fps), longest frame 22.5 ms, late frames 0",
                  "AngleX mean=0.2 sd=0.0816497 min=0.1 max=0.3"}));
}

TEST_F(RunDescription, InfoGivesHowLongFramesTookToBeShownAndHowThatWasTimed)
{
    RunSidecar timed = StoppedRun();
    timed.ShownMethod = "x11-round-trip";
    // Each shown time lies 0.4, 0.48 and 2.0 ms after the matching frame time, which agrees with
    // the median of 0.48 and the max of 2 set in Timing below.
    timed.ShownS = std::vector<double>{0.0004, 0.022702, 0.046445};
    timed.Timing->ShownLatencyMedianMs = 0.48;
    timed.Timing->ShownLatencyP99Ms = 2.0;
    timed.Timing->ShownLatencyMaxMs = 2.0;
    const std::vector<std::string> lines = Lines(RunNeckerData({"info", Recording("run", timed)}).Out);
    ASSERT_GE(lines.size(), 11u);
    EXPECT_THAT(lines[9], ::testing::StartsWith("timing: "));
    // The shown line comes straight after the timing line, so it pushes the series statistics one
    // line further down.
    EXPECT_EQ(lines[10], "shown: median 0.48 ms, p99 2 ms, max 2 ms after the frame's start (x11-round-trip)");
}

TEST_F(RunDescription, InfoSaysWhenARunWasRecoveredFromItsJournal)
{
    RunSidecar recovered = StoppedRun();
    recovered.Recovered = true;
    const std::vector<std::string> lines = Lines(RunNeckerData({"info", Recording("run", recovered)}).Out);
    ASSERT_GE(lines.size(), 9u);
    EXPECT_EQ(lines[7], "stopped early: yes");
    // The recovered line comes right after "stopped early", before the conditions line.
    EXPECT_EQ(lines[8], "recovered: yes, from the journal of a run the program did not get to save");
}

TEST_F(RunDescription, InfoLeavesOutWhatTheSidecarDoesNotKnow)
{
    const std::string file = Recording("run", SparseRunSidecar(3, 30.0));
    const std::vector<std::string> lines = Lines(RunNeckerData({"info", file}).Out);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[1], "frame rate: 30 fps");
    EXPECT_EQ(lines[2], "duration: 0.1 s"); // samples / frame rate
    EXPECT_EQ(lines[3], "AngleX mean=0.2 sd=0.0816497 min=0.1 max=0.3");
}

// A run set up by a protocol row names the row's condition and whether it
// was practice, in info and in the long table.
TEST_F(RunDescription, AProtocolRunShowsItsConditionAndPractice)
{
    RunSidecar sidecar = StoppedRun();
    sidecar.Condition = "track-x";
    sidecar.Practice = true;
    // The protocol block itself appears neither in the first info lines nor in the long row; only
    // Condition and Practice are checked there.
    sidecar.Protocol = RunSidecarProtocol{"p.csv", std::string(64, 'e'), 1, 1, 3, "listed"};
    const std::string file = Recording("practice", sidecar);
    const std::vector<std::string> lines = Lines(RunNeckerData({"info", file}).Out);
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.begin() + 6),
              (std::vector<std::string>{"run: 3", "condition: track-x", "practice: yes"}));
    // In the long row, track-x fills condition and TRUE fills practice. The run's control and
    // disturb flags, set_x and set_y of 0, stopped_early TRUE, an empty rating and frame_rate 45
    // follow, then sample 0.
    EXPECT_THAT(RunNeckerData({"csv", "--long", file}).Out,
                HasSubstr("\n" + file + ",P07,2,3,track-x,TRUE,TRUE,FALSE,TRUE,FALSE,0,0,TRUE,,45,0,"));
}

// One sidecar the tool must refuse. The name only labels the case, text is the raw file content,
// and why is the reason expected in the message.
struct UnusableSidecar {
    std::string name;
    std::string text;
    std::string why; // after "cannot be used: "
};

// Makes gtest show just the case name when a case fails, instead of the sidecar text.
void PrintTo(const UnusableSidecar& c, std::ostream* out)
{
    *out << c.name;
}

class AnUnusableSidecar : public ::testing::TestWithParam<UnusableSidecar> {};

TEST_P(AnUnusableSidecar, IsReportedAndTheFileReadWithoutIt)
{
    TemporaryFolder folder;
    const std::string file = folder.file("run.nck");
    WriteFile(file, NckText(ThreeSamples));
    // The output is captured before the sidecar exists, so the later run must match it byte for
    // byte. A refused sidecar changes nothing on stdout, only adds the warning on stderr, and
    // still exits 0.
    const std::string plain = RunNeckerData({"info", file}).Out;
    const std::string sidecar = folder.file("run.json");
    WriteFile(sidecar, GetParam().text);

    const ProgramRun run = RunNeckerData({"info", file});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Out, plain);
    // The sidecar path is quoted through QuotedForMessage, so the expected text follows the tool's
    // own quoting.
    EXPECT_EQ(run.Err, "necker-data: " + file + ": The run sidecar " + QuotedForMessage(sidecar)
                           + " cannot be used: " + GetParam().why
                           + "; the file is read without it\n");
}

RunSidecar Counting(int32_t samples)
{
    RunSidecar s = StoppedRun();
    // The expected message names only this count, 2700 against the 3 samples the file holds.
    s.Samples = samples;
    s.FrameTimesS.reset();
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnUnusableSidecar,
    ::testing::Values(
        UnusableSidecar{"counting other samples", RunSidecarText(Counting(2700)),
                        "it counts 2700 samples, the file holds 3"},
        UnusableSidecar{"not JSON", "{\"format\": ", "not valid JSON: parse error at line 1, column 12: "
                                                     "syntax error while parsing value - unexpected end of "
                                                     "input; expected '[', '{', or a literal"},
        UnusableSidecar{"another format", "{\"format\": \"geojson\"}",
                        "not a run sidecar: 'format' is not \"necker-run\""}),
    [](const ::testing::TestParamInfo<UnusableSidecar>& info) { return WordsName(info.param.name); });

// --- csv: the time axis ---------------------------------------------------

TEST_F(RunDescription, CsvTimeIsTheSidecarsFrameTimesEvenWithFps)
{
    const std::string file = Recording("run", StoppedRun());
    // The same expected output with and without --fps 60 shows that per-frame times take
    // precedence over a given rate.
    for (const auto& args : {std::vector<std::string>{"csv", file},
                             std::vector<std::string>{"csv", file, "--fps", "60"}}) {
        const ProgramRun run = RunNeckerData(args);
        EXPECT_EQ(run.ExitCode, 0);
        EXPECT_THAT(run.Err, IsEmpty());
        // Values are written in their shortest form: 0.100 becomes 0.1 and 0.000 becomes 0. The
        // frame times appear as stored.
        EXPECT_EQ(run.Out, "sample,time_s,AngleX,AngleY,DistX,DistY,MouseX,MouseY\n"
                           "0,0,0.1,0,0.1,0,0,0\n"
                           "1,0.022222,0.2,0,0.15,0,0.05,0\n"
                           "2,0.044445,0.3,0,0.2,0,0.1,0\n");
    }
}

// A sidecar that is either absent or has no frame times, the options appended after the file, and
// the expected time_s of each of the three samples.
struct TimeCase {
    std::string name;
    std::optional<RunSidecar> sidecar;
    std::vector<std::string> options;
    std::vector<double> times;
};

void PrintTo(const TimeCase& c, std::ostream* out)
{
    *out << c.name;
}

class CsvTimeWithoutFrameTimes : public ::testing::TestWithParam<TimeCase> {};

TEST_P(CsvTimeWithoutFrameTimes, IsSampleOverTheFrameRate)
{
    TemporaryFolder folder;
    const std::string file = folder.file("run.nck");
    WriteFile(file, NckText(ThreeSamples));
    if (GetParam().sidecar)
        WriteFile(folder.file("run.json"), RunSidecarText(*GetParam().sidecar));
    std::vector<std::string> args = {"csv", file};
    args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());

    const ProgramRun run = RunNeckerData(args);
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_THAT(run.Err, IsEmpty());
    const std::vector<std::string> lines = Lines(run.Out);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_THAT(lines[0], ::testing::StartsWith("sample,time_s,"));
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(Number(Fields(lines[i + 1], ',').at(1)), GetParam().times[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CsvTimeWithoutFrameTimes,
    ::testing::Values(TimeCase{"the sidecar's rate", SparseRunSidecar(3, 45.0), {}, {0.0, 1.0 / 45.0, 2.0 / 45.0}},
                      TimeCase{"--fps alone", std::nullopt, {"--fps", "60"}, {0.0, 1.0 / 60.0, 2.0 / 60.0}},
                      TimeCase{"--fps over the sidecar's rate", SparseRunSidecar(3, 45.0), {"--fps", "12.5"},
                               {0.0, 0.08, 0.16}}),
    [](const ::testing::TestParamInfo<TimeCase>& info) { return WordsName(info.param.name); });

// --- csv --long --------------------------------------------------------------

const std::string LongHeader =
    "file,participant,session,run,condition,practice,control_x,control_y,disturb_x,disturb_y,set_x,set_y,"
    "stopped_early,rating,frame_rate,sample,time_s,AngleX,AngleY,DistX,DistY,MouseX,MouseY\n";

TEST_F(RunDescription, LongTableOfAFileWithASidecarAndOneWithout)
{
    const std::string described = Recording("described", StoppedRun());
    const std::string bare = Recording("bare", std::nullopt);
    const ProgramRun run = RunNeckerData({"csv", "--long", described, bare});
    EXPECT_EQ(run.ExitCode, 0);
    // The bare file's rows leave all 14 fields from participant to frame_rate empty, so 15 commas
    // precede its sample number, and time_s is empty too. condition, practice and rating are empty
    // for the described file because StoppedRun sets none of them.
    EXPECT_EQ(run.Out, LongHeader
                           + described + ",P07,2,3,,,TRUE,FALSE,TRUE,FALSE,0,0,TRUE,,45,0,0,0.1,0,0.1,0,0,0\n"
                           + described + ",P07,2,3,,,TRUE,FALSE,TRUE,FALSE,0,0,TRUE,,45,1,0.022222,0.2,0,0.15,0,0.05,0\n"
                           + described + ",P07,2,3,,,TRUE,FALSE,TRUE,FALSE,0,0,TRUE,,45,2,0.044445,0.3,0,0.2,0,0.1,0\n"
                           + bare + ",,,,,,,,,,,,,,,0,,0.1,0,0.1,0,0,0\n"
                           + bare + ",,,,,,,,,,,,,,,1,,0.2,0,0.15,0,0.05,0\n"
                           + bare + ",,,,,,,,,,,,,,,2,,0.3,0,0.2,0,0.1,0\n");
    // A missing time only warns: the rows are still written and the exit code is 0.
    EXPECT_EQ(run.Err, "necker-data: " + bare
                           + ": no frame times or frame rate known, so time_s is left empty;"
                             " give the frame rate with --fps F\n");
}

TEST_F(RunDescription, LongTableToAFileIsWhatItWritesOnStandardOutputAndSkipsABadFile)
{
    const std::string described = Recording("described", StoppedRun());
    // An empty .nck cannot be read at all. The tool reports it, exits 1 and goes on with the other
    // files.
    const std::string bad = Fixture("bad.nck", "");
    const std::string bare = Recording("bare", std::nullopt);
    const std::string output = folder.file("all.csv");
    const ProgramRun run =
        RunNeckerData({"csv", "--long", described, bad, bare, "--fps", "50", "-o", output});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_THAT(run.Out, IsEmpty());
    EXPECT_EQ(run.Err, "necker-data: " + bad + ": Read beyond end of file\n");
    // With -o nothing goes to stdout, and the file holds exactly what the same command without the
    // bad file prints.
    EXPECT_EQ(ReadFile(output), RunNeckerData({"csv", "--long", described, bare, "--fps", "50"}).Out);
    // --fps is the frame rate of every file, and the time of the bare one.
    EXPECT_THAT(ReadFile(output), HasSubstr(bare + ",,,,,,,,,,,,,,50,1,0.02,"));
}

// --- stats -----------------------------------------------------------------

TEST_F(RunDescription, StatsTellsCountDurationAndCompletenessFromTheSidecar)
{
    const std::string stopped = Recording("stopped", StoppedRun());
    RunSidecar full = SparseRunSidecar(3, 45.0);
    // A run length equal to the three samples makes this run count as complete.
    full.RunLength = 3;
    const std::string complete = Recording("complete", full);
    const std::vector<std::string> lines = Lines(RunNeckerData({"stats", "--csv", stopped, complete}).Out);
    ASSERT_EQ(lines.size(), 5u);
    // The stopped run's duration is the 0.0667 s recorded in its Timing, and it is not complete.
    EXPECT_THAT(lines[1], EndsWith(",3,0.0667,FALSE"));
    EXPECT_THAT(lines[2], EndsWith(",3,0.0667,FALSE"));
    EXPECT_THAT(lines[3], EndsWith(",3,0.06666666666666667,TRUE")); // 3 / 45
}

// --- --skip ------------------------------------------------------------------

struct SkipRefusal {
    std::string name;
    std::vector<std::string> args; // the files follow
    bool bare;                     // the refused file has no sidecar, else one at 45 fps
    std::string why;               // after "necker-data: FILE: "
};

void PrintTo(const SkipRefusal& c, std::ostream* out)
{
    *out << c.name;
}

class ASkipThatCannotBeDone : public ::testing::TestWithParam<SkipRefusal> {};

// The three samples last 3/45 s; a file that cannot be skipped is left out,
// the other one still goes into the output.
TEST_P(ASkipThatCannotBeDone, LeavesTheFileOutSayingWhy)
{
    // A bare refused file has no time at all. With a sidecar it runs at 45 fps: frame times 0,
    // 0.022 and 0.044 are all below 0.1 s, so none is left. The good file at 15 fps keeps sample
    // 2, at 2 / 15 = 0.133 s.
    const SkipRefusal& c = GetParam();
    TemporaryFolder folder;
    const std::string refused = folder.file("refused.nck");
    WriteFile(refused, NckText(ThreeSamples));
    if (!c.bare)
        WriteFile(folder.file("refused.json"), RunSidecarText(SparseRunSidecar(3, 45.0)));
    const std::string good = folder.file("good.nck");
    WriteFile(good, NckText(ThreeSamples));
    WriteFile(folder.file("good.json"), RunSidecarText(SparseRunSidecar(3, 15.0)));
    std::vector<std::string> args = c.args;
    args.push_back(refused);
    args.push_back(good);

    const ProgramRun run = RunNeckerData(args);
    // Exit code 1 reports the refusal, while the good file's rows still make up the whole output.
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Err, "necker-data: " + refused + ": " + c.why + "\n");
    const auto rows = NamedRows(run.Out);
    ASSERT_TRUE(rows.has_value());
    ASSERT_FALSE(rows->empty());
    for (const auto& row : *rows)
        EXPECT_EQ(row.at("file"), good);
}

const std::string NoTimeToSkipBy = "no frame times or frame rate known, so --skip 0.1 cannot tell which "
                                   "samples to leave out; give the frame rate with --fps F";

INSTANTIATE_TEST_SUITE_P(
    Cases, ASkipThatCannotBeDone,
    ::testing::Values(
        SkipRefusal{"stats_without_a_time", {"stats", "--csv", "--skip", "0.1"}, true, NoTimeToSkipBy},
        SkipRefusal{"long_table_without_a_time", {"csv", "--long", "--skip", "0.1"}, true, NoTimeToSkipBy},
        SkipRefusal{"stats_beyond_the_run", {"stats", "--csv", "--skip", "0.1"}, false,
                    "--skip 0.1 leaves no sample: the run is shorter"},
        SkipRefusal{"fit_beyond_the_run", {"fit", "--csv", "--skip", "0.1"}, false,
                    "--skip 0.1 leaves no sample: the run is shorter"}),
    [](const ::testing::TestParamInfo<SkipRefusal>& info) { return info.param.name; });

TEST_F(RunDescription, LongTableWithSkipKeepsTheLaterRowsAsTheyWere)
{
    const std::string file = Recording("run", StoppedRun());
    const std::vector<std::string> all = Lines(RunNeckerData({"csv", "--long", file}).Out);
    // The header is all[0] and the last sample's row is all[3]. The kept row keeps its original
    // sample number and time rather than being renumbered from zero.
    const ProgramRun run = RunNeckerData({"csv", "--long", "--skip", "0.03", file});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    // Frame times 0, 0.022222 and 0.044445: only the last is at 0.03 s or later.
    EXPECT_EQ(Lines(run.Out), (std::vector<std::string>{all[0], all[3]}));
}

// --- fit -------------------------------------------------------------------

const std::vector<std::string> FitColumns = {
    "file",     "participant", "session",   "run",       "condition", "practice", "rating", "frame_rate",
    "axis",     "controlled",  "gain",      "delay_ms",  "reference", "rms_error", "r2",
    "corr",     "delay_at_limit", "gain_at_limit", "fit_ok", "fit_reason", "n"};

// The fit columns expected to be empty when an axis has nothing to fit; axis, n and the run's
// fields are still filled.
const std::vector<std::string> FitMeasures = {"gain", "delay_ms", "reference", "rms_error", "r2", "corr",
                                              "delay_at_limit", "gain_at_limit", "fit_ok", "fit_reason"};

// A hand that shakes at random, whatever the cube does: the best fit of the
// model explains none of it and must not pass for a result.
TEST_F(RunDescription, FitOfAMouseThatIgnoresTheCubeIsNotOk)
{
    const std::size_t n = 900;
    const std::vector<double> d = WanderingDisturbance(n, ModelFps, 5);
    std::vector<TSample> samples(n);
    for (std::size_t i = 0; i < n; ++i) {
        // With k = (i * 7919) % 13 running over 0..12, the shake takes the values 0.05k - 0.3,
        // from -0.3 to 0.3, in a fixed pseudo-random order.
        const double shake = 0.05 * static_cast<double>((i * 7919) % 13) - 0.3;
        // As in ThreeSamples, the angle is the disturbance plus the mouse. Here the mouse ignores
        // the disturbance, and the Y axis is held at 0.2 throughout.
        samples[i] = {d[i] + shake, 0.2, d[i], 0.0, shake, 0.2};
    }
    // The sidecar's count must equal n, or the sidecar is refused and no frame rate is known.
    Fixture("shaking.json", RunSidecarText(SparseRunSidecar(static_cast<int32_t>(n), ModelFps)));
    const std::string file = Fixture("shaking.nck", DataFileText(samples));
    const ProgramRun run = RunNeckerData({"fit", "--csv", file});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const auto rows = NamedRows(run.Out);
    ASSERT_TRUE(rows.has_value());
    // One row per axis, X first.
    ASSERT_EQ(rows->size(), 2u);
    std::map<std::string, std::string> x = (*rows)[0];
    EXPECT_EQ(x["fit_ok"], "FALSE");
    EXPECT_THAT(x["fit_reason"], HasSubstr("r2_low"));
}

TEST_F(RunDescription, FitTakesTheFrameRateFromTheSidecar)
{
    // 2700 is the sample count that ModelRunText writes; n in both rows confirms it.
    Fixture("model.json", RunSidecarText(SparseRunSidecar(2700, ModelFps)));
    const std::string file = Fixture("model.nck", ModelRunText());
    const ProgramRun run = RunNeckerData({"fit", "--csv", file});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_THAT(run.Err, IsEmpty());
    ASSERT_FALSE(Lines(run.Out).empty());
    EXPECT_EQ(Fields(Lines(run.Out)[0], ','), FitColumns);
    const auto rows = NamedRows(run.Out);
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 2u);

    std::map<std::string, std::string> x = (*rows)[0];
    EXPECT_EQ(x["file"], file);
    EXPECT_EQ(x["axis"], "X");
    EXPECT_EQ(x["frame_rate"], "45");
    EXPECT_NEAR(Number(x["gain"]), ModelGain, 0.1 * ModelGain);
    // The delay may miss the model's delay by one frame, 1000 / 45 ms at ModelFps.
    EXPECT_NEAR(Number(x["delay_ms"]), 1000.0 * ModelDelay / ModelFps, 1000.0 / ModelFps);
    EXPECT_NEAR(Number(x["reference"]), ModelReference, 0.02);
    EXPECT_LT(Number(x["rms_error"]), 0.01);
    EXPECT_GT(Number(x["r2"]), 0.9);
    EXPECT_GT(Number(x["corr"]), 0.95);
    EXPECT_EQ(x["delay_at_limit"], "FALSE");
    EXPECT_EQ(x["gain_at_limit"], "FALSE");
    EXPECT_EQ(x["fit_ok"], "TRUE");
    EXPECT_EQ(x["fit_reason"], "");
    EXPECT_EQ(x["n"], "2700");

    std::map<std::string, std::string> y = (*rows)[1];
    EXPECT_EQ(y["axis"], "Y");
    for (const std::string& measure : FitMeasures) // the Y mouse stood still
        EXPECT_EQ(y[measure], "") << measure;
    EXPECT_EQ(y["n"], "2700");
}

TEST_F(RunDescription, FitsFpsWinsOverTheSidecars)
{
    Fixture("model.json", RunSidecarText(SparseRunSidecar(2700, ModelFps)));
    const std::string file = Fixture("model.nck", ModelRunText());
    // Same files as the previous test; only the given rate differs.
    const auto rows = NamedRows(RunNeckerData({"fit", "--csv", "--fps", "90", file}).Out);
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 2u);
    std::map<std::string, std::string> x = (*rows)[0];
    EXPECT_EQ(x["frame_rate"], "90");
    // The same samples: the same delay in samples, each now 1/90 s long, and
    // the gain per second doubled with the frames per second.
    EXPECT_NEAR(Number(x["delay_ms"]), 1000.0 * ModelDelay / 90.0, 1000.0 / 90.0);
    EXPECT_NEAR(Number(x["gain"]), 2.0 * ModelGain, 0.2 * ModelGain);
}

TEST_F(RunDescription, FitWithoutAFrameRateRefusesThatFileSayingHowToGiveOne)
{
    const std::string bare = Fixture("bare.nck", ModelRunText());
    Fixture("model.json", RunSidecarText(SparseRunSidecar(2700, ModelFps)));
    const std::string described = Fixture("model.nck", ModelRunText());
    // bare.nck has no bare.json beside it, so only that file is refused. model.json belongs to
    // model.nck.
    const ProgramRun run = RunNeckerData({"fit", bare, described});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Err, "necker-data: " + bare + ": no frame rate known: give it with --fps F, or keep "
                           "the run's sidecar 'bare.json' beside the file\n");
    // The other file is still fitted: a header and its two axes.
    const std::vector<std::vector<std::string>> rows = TableWords(run.Out);
    // The header plus the X and Y rows of the fitted file. Without --csv, unknown run fields print
    // as "-" and empty measures as "n/a".
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], FitColumns);
    EXPECT_EQ(rows[2], (std::vector<std::string>{described, "-", "-", "-", "-", "-", "-", "45", "Y", "-", "n/a",
                                                 "n/a", "n/a", "n/a", "n/a", "n/a", "n/a", "n/a", "n/a", "n/a", "2700"}));
}

// --- plot --fit ------------------------------------------------------------

TEST_F(RunDescription, PlotFitWithoutAFrameRateWritesNoImage)
{
    const std::string file = Fixture("bare.nck", ModelRunText());
    const ProgramRun run = RunNeckerData({"plot", file, "-s", "5", "--fit", "-o", folder.file("out.png")});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_THAT(run.Err, HasSubstr(": no frame rate known: give it with --fps F"));
    // Only the input is left in the folder: a refused fit writes no image, not even a partial one.
    EXPECT_THAT(folder.entries(), ::testing::ElementsAre("bare.nck"));
}

// --- import ----------------------------------------------------------------

TEST_F(RunDescription, ImportReadsTheCsvThatCsvWrites)
{
    const std::string original = Recording("run", StoppedRun());
    const std::string csv = folder.file("run.csv");
    ASSERT_EQ(RunNeckerData({"csv", original, "-o", csv}).ExitCode, 0);
    ASSERT_THAT(ReadFile(csv), ::testing::StartsWith("sample,time_s,"));
    const std::string copy = folder.file("copy.nck");
    const ProgramRun run = RunNeckerData({"import", csv, copy});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    // csv output read back by import gives a .nck file identical byte for byte to the recording it
    // came from.
    EXPECT_EQ(ReadFile(copy), ReadFile(original));
}

} // namespace
