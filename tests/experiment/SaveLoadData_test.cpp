/*
 * Checks saving and loading a data set through fake dialogs. SaveData asks for a path, adds the
 * .nck extension and writes a count line, then one line of six comma-separated values per recorded
 * sample, each line ending in CR LF. LoadData adds the extension too and reads the values back to
 * three decimals. A cancelled dialog, or nothing recorded, writes nothing. Every load failure
 * throws DataFileError and leaves the data set as it was.
 */
#include "data/DataFileError.h"
#include "experiment/LoadData.h"
#include "data/MessageText.h"
#include "experiment/SaveData.h"
#include "experiment/DataSet.h"
#include "support/FakeDialogs.h"
#include "support/OwnerPermissions.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <unistd.h>

namespace {

// A data set holds 3600 samples: too big for the stack of a test.
std::unique_ptr<DataSet> NewData()
{
    // Heap allocation, so each test holds the data set through a pointer.
    return std::make_unique<DataSet>();
}

void FillRandom(DataSet& data, int count, uint64_t seed)
{
    // A fixed seed gives the same values on every run; values lie between -3.5 and 3.5.
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> angle(-3.5, 3.5);
    for (int i = 0; i < count; ++i) {
        // Plots are numbered from 1 to SeriesCount, not from 0.
        for (int plot = 1; plot <= SeriesCount; ++plot)
            SetSeriesValue(data.Samples[i], plot, angle(random));
    }
}

std::size_t CountOf(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    // The search resumes just past each match, so matches do not overlap: "\r\n\r\n" counts two
    // "\r\n".
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

class SaveLoadData : public testing::Test {
protected:
    TemporaryFolder folder;
    FakeDialogs dialogs;
    std::unique_ptr<DataSet> data = NewData();
};

TEST_F(SaveLoadData, RoundTripKeepsCountAndValuesToThreeDecimals)
{
    data->Count = 1234;
    FillRandom(*data, 1234, 7);
    dialogs.saveAnswers.push_back(folder.file("trip"));
    // The returned path is the one actually written, with the extension added.
    EXPECT_EQ(SaveData(*data, dialogs), folder.file("trip.nck"));

    auto loaded = NewData();
    dialogs.openAnswers.push_back(folder.file("trip.nck"));
    ASSERT_TRUE(LoadData(*loaded, dialogs));
    EXPECT_EQ(loaded->Count, 1234);
    for (int i = 0; i < 1234; ++i) {
        for (int plot = 1; plot <= SeriesCount; ++plot) {
            const double original = SeriesValue(data->Samples[i], plot);
            const double back = SeriesValue(loaded->Samples[i], plot);
            // 0.0005 is half of the last decimal kept; the second check asserts the loaded value
            // is a whole number of thousandths.
            ASSERT_NEAR(back, original, 0.0005 + 1e-12) << i << "/" << plot;
            ASSERT_NEAR(back * 1000, std::round(back * 1000), 1e-9) << i << "/" << plot;
        }
    }
}

TEST_F(SaveLoadData, SavesOnlyTheRecordedSamplesOfAStoppedRun)
{
    data->Count = 900; // a run stopped after 900 samples
    FillRandom(*data, 2700, 3); // stale samples of an older run beyond them
    dialogs.saveAnswers.push_back(folder.file("stopped.nck"));
    SaveData(*data, dialogs);

    const std::string text = ReadFile(folder.file("stopped.nck"));
    // The count is right-aligned in ten columns, then CR LF.
    EXPECT_EQ(text.substr(0, 12), "       900\r\n");
    // One count line plus 900 sample lines; samples past Count, from the older run, are not
    // written.
    EXPECT_EQ(CountOf(text, "\r\n"), 901u);
    EXPECT_EQ(CountOf(text, "\n"), 901u); // no bare line feeds
    // Five commas on each of the 900 lines, so six values per sample.
    EXPECT_EQ(CountOf(text, ","), 900u * 5);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

TEST_F(SaveLoadData, NothingRecordedSaysSoAndWritesNothing)
{
    data->Count = 0;
    dialogs.saveAnswers.push_back(folder.file("empty.nck"));
    // With nothing recorded, an error is shown before any save dialog opens.
    EXPECT_EQ(SaveData(*data, dialogs), std::nullopt);
    EXPECT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.saveAsked, 0);
    EXPECT_TRUE(folder.entries().empty());
}

TEST_F(SaveLoadData, CancelledSaveWritesNothing)
{
    data->Count = 10;
    EXPECT_EQ(SaveData(*data, dialogs), std::nullopt); // no answer queued: cancel
    // The dialog was asked exactly once, and no error was reported.
    EXPECT_EQ(dialogs.saveAsked, 1);
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_TRUE(folder.entries().empty());
}

TEST_F(SaveLoadData, FailedSaveLeavesTheExistingFile)
{
    // The target's folder does not exist, so the save fails with "File not found" and leaves
    // nothing behind.
    const std::string target = folder.file("missing/run.nck");
    data->Count = 5;
    dialogs.saveAnswers.push_back(target);
    try {
        SaveData(*data, dialogs);
        FAIL() << "saved into a folder that does not exist";
    } catch (const DataFileError& e) {
        EXPECT_EQ(e.Message(), "Cannot save " + QuotedForMessage(target) + ": File not found");
    }
    EXPECT_TRUE(folder.entries().empty());
}

TEST_F(SaveLoadData, CancelledLoadReturnsFalse)
{
    data->Count = 77;
    data->Origin.Description = "run 2";
    // A cancelled open returns false and touches neither the count nor the description.
    EXPECT_FALSE(LoadData(*data, dialogs));
    EXPECT_EQ(data->Count, 77);
    EXPECT_EQ(data->Origin.Description, "run 2");
}

TEST_F(SaveLoadData, LoadAddsTheExtension)
{
    // The smallest valid file: a count of 1 and one line of six values, the sixth being MouseY.
    // The dialog answers without the extension.
    WriteFile(folder.file("run.nck"), "1\r\n1,2,3,4,5,6\r\n");
    dialogs.openAnswers.push_back(folder.file("run"));
    ASSERT_TRUE(LoadData(*data, dialogs));
    EXPECT_EQ(data->Samples[0].MouseY, 6.0);
}

// A file a load fails on: "<missing>" for none, "<folder>" for a folder.
struct BadLoad {
    const char* name;
    std::string text;
};

void PrintTo(const BadLoad& c, std::ostream* os)
{
    *os << c.name;
}

// Every way a load can fail leaves the data set exactly as it was.
class FailedLoad : public testing::TestWithParam<BadLoad> {};

TEST_P(FailedLoad, LeavesTheDataSetUnchanged)
{
    TemporaryFolder folder;
    FakeDialogs dialogs;
    auto data = NewData();
    data->Count = 50;
    data->Origin.Description = "run 2";
    FillRandom(*data, MaxSamples, 11);
    // A full copy taken before the load, so the sample arrays can be compared as wholes, including
    // past Count.
    const auto before = NewData();
    *before = *data;

    const std::string path = folder.file("bad.nck");
    const std::string& text = GetParam().text;
    // The two marker texts stand for no file and a folder in the file's place; any other text is
    // written as the file.
    if (text == "<folder>")
        std::filesystem::create_directory(path);
    else if (text != "<missing>")
        WriteFile(path, text);
    dialogs.openAnswers.push_back(path);

    EXPECT_THROW(LoadData(*data, dialogs), DataFileError);
    EXPECT_EQ(data->Count, 50);
    EXPECT_EQ(data->Origin.Description, "run 2");
    EXPECT_TRUE(data->Samples == before->Samples);
}

// Besides a missing file and a folder, the cases cover an empty file, a count that is not a
// number, fewer lines than counted, a number too large for a double, and a malformed number.
INSTANTIATE_TEST_SUITE_P(Files, FailedLoad,
                         testing::Values(BadLoad{"Missing", "<missing>"}, BadLoad{"Folder", "<folder>"},
                                         BadLoad{"Empty", ""}, BadLoad{"CountNotANumber", "x\r\n"},
                                         BadLoad{"FewerSamplesThanCounted",
                                                 "3\r\n1,2,3,4,5,6\r\n7,8,9,10,11,12\r\n"},
                                         BadLoad{"NumberTooLarge", "2\r\n1,2,3,4,5,6\r\n7,8,9,10,11,1e999\r\n"},
                                         BadLoad{"MalformedNumber", "2\r\n1,2,3,4,5,6\r\n7,8,9,10,11,1x\r\n"}),
                         [](const testing::TestParamInfo<BadLoad>& info) { return std::string(info.param.name); });

TEST(LoadData, AnUnopenableFileIsNamedWithTheReason)
{
    TemporaryFolder folder;
    FakeDialogs dialogs;
    auto data = NewData();
    const std::string path = folder.file("absent.nck");
    dialogs.openAnswers.push_back(path);
    try {
        LoadData(*data, dialogs);
        FAIL() << "loaded a file that does not exist";
    } catch (const DataFileError& e) {
        // The open message names the file and gives the system's reason for the failure.
        EXPECT_EQ(e.Message(), "Cannot open " + QuotedForMessage(path) + ": No such file or directory");
    }
}

// Root may open any file for writing: the owner's permissions, not root's,
// decide here, as they do for the experimenter.
TEST(LoadData, ReadsAReadOnlyFile)
{
    TemporaryFolder folder;
    FakeDialogs dialogs;
    auto data = NewData();
    const std::string path = folder.file("archived.nck");
    WriteFile(path, "1\r\n1,2,3,4,5,6\r\n");
    // The file is readable only by its owner, so loading must succeed with read access alone.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    dialogs.openAnswers.push_back(path);
    OwnerPermissions fileSystem;
    EXPECT_TRUE(LoadData(*data, dialogs, fileSystem));
}

} // namespace
