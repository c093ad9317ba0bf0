// The keys a participant pressed during runs, as `necker-data events` and the
// BIDS export give them.
#include "InProcess.h"
#include "ToolText.h"

#include "data/RunSidecar.h"
#include "data/WriteDataFile.h"

#include "support/RunSidecarExample.h"
#include "support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace fs = std::filesystem;

// The sidecar and the data file are both built with this count, so the two always agree.
constexpr int Samples = 40;

// Participant P01's run `run` of session 1, with `events` when its keys were recorded.
RunSidecar Description(int run, std::optional<std::vector<RunSidecarEvent>> events)
{
    // Responses is set only when keys were recorded. A nullopt means no keys were recorded, while
    // an empty vector means they were recorded but none was pressed.
    RunSidecar s = ExampleRunSidecar(Samples);
    s.Participant = "P01";
    s.Session = "1";
    s.Run = run;
    s.Condition = "reversals";
    s.Practice = false;
    if (events)
        s.Responses = "left|right";
    s.Events = std::move(events);
    return s;
}

std::string WriteRun(const TemporaryFolder& folder, const std::string& name, const RunSidecar& sidecar)
{
    const std::string file = folder.file(name + ".nck");
    WriteFile(file, DataFileText(std::vector<TSample>(Samples, TSample{0.1, 0.2, 0.3, 0.4, 0.5, 0.6})));
    WriteFile(folder.file(name + ".json"), RunSidecarText(sidecar));
    return file;
}

// Pressed left, then right while left was down; left let go, right still down as the run ended;
// a release of left held since before the run comes first.
const std::vector<RunSidecarEvent> Reversals = {{"left", false, 0.0125, 0},
                                                {"left", true, 0.25, 12},
                                                {"right", true, 0.3125, 15},
                                                {"left", false, 0.5, 25},
                                                {"left", true, 0.75, 37}};

TEST(EventsTable, GivesARowPerPressAndReleaseWithTheRunsIds)
{
    const TemporaryFolder folder;
    const std::string run = WriteRun(folder, "a", Description(2, Reversals));
    const ProgramRun result = RunInProcess({"events", run});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Err, "");
    // Every row starts with the file as it was given, then the participant, the session, the run,
    // the condition and the practice flag written as FALSE.
    const std::string ids = run + ",P01,1,2,reversals,FALSE,";
    // Rows keep the sidecar's order, and a row for each press and each release, including the
    // first release, which has no press before it.
    EXPECT_THAT(Lines(result.Out),
                ElementsAre("file,participant,session,run,condition,practice,key,kind,time_s,sample",
                            ids + "left,release,0.0125,0", ids + "left,press,0.25,12", ids + "right,press,0.3125,15",
                            ids + "left,release,0.5,25", ids + "left,press,0.75,37"));
}

TEST(EventsTable, SaysOnceForAllWhichRunsRecordedNoKeys)
{
    const TemporaryFolder folder;
    const std::string a = WriteRun(folder, "a", Description(1, std::nullopt));
    // This run recorded keys but has no presses in them, so it gives no rows and is not counted in
    // the message: two files, a and c, are counted, not three.
    const std::string b = WriteRun(folder, "b", Description(2, std::vector<RunSidecarEvent>{}));
    const std::string c = WriteRun(folder, "c", Description(3, std::nullopt));
    const ProgramRun result = RunInProcess({"events", a, b, c});
    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_EQ(Lines(result.Out).size(), 1u); // the header: no key was pressed
    EXPECT_EQ(result.Err, "necker-data: 2 files had no keys recorded during their runs, so they have no rows\n");
}

TEST(EventsTable, ABadFileIsReportedAndTheOthersGiveTheirRows)
{
    const TemporaryFolder folder;
    const std::string good = WriteRun(folder, "a", Description(1, Reversals));
    const std::string bad = folder.file("b.nck");
    WriteFile(bad, "not a run\n");
    // The bad file comes first, so the test shows that reading goes on past it. The good run still
    // gives the header and one row for each of its five events, and the exit code is 1.
    const ProgramRun result = RunInProcess({"events", bad, good});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_THAT(result.Err, HasSubstr(bad));
    EXPECT_EQ(Lines(result.Out).size(), 1u + Reversals.size());
}

TEST(EventsTable, WantsAFile)
{
    const ProgramRun result = RunInProcess({"events"});
    // With no file named the command fails as a usage error, with exit code 2 rather than the 1 of
    // a bad file.
    EXPECT_EQ(result.ExitCode, 2);
}

// Splits each line of the file on tabs, giving one vector of cells per row, the header included.
std::vector<std::vector<std::string>> TsvRows(const std::string& path)
{
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : Lines(ReadFile(path)))
        rows.push_back(Fields(line, '\t'));
    return rows;
}

// The path stem comes from participant P01, session 1 and run 2, with the run written as 02.
const std::string EventsOfP01 = "sub-P01/ses-1/beh/sub-P01_ses-1_task-necker_run-02_events";

TEST(BidsEvents, AreEachPressWithItsDurationUntilTheKeyIsLetGo)
{
    const TemporaryFolder folder;
    const std::string run = WriteRun(folder, "a", Description(2, Reversals));
    const std::string out = folder.file("dataset");
    ASSERT_EQ(RunInProcess({"bids", run, "-o", out}).ExitCode, 0);

    // Only presses become rows. Left pressed at 0.25 and let go at 0.5 lasts 0.25. Right at 0.3125
    // and left at 0.75 are never let go, so their duration is n/a. The first release has no press
    // and gives no row.
    EXPECT_THAT(TsvRows((fs::path(out) / (EventsOfP01 + ".tsv")).string()),
                ElementsAre(ElementsAre("onset", "duration", "trial_type", "sample"),
                            ElementsAre("0.25", "0.25", "left", "12"), ElementsAre("0.3125", "n/a", "right", "15"),
                            ElementsAre("0.75", "n/a", "left", "37")));
    const nlohmann::json description =
        nlohmann::json::parse(ReadFile((fs::path(out) / (EventsOfP01 + ".json")).string()));
    for (const char* column : {"onset", "duration", "trial_type", "sample"})
        EXPECT_TRUE(description.contains(column)) << column;
    EXPECT_EQ(description["onset"]["Units"], "s");
    // The levels are the two keys that were pressed, left and right.
    EXPECT_EQ(description["trial_type"]["Levels"].size(), 2u);
    EXPECT_TRUE(description["trial_type"]["Levels"].contains("right"));
}

TEST(BidsEvents, AreLeftOutOfARunThatRecordedNoKeys)
{
    const TemporaryFolder folder;
    const std::string run = WriteRun(folder, "a", Description(2, std::nullopt));
    const std::string out = folder.file("dataset");
    ASSERT_EQ(RunInProcess({"bids", run, "-o", out}).ExitCode, 0);
    // A run whose sidecar has no Events gets neither the events table nor its description.
    EXPECT_FALSE(fs::exists(fs::path(out) / (EventsOfP01 + ".tsv")));
    EXPECT_FALSE(fs::exists(fs::path(out) / (EventsOfP01 + ".json")));
}

} // namespace
