#include "data/DataFileError.h"
#include "experiment/LoadData.h"
#include "data/MessageText.h"
#include "experiment/SaveData.h"
#include "experiment/ExperimentState.h"
#include "support/FakeDialogs.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>

namespace {

// ExperimentState holds 3600 samples: too big for the stack of a test.
std::unique_ptr<ExperimentState> NewState()
{
    return std::make_unique<ExperimentState>();
}

void FillRandom(ExperimentState& state, int count, uint64_t seed)
{
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> angle(-3.5, 3.5);
    for (int i = 0; i < count; ++i) {
        for (int plot = 1; plot <= SeriesCount; ++plot)
            SetSeriesValue(state.Samples[i], plot, angle(random));
    }
}

std::size_t CountOf(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

class SaveLoadData : public testing::Test {
protected:
    TemporaryFolder folder;
    FakeDialogs dialogs;
    std::unique_ptr<ExperimentState> state = NewState();
};

TEST_F(SaveLoadData, RoundTripKeepsCountAndValuesToThreeDecimals)
{
    state->DataCount = state->RunLength = 1234;
    FillRandom(*state, 1234, 7);
    dialogs.saveAnswers.push_back(folder.file("trip"));
    SaveData(*state, dialogs);

    auto loaded = NewState();
    dialogs.openAnswers.push_back(folder.file("trip.nck"));
    ASSERT_TRUE(LoadData(*loaded, dialogs));
    EXPECT_EQ(loaded->RunLength, 1234);
    EXPECT_EQ(loaded->DataCount, 1234);
    for (int i = 0; i < 1234; ++i) {
        for (int plot = 1; plot <= SeriesCount; ++plot) {
            const double original = SeriesValue(state->Samples[i], plot);
            const double back = SeriesValue(loaded->Samples[i], plot);
            ASSERT_NEAR(back, original, 0.0005 + 1e-12) << i << "/" << plot;
            ASSERT_NEAR(back * 1000, std::round(back * 1000), 1e-9) << i << "/" << plot;
        }
    }
}

TEST_F(SaveLoadData, SavesOnlyTheRecordedSamplesOfAStoppedRun)
{
    state->RunLength = 2700;
    state->DataCount = 900; // the run was stopped after 900 samples
    FillRandom(*state, 2700, 3); // stale samples of an older run beyond them
    dialogs.saveAnswers.push_back(folder.file("stopped.nck"));
    SaveData(*state, dialogs);

    const std::string text = ReadFile(folder.file("stopped.nck"));
    EXPECT_EQ(text.substr(0, 12), "       900\r\n");
    EXPECT_EQ(CountOf(text, "\r\n"), 901u);
    EXPECT_EQ(CountOf(text, "\n"), 901u); // no bare line feeds
    EXPECT_EQ(CountOf(text, ","), 900u * 5);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

TEST_F(SaveLoadData, NothingRecordedSaysSoAndWritesNothing)
{
    state->DataCount = 0;
    dialogs.saveAnswers.push_back(folder.file("empty.nck"));
    EXPECT_NO_THROW(SaveData(*state, dialogs));
    EXPECT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.saveAsked, 0);
    EXPECT_TRUE(folder.entries().empty());
}

TEST_F(SaveLoadData, CancelledSaveWritesNothing)
{
    state->DataCount = 10;
    SaveData(*state, dialogs); // no answer queued: cancel
    EXPECT_EQ(dialogs.saveAsked, 1);
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_TRUE(folder.entries().empty());
}

TEST_F(SaveLoadData, FailedSaveLeavesTheExistingFile)
{
    const std::string target = folder.file("missing/run.nck");
    state->DataCount = 5;
    dialogs.saveAnswers.push_back(target);
    try {
        SaveData(*state, dialogs);
        FAIL() << "saved into a folder that does not exist";
    } catch (const DataFileError& e) {
        EXPECT_EQ(e.Message(), "Cannot save " + QuotedForMessage(target) + ": File not found");
    }
    EXPECT_TRUE(folder.entries().empty());
}

TEST_F(SaveLoadData, CancelledLoadReturnsFalse)
{
    state->RunLength = 77;
    EXPECT_FALSE(LoadData(*state, dialogs));
    EXPECT_EQ(state->RunLength, 77);
}

TEST_F(SaveLoadData, LoadAddsTheExtension)
{
    WriteFile(folder.file("run.nck"), "1\r\n1,2,3,4,5,6\r\n");
    dialogs.openAnswers.push_back(folder.file("run"));
    ASSERT_TRUE(LoadData(*state, dialogs));
    EXPECT_EQ(state->Samples[0].MouseY, 6.0);
}

// Every way a load can fail leaves the data set exactly as it was.
class FailedLoad : public testing::TestWithParam<std::string> {};

TEST_P(FailedLoad, LeavesTheDataSetUnchanged)
{
    TemporaryFolder folder;
    FakeDialogs dialogs;
    auto state = NewState();
    state->RunLength = state->DataCount = 50;
    FillRandom(*state, MaxSamples, 11);
    const auto before = NewState();
    *before = *state;

    const std::string path = folder.file("bad.nck");
    if (GetParam() == "<folder>")
        std::filesystem::create_directory(path);
    else if (GetParam() != "<missing>")
        WriteFile(path, GetParam());
    dialogs.openAnswers.push_back(path);

    EXPECT_THROW(LoadData(*state, dialogs), DataFileError);
    EXPECT_EQ(state->RunLength, 50);
    EXPECT_EQ(state->DataCount, 50);
    EXPECT_TRUE(state->Samples == before->Samples);
}

INSTANTIATE_TEST_SUITE_P(Files, FailedLoad,
                         testing::Values("<missing>", "<folder>", "", "x\r\n",
                                         "3\r\n1,2,3,4,5,6\r\n7,8,9,10,11,12\r\n",
                                         "2\r\n1,2,3,4,5,6\r\n7,8,9,10,11,1e999\r\n",
                                         "2\r\n1,2,3,4,5,6\r\n7,8,9,10,11,1x\r\n"));

TEST(LoadData, AnUnopenableFileIsNamedWithTheReason)
{
    TemporaryFolder folder;
    FakeDialogs dialogs;
    auto state = NewState();
    const std::string path = folder.file("absent.nck");
    dialogs.openAnswers.push_back(path);
    try {
        LoadData(*state, dialogs);
        FAIL() << "loaded a file that does not exist";
    } catch (const DataFileError& e) {
        EXPECT_EQ(e.Message(), "Cannot open " + QuotedForMessage(path) + ": No such file or directory");
    }
}

TEST(LoadData, ReadsAReadOnlyFile)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root may open any file for writing";
    TemporaryFolder folder;
    FakeDialogs dialogs;
    auto state = NewState();
    const std::string path = folder.file("archived.nck");
    WriteFile(path, "1\r\n1,2,3,4,5,6\r\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    dialogs.openAnswers.push_back(path);
    EXPECT_TRUE(LoadData(*state, dialogs));
}

} // namespace
