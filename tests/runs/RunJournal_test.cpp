/*
 * Tests the run journal. RunJournalWriter writes a header holding the run's description, then
 * 64-byte records for samples, shown times and key events, and ParseRunJournal reads those bytes
 * back into RunJournalContents, keeping each record that checks out and marking gaps, damage and a
 * cut-short tail. Helpers build real journals in temporary folders through PosixFileSystem and
 * hand their bytes to tests that cut them, flip bits in them, reorder them or append to them.
 * Further groups check journal file names, the writer's pacing, capacity and failure reports, and
 * LeftRunJournal's refusal to open a journal its writer still holds.
 */
#include "data/DataFileError.h"
#include "data/FileSystem.h"
#include "runs/LeftRunJournal.h"
#include "runs/RunJournal.h"
#include "runs/RunJournalWriter.h"

#include "support/CaseNames.h"
#include "support/RunSidecarExample.h"
#include "support/TemporaryFolder.h"
#include "support/DiskFullAfterFirstWrite.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <optional>
#include <limits>
#include <mutex>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using ::testing::HasSubstr;

// What a protocol run's first frame knows of it: whether it stopped early is
// not known yet.
RunSidecar Description()
{
    // Each field set here is a value a lossy header encoding would change: a third, the largest
    // 32-bit unsigned seed, the smallest subnormal 5e-324, 1e300, negative zero, and a protocol
    // name holding a comma and a space.
    RunSidecar description = ExampleRunSidecar(0);
    description.StoppedEarly.reset();
    description.Condition = "track-xy_2";
    description.Practice = false;
    description.SetX = 1.0 / 3.0;
    description.Seed = 4294967295u;
    description.Generator = RunSidecarGenerator{4294967295u, {0.1, -0.2, 5e-324}, {1e300, -0.0, 0.5}};
    description.Protocol = RunSidecarProtocol{"study, pilot.csv",
                                              "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08",
                                              7, 2, 12, "shuffled"};
    return description;
}

// Values that any loss of precision would change.
TSample SampleNumber(int i)
{
    const double x = i + 1.0 / 3.0;
    // The six fields all differ and hold a repeating binary fraction, a tiny or huge magnitude, or
    // the double just below i, so any rounding or swapped field fails the comparison.
    return TSample{x, -x, x / 7.0, 1e-300 * i, -1e300, std::nextafter(static_cast<double>(i), 0.0)};
}

double FrameTimeOf(int i)
{
    // The 1e-9 keeps every time off an exact multiple of 1/45, so a time read back rounded would
    // not match.
    return i / 45.0 + 1e-9;
}

// The journal of a run that recorded `samples` samples, as its bytes.
std::string JournalBytes(int samples)
{
    // The folder lasts only for this call; the bytes are read out before it goes.
    const TemporaryFolder folder;
    PosixFileSystem fileSystem;
    RunJournalWriter writer(folder.path().string(), "sub-P07_ses-2_", Description(), fileSystem);
    for (int i = 0; i < samples; ++i)
        writer.Append(SampleNumber(i), FrameTimeOf(i));
    // Sync makes the writer put everything appended into the file before it is read; without it
    // ReadFile could see fewer records.
    writer.Sync();
    return ReadFile(writer.Path());
}

std::size_t HeaderBytes()
{
    // The header's size is measured from a journal with no samples, so the offsets below follow
    // whatever header this Description gives.
    return JournalBytes(0).size();
}

TEST(RunJournal, KeepsTheDescriptionEverySampleAndItsFrameTimeExactly)
{
    const RunJournalContents contents = ParseRunJournal(JournalBytes(50));
    RunSidecar expected = Description();
    // Exact equality throughout: a description or a double that came back rounded would fail.
    EXPECT_EQ(contents.Description, expected);
    ASSERT_EQ(contents.Samples.size(), 50u);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(contents.Samples[i], SampleNumber(i)) << i;
        // FrameTimesS runs parallel to Samples, index by index.
        EXPECT_EQ(contents.FrameTimesS[i], FrameTimeOf(i)) << i;
    }
    // A journal ending on a record boundary is not cut short.
    EXPECT_FALSE(contents.CutShort);
}

// A journal whose frames were told shown as `shownOf` says (nothing: not
// told), each after its sample, as the window tells them.
std::string JournalWithShown(int samples, const std::function<std::optional<double>(int)>& shownOf)
{
    const TemporaryFolder folder;
    PosixFileSystem fileSystem;
    RunJournalWriter writer(folder.path().string(), "sub-P07_ses-2_", Description(), fileSystem);
    for (int i = 0; i < samples; ++i) {
        writer.Append(SampleNumber(i), FrameTimeOf(i));
        if (const std::optional<double> shown = shownOf(i))
            writer.AppendShown(static_cast<std::size_t>(i), *shown);
    }
    writer.Sync();
    return ReadFile(writer.Path());
}

double ShownOf(int i)
{
    // 0.4 ms after its frame begins plus 1e-7 per frame, so each shown time is after its frame's
    // start and after the one before it.
    return FrameTimeOf(i) + 0.0004 + i * 1e-7;
}

struct ShownCase {
    std::string name;
    std::function<std::optional<double>(int)> shownOf;
    bool kept; // every sample's shown time comes back
};

void PrintTo(const ShownCase& c, std::ostream* out)
{
    *out << c.name;
}

class ShownTimesInAJournal : public ::testing::TestWithParam<ShownCase> {};

// A shown time is the sidecar's only if every sample has one it can hold;
// missing or odd ones cost the shown times, never a sample.
TEST_P(ShownTimesInAJournal, ComeBackWholeOrNotAtAll)
{
    // Whatever happens to the shown times, all six samples stay and neither Damaged nor CutShort
    // is set; only ShownS can empty.
    const RunJournalContents contents = ParseRunJournal(JournalWithShown(6, GetParam().shownOf));
    EXPECT_EQ(contents.Samples.size(), 6u);
    EXPECT_FALSE(contents.Damaged);
    EXPECT_FALSE(contents.CutShort);
    std::vector<double> expected;
    if (GetParam().kept)
        for (int i = 0; i < 6; ++i)
            expected.push_back(ShownOf(i));
    EXPECT_EQ(contents.ShownS, expected);
}

// Worked with six samples: only the first case gives every sample a shown time, each after its
// frame's start and after the last; the others stop at frame 4, put frame 3's shown time 1 µs
// before its frame began, or repeat frame 3's time at frame 4, and each loses every shown time.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShownTimesInAJournal,
    ::testing::Values(
        ShownCase{"every frame shown", [](int i) { return std::optional(ShownOf(i)); }, true},
        ShownCase{"none told, as before shown times",
                  [](int) { return std::optional<double>(); }, false},
        ShownCase{"the last frame cut off before it was told",
                  [](int i) { return i < 5 ? std::optional(ShownOf(i)) : std::nullopt; }, false},
        ShownCase{"one shown before its frame began",
                  [](int i) { return std::optional(i == 3 ? FrameTimeOf(i) - 1e-6 : ShownOf(i)); }, false},
        ShownCase{"one not after the one before",
                  [](int i) { return std::optional(i == 4 ? ShownOf(3) : ShownOf(i)); }, false}),
    [](const ::testing::TestParamInfo<ShownCase>& info) { return WordsName(info.param.name); });

TEST(RunJournal, ADamagedShownTimeCostsTheShownTimesButNoSample)
{
    std::string bytes = JournalWithShown(4, [](int i) { return std::optional(ShownOf(i)); });
    // One round: the four samples, then the four shown times.
    bytes[HeaderBytes() + 5 * 64 + 6] ^= 0x01;
    const RunJournalContents contents = ParseRunJournal(bytes);
    EXPECT_EQ(contents.Samples.size(), 4u);
    // Missing lists samples only, so a bad shown record leaves it empty while ShownS, all or
    // nothing, is emptied.
    EXPECT_TRUE(contents.Missing.empty());
    EXPECT_TRUE(contents.ShownS.empty());
}

// A journal whose run's keys came between its samples: each event after the
// sample on the screen then, as the writer gets them.
std::string JournalWithEvents(const std::vector<RunSidecarEvent>& events, int samples)
{
    const TemporaryFolder folder;
    PosixFileSystem fileSystem;
    RunJournalWriter writer(folder.path().string(), "sub-P07_ses-2_", Description(), fileSystem);
    auto next = events.begin();
    for (int i = 0; i < samples; ++i) {
        writer.Append(SampleNumber(i), FrameTimeOf(i));
        // Walks the events once in list order, so they must be sorted by Sample; an event whose
        // Sample is past the last sample is never written.
        for (; next != events.end() && next->Sample == i; ++next)
            writer.AppendEvent(*next);
    }
    writer.Sync();
    return ReadFile(writer.Path());
}

// Sample 2 gets two events and sample 1 none; times such as a third and 1e-300 would show any
// rounding.
const std::vector<RunSidecarEvent> SomeEvents = {{"left", true, 0.0123456789, 0},
                                                 {"space", true, 1.0 / 3.0, 2},
                                                 {"left", false, 0.5, 2},
                                                 {"7", true, 1e-300, 3}};

TEST(RunJournal, KeepsEveryKeyEventExactlyBetweenTheSamples)
{
    const RunJournalContents contents = ParseRunJournal(JournalWithEvents(SomeEvents, 5));
    EXPECT_EQ(contents.Events, SomeEvents);
    EXPECT_EQ(contents.Samples.size(), 5u);
    EXPECT_TRUE(contents.Missing.empty());
    EXPECT_FALSE(contents.Damaged);
    EXPECT_FALSE(contents.CutShort);
}

TEST(RunJournal, ADamagedEventCostsOnlyItselfAndIsSaidToBeDamage)
{
    std::string bytes = JournalWithEvents(SomeEvents, 5);
    // Written in one round: the five samples, then the four events.
    const std::size_t event1 = HeaderBytes() + 6 * 64;
    bytes[event1 + 20] ^= 0x01;
    const RunJournalContents contents = ParseRunJournal(bytes);
    // Only event 1 goes; every sample and the other events stay, and the loss counts as damage.
    EXPECT_EQ(contents.Events, (std::vector<RunSidecarEvent>{SomeEvents[0], SomeEvents[2], SomeEvents[3]}));
    EXPECT_EQ(contents.Samples.size(), 5u);
    EXPECT_TRUE(contents.Damaged);
}

TEST(RunJournal, AnEventOfNoKeyIsDamageEvenWithItsChecksumRight)
{
    std::string bytes = JournalBytes(1);
    // Each event is appended with a right checksum, so the first two can be refused only for what
    // they hold; just the last one is kept.
    AppendRunJournalEvent(bytes, 0, RunSidecarEvent{"F1", true, 0.1, 0});
    AppendRunJournalEvent(bytes, 1, RunSidecarEvent{"a", true, std::numeric_limits<double>::infinity(), 0});
    AppendRunJournalEvent(bytes, 2, RunSidecarEvent{"a", true, 0.2, 0});
    const RunJournalContents contents = ParseRunJournal(bytes);
    EXPECT_EQ(contents.Events, (std::vector<RunSidecarEvent>{{"a", true, 0.2, 0}}));
    EXPECT_TRUE(contents.Damaged);
}

TEST(RunJournalWriter, KeepsNoMoreEventsThanItsCapacity)
{
    std::vector<RunSidecarEvent> many;
    // Ten past capacity, each with its index as its time, so which events were kept can be told.
    for (std::size_t i = 0; i < MaxRunJournalEvents + 10; ++i)
        many.push_back({"a", i % 2 == 0, static_cast<double>(i), 0});
    const RunJournalContents contents = ParseRunJournal(JournalWithEvents(many, 1));
    ASSERT_EQ(contents.Events.size(), MaxRunJournalEvents);
    // The last one kept has time MaxRunJournalEvents - 1: the writer keeps the first events and
    // drops those past its capacity.
    EXPECT_EQ(contents.Events.back().TimeS, static_cast<double>(MaxRunJournalEvents - 1));
}

// --- a journal cut anywhere -------------------------------------------------

struct Cut {
    std::string name;
    std::ptrdiff_t intoRecords; // bytes after the header; negative: into the header
    std::size_t kept;
    bool cutShort;
};

void PrintTo(const Cut& cut, std::ostream* out)
{
    *out << cut.name;
}

class AJournalCut : public ::testing::TestWithParam<Cut> {};

TEST_P(AJournalCut, KeepsEveryWholeSampleBeforeTheCut)
{
    const std::string whole = JournalBytes(5);
    // The cut falls intoRecords bytes after the header.
    const std::string bytes = whole.substr(0, HeaderBytes() + GetParam().intoRecords);
    const RunJournalContents contents = ParseRunJournal(bytes);
    ASSERT_EQ(contents.Samples.size(), GetParam().kept);
    for (std::size_t i = 0; i < contents.Samples.size(); ++i)
        EXPECT_EQ(contents.Samples[i], SampleNumber(static_cast<int>(i)));
    EXPECT_EQ(contents.CutShort, GetParam().cutShort);
}

// Worked with 64-byte records: cutting at 64 * 2 + 30 keeps records 0 and 1 whole and part of
// record 2, giving 2 samples, cut short. Cuts exactly on a boundary (0, 64, 64 * 5) are not cut
// short, and a cut at 60 loses record 0 before its checksum.
INSTANTIATE_TEST_SUITE_P(
    Points, AJournalCut,
    ::testing::Values(Cut{"right_after_the_header", 0, 0, false},
                      Cut{"one_byte_into_the_first_record", 1, 0, true},
                      Cut{"before_the_first_records_checksum", 60, 0, true},
                      Cut{"after_one_record", 64, 1, false},
                      Cut{"in_the_middle_of_the_third_record", 64 * 2 + 30, 2, true},
                      Cut{"one_byte_short_of_the_end", 64 * 5 - 1, 4, true},
                      Cut{"not_at_all", 64 * 5, 5, false}),
    [](const ::testing::TestParamInfo<Cut>& info) { return info.param.name; });

// Bytes of the header kept; negative: that many short of its end.
class AJournalCutInItsHeader : public ::testing::TestWithParam<std::ptrdiff_t> {};

TEST_P(AJournalCutInItsHeader, IsKnownToHoldNoSample)
{
    // A negative parameter counts back from the header's end: -4 keeps all but the header's last 4
    // bytes.
    const std::ptrdiff_t kept = GetParam() >= 0 ? GetParam() : static_cast<std::ptrdiff_t>(HeaderBytes()) + GetParam();
    const std::string bytes = JournalBytes(3).substr(0, static_cast<std::size_t>(kept));
    // A header cut anywhere, even to no bytes, is told apart from other files as incomplete, yet
    // the parser still refuses it.
    EXPECT_TRUE(RunJournalHeaderIsIncomplete(bytes));
    EXPECT_THROW(ParseRunJournal(bytes), DataFileError);
}

INSTANTIATE_TEST_SUITE_P(Points, AJournalCutInItsHeader, ::testing::Values<std::ptrdiff_t>(0, 3, 8, 11, 12, 100, -4, -1),
                         [](const ::testing::TestParamInfo<std::ptrdiff_t>& info) {
                             // -4 is named 4_bytes_short, since a gtest parameter name may hold
                             // only letters, digits and underscores.
                             return info.param >= 0 ? "after_" + std::to_string(info.param) + "_bytes"
                                                    : std::to_string(-info.param) + "_bytes_short";
                         });

// --- damage ------------------------------------------------------------------

struct Damage {
    std::string name;
    std::ptrdiff_t at; // from the end of a journal of 5 samples; negative: before the records
    std::vector<int32_t> missing;
    bool cutShort; // the last record is lost
};

class ADamagedJournal : public ::testing::TestWithParam<Damage> {};

TEST_P(ADamagedJournal, KeepsEveryIntactRecordAndNamesTheGaps)
{
    std::string bytes = JournalBytes(5);
    // The flip lands at bytes.size() - at: with five 64-byte records, 64 * 3 is the first byte of
    // record 2 and 64 * 5 - 10 is byte 10 of record 0, while 20 and 1 fall inside record 4.
    bytes[bytes.size() - GetParam().at] ^= 0x10;
    const RunJournalContents contents = ParseRunJournal(bytes);
    // Expected samples leave out the missing indices and, when the tail is cut short, sample 4.
    std::vector<TSample> expected;
    for (int i = 0; i < 5; ++i)
        if (std::find(GetParam().missing.begin(), GetParam().missing.end(), i) == GetParam().missing.end()
            && !(GetParam().cutShort && i == 4))
            expected.push_back(SampleNumber(i));
    EXPECT_EQ(contents.Samples, expected);
    EXPECT_EQ(contents.Missing, GetParam().missing);
    EXPECT_EQ(contents.CutShort, GetParam().cutShort);
    // Damage inside the records sets Damaged; losing only the last record counts as cut short, not
    // as damage.
    EXPECT_EQ(contents.Damaged, !GetParam().missing.empty());
}

INSTANTIATE_TEST_SUITE_P(Places, ADamagedJournal,
                         ::testing::Values(Damage{"torn_last_record", 20, {}, true},
                                           Damage{"last_records_checksum", 1, {}, true},
                                           Damage{"third_records_index", 64 * 3, {2}, false},
                                           Damage{"first_records_value", 64 * 5 - 10, {0}, false}),
                         [](const ::testing::TestParamInfo<Damage>& info) { return info.param.name; });

// Records of 64 bytes each, after the header.
std::string_view RecordOf(const std::string& bytes, int index)
{
    return std::string_view(bytes).substr(HeaderBytes() + static_cast<std::size_t>(index) * 64, 64);
}

TEST(RunJournal, RecordsOutOfOrderAreKeptInTheOrderOfTheirIndices)
{
    const std::string whole = JournalBytes(4);
    // Records placed in the order 2, 0, 3, 1 come back as samples 0 to 3: the parser orders
    // samples by the index each record carries, not by its position.
    const std::string swapped = whole.substr(0, HeaderBytes()) + std::string(RecordOf(whole, 2))
                                + std::string(RecordOf(whole, 0)) + std::string(RecordOf(whole, 3))
                                + std::string(RecordOf(whole, 1));
    const RunJournalContents contents = ParseRunJournal(swapped);
    EXPECT_EQ(contents.Samples, (std::vector<TSample>{SampleNumber(0), SampleNumber(1), SampleNumber(2), SampleNumber(3)}));
    EXPECT_EQ(contents.FrameTimesS[3], FrameTimeOf(3));
    EXPECT_FALSE(contents.Damaged);
}

TEST(RunJournal, ARepeatedIndexIsKeptOnceAndTheOneItHidIsMissing)
{
    const std::string whole = JournalBytes(4);
    // Records 0, 1, 1, 3: the second copy of index 1 sits where record 2 was, so 1 is kept once
    // and 2 is named missing.
    const std::string repeated = whole.substr(0, HeaderBytes() + 64 * 2) + std::string(RecordOf(whole, 1))
                                 + std::string(RecordOf(whole, 3));
    const RunJournalContents contents = ParseRunJournal(repeated);
    EXPECT_EQ(contents.Samples, (std::vector<TSample>{SampleNumber(0), SampleNumber(1), SampleNumber(3)}));
    EXPECT_EQ(contents.Missing, (std::vector<int32_t>{2}));
    EXPECT_TRUE(contents.Damaged);
}

// A value no ".nck" file can hold, with a checksum that says it was written so.
TEST(RunJournal, ARecordHoldingNaNOrInfinityIsDamage)
{
    // Each bad value gets a record with a right checksum, so only the value check can refuse it.
    for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        std::string bytes = JournalBytes(2);
        TSample sample = SampleNumber(2);
        sample.MouseY = bad;
        // Appended as indices 2 and 3 after the two written records; 2 is refused and sample 3
        // follows sample 1 in Samples.
        AppendRunJournalRecord(bytes, 2, sample, FrameTimeOf(2));
        AppendRunJournalRecord(bytes, 3, SampleNumber(3), FrameTimeOf(3));
        const RunJournalContents contents = ParseRunJournal(bytes);
        EXPECT_EQ(contents.Samples, (std::vector<TSample>{SampleNumber(0), SampleNumber(1), SampleNumber(3)}));
        EXPECT_EQ(contents.Missing, (std::vector<int32_t>{2}));
    }
}

TEST(RunJournal, AThousandsOfRecordsJournalLosesOnlyItsOneBadRecord)
{
    std::string bytes = JournalBytes(2700);
    // Byte 30 of record 5 among 2700 records is flipped.
    bytes[HeaderBytes() + 5 * 64 + 30] ^= 0x01;
    const RunJournalContents contents = ParseRunJournal(bytes);
    EXPECT_EQ(contents.Samples.size(), 2699u);
    EXPECT_EQ(contents.Missing, (std::vector<int32_t>{5}));
    // Samples closes up over the gap: sample 6 moves to position 5.
    EXPECT_EQ(contents.Samples[5], SampleNumber(6));
}

TEST(RunJournal, ADamagedHeaderIsNoJournal)
{
    std::string bytes = JournalBytes(5);
    bytes[HeaderBytes() / 2] ^= 0x10;
    // A flip in the middle of a whole header is not taken for a cut, so the parser reports damage
    // instead.
    EXPECT_FALSE(RunJournalHeaderIsIncomplete(bytes));
    try {
        ParseRunJournal(bytes);
        FAIL() << "read";
    } catch (const DataFileError& error) {
        EXPECT_THAT(error.Message(), HasSubstr("not a run journal: its header is damaged"));
    }
}

TEST(RunJournal, AnotherFileIsNoJournal)
{
    // The bytes of an unrelated text file are neither a journal nor an incomplete one.
    EXPECT_FALSE(RunJournalHeaderIsIncomplete("         1\r\n1,2,3,4,5,6\r\n"));
    EXPECT_THROW(ParseRunJournal("         1\r\n1,2,3,4,5,6\r\n"), DataFileError);
}

// --- names -------------------------------------------------------------------

TEST(RunJournal, IsAHiddenFileNamedForItsRunsLabels)
{
    const TemporaryFolder folder;
    PosixFileSystem fileSystem;
    const RunJournalWriter writer(folder.path().string(), "sub-P07_ses-2_", Description(), fileSystem);
    const std::string name = std::filesystem::path(writer.Path()).filename().string();
    // Hidden by its leading dot and named for the prefix the writer was given.
    EXPECT_THAT(name, ::testing::StartsWith(".sub-P07_ses-2_journal-"));
    EXPECT_TRUE(IsRunJournalFileName(name));
    EXPECT_EQ(folder.entries(), std::vector<std::string>{name});
}

using NameCase = std::pair<std::string, bool>;
class AFileName : public ::testing::TestWithParam<NameCase> {};

TEST_P(AFileName, IsAJournalsOnlyInItsOwnForm)
{
    EXPECT_EQ(IsRunJournalFileName(GetParam().first), GetParam().second);
}

// The leading dot, the journal- part and an exact .nckj ending are all needed: a run file, a
// hidden .tmp name, a name without the dot and a name with .json after .nckj are all refused.
INSTANTIATE_TEST_SUITE_P(Names, AFileName,
                         ::testing::Values(NameCase{".sub-P07_journal-k3j9x0a1.nckj", true},
                                           NameCase{".journal-k3j9x0a1.nckj", true},
                                           NameCase{"sub-P07_run-01.nck", false},
                                           NameCase{".necker-k3j9x0a1b2.tmp", false},
                                           NameCase{"journal-k3j9x0a1.nckj", false},
                                           NameCase{".sub-P07_journal-k3j9x0a1.nckj.json", false}),
                         [](const ::testing::TestParamInfo<NameCase>& info) { return SpelledName(info.param.first); });

// --- the writer ----------------------------------------------------------------

TEST(RunJournalWriter, WritesWhatTheRunRecordsWithoutBeingAsked)
{
    const TemporaryFolder folder;
    PosixFileSystem fileSystem;
    RunJournalWriter writer(folder.path().string(), "", Description(), fileSystem);
    for (int i = 0; i < 20; ++i)
        writer.Append(SampleNumber(i), FrameTimeOf(i));
    // Generous: the writer's own pace is a fraction of a second.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::size_t seen = 0;
    // No Sync: the file is re-read until all 20 samples show or 30 seconds pass, so this checks
    // that the writer writes on its own.
    while ((seen = ParseRunJournal(ReadFile(writer.Path())).Samples.size()) < 20
           && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(seen, 20u);
}

// A disk whose flush of the journal takes as long as a test says: the flush
// holds until released.
class StuckFlush : public PosixFileSystem {
public:
    // Each flush after the first sets stuck_ and blocks until Release, all under mutex_, so the
    // writer's flush stays under way as long as the test wants.
    int Flush(int handle) override
    {
        std::unique_lock lock(mutex_);
        // The header's own flush, while the journal is made, goes through.
        if (++flushes_ > 1) {
            stuck_ = true;
            changed_.notify_all();
            // The wait lets go of mutex_, so WaitUntilStuck and Release can run while this flush
            // is blocked.
            changed_.wait(lock, [&] { return released_; });
        }
        return PosixFileSystem::Flush(handle);
    }

    void WaitUntilStuck()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return stuck_; });
    }

    void Release()
    {
        const std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    // Counts calls, so only the first flush goes through without blocking.
    int flushes_ = 0;
    bool stuck_ = false;
    bool released_ = false;
};

TEST(RunJournalWriter, GoesOnWritingWhileAFlushIsUnderWay)
{
    const TemporaryFolder folder;
    StuckFlush fileSystem;
    RunJournalWriter writer(folder.path().string(), "", Description(), fileSystem,
                            RunJournalTiming{std::chrono::milliseconds(10), std::chrono::milliseconds(0)});
    writer.Append(SampleNumber(0), FrameTimeOf(0));
    // The writer's second flush is now blocked; the later samples must still reach the file by
    // writes alone.
    fileSystem.WaitUntilStuck();
    for (int i = 1; i < 20; ++i)
        writer.Append(SampleNumber(i), FrameTimeOf(i));
    // Generous: the writer's own pace is a hundredth of a second.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::size_t seen = 0;
    while ((seen = ParseRunJournal(ReadFile(writer.Path())).Samples.size()) < 20
           && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(seen, 20u);
    // Released at the end, so the blocked flush is not left waiting when the writer and the file
    // system go.
    fileSystem.Release();
}

TEST(RunJournalWriter, LeavesTheJournalWhenTheRunWasNotSaved)
{
    const TemporaryFolder folder;
    PosixFileSystem fileSystem;
    std::string path;
    {
        RunJournalWriter writer(folder.path().string(), "", Description(), fileSystem);
        for (int i = 0; i < 7; ++i)
            writer.Append(SampleNumber(i), FrameTimeOf(i));
        path = writer.Path();
    }
    // Destroyed without Discard, the writer leaves a file holding all seven samples.
    EXPECT_EQ(ParseRunJournal(ReadFile(path)).Samples.size(), 7u);
}

TEST(RunJournalWriter, RemovesTheJournalOnceTheRunIsSaved)
{
    const TemporaryFolder folder;
    PosixFileSystem fileSystem;
    RunJournalWriter writer(folder.path().string(), "", Description(), fileSystem);
    writer.Append(SampleNumber(0), 0.0);
    // Discard removes the journal, leaving the folder empty.
    writer.Discard();
    EXPECT_EQ(folder.entries(), std::vector<std::string>{});
}

TEST(RunJournalWriter, KeepsNoMoreThanALongestRun)
{
    const TemporaryFolder folder;
    PosixFileSystem fileSystem;
    RunJournalWriter writer(folder.path().string(), "", Description(), fileSystem);
    for (int i = 0; i < MaxSamples + 10; ++i)
        writer.Append(SampleNumber(i), FrameTimeOf(i));
    writer.Sync();
    // Ten samples past MaxSamples are dropped, leaving exactly MaxSamples.
    EXPECT_EQ(ParseRunJournal(ReadFile(writer.Path())).Samples.size(), static_cast<std::size_t>(MaxSamples));
}

TEST(RunJournalWriter, ThatCannotWriteSaysWhyAndKeepsTheJournal)
{
    const TemporaryFolder folder;
    DiskFullAfterFirstWrite fileSystem; // the header lands, no record does
    RunJournalWriter writer(folder.path().string(), "", Description(), fileSystem);
    writer.Append(SampleNumber(0), 0.0);
    writer.Sync();
    ASSERT_TRUE(writer.Problem().has_value());
    // The failure is reported through Problem.
    EXPECT_THAT(*writer.Problem(), HasSubstr("Disk full"));
    writer.Append(SampleNumber(1), 0.1); // the run goes on
    // Appending after the failure goes on, and the header that did land still holds the
    // description.
    EXPECT_EQ(ParseRunJournal(ReadFile(writer.Path())).Description, Description());
}

// The file is made on the writer's thread, so that the run's first frame is
// not kept waiting: a journal that cannot be made says so as one that cannot
// be written does, and the run goes on.
TEST(RunJournalWriter, ThatCannotBeMadeSaysWhy)
{
    PosixFileSystem fileSystem;
    RunJournalWriter writer("/nonexistent-folder-of-necker", "", Description(), fileSystem);
    writer.Append(SampleNumber(0), 0.0);
    writer.Sync();
    ASSERT_TRUE(writer.Problem().has_value());
    EXPECT_THAT(*writer.Problem(), HasSubstr("nonexistent-folder-of-necker"));
    // Path stays empty when the file could not be made.
    EXPECT_EQ(writer.Path(), "");
}

TEST(RunJournalWriter, ReadiedBeforeTheRunMakesItsFileOnlyOnceTheRunBegins)
{
    const TemporaryFolder folder;
    PosixFileSystem fileSystem;
    // Made without a description, the writer is only readied; Sync then writes nothing and no file
    // exists until Begin.
    RunJournalWriter writer(folder.path().string(), "sub-P07_ses-2_", fileSystem);
    writer.Sync();
    EXPECT_EQ(folder.entries(), std::vector<std::string>{});
    EXPECT_EQ(writer.Path(), "");

    writer.Begin(Description());
    writer.Append(SampleNumber(0), FrameTimeOf(0));
    writer.Sync();
    const RunJournalContents contents = ParseRunJournal(ReadFile(writer.Path()));
    EXPECT_EQ(contents.Description, Description());
    ASSERT_EQ(contents.Samples.size(), 1u);
    EXPECT_EQ(contents.Samples[0], SampleNumber(0));
}

TEST(RunJournalWriter, ReadiedForARunThatNeverBeganLeavesNothing)
{
    const TemporaryFolder folder;
    PosixFileSystem fileSystem;
    {
        // A readied writer destroyed before Begin makes no file.
        const RunJournalWriter writer(folder.path().string(), "", fileSystem);
    }
    EXPECT_EQ(folder.entries(), std::vector<std::string>{});
}

// --- left behind ----------------------------------------------------------------

TEST(LeftRunJournal, OfARunUnderWayIsLeftAlone)
{
    const TemporaryFolder folder;
    PosixFileSystem fileSystem;
    std::string path;
    {
        RunJournalWriter writer(folder.path().string(), "", Description(), fileSystem);
        path = writer.Path();
        // Open gives nothing while the writer still holds the journal, and gives the journal once
        // the writer is gone.
        EXPECT_FALSE(LeftRunJournal::Open(path).has_value());
    }
    EXPECT_TRUE(LeftRunJournal::Open(path).has_value());
}

TEST(LeftRunJournal, OfAKilledProgramHoldsEverySampleItHadWritten)
{
    const TemporaryFolder folder;
    constexpr int Samples = 100;
    // The writer runs in a forked child, so its process can be killed with no destructor run.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PosixFileSystem fileSystem;
        RunJournalWriter writer(folder.path().string(), "", Description(), fileSystem);
        for (int i = 0; i < Samples; ++i)
            writer.Append(SampleNumber(i), FrameTimeOf(i));
        // Killed as soon as the writer has written on its own, unflushed or not.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // The child waits until the file's size covers the header and all 100 records, written at
        // the writer's own pace without Sync, then kills itself; _exit runs only if raise returns.
        while (ReadFile(writer.Path()).size() < HeaderBytes() + Samples * RunJournalRecordBytes
               && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        raise(SIGKILL);
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Death by SIGKILL confirms no cleanup in the child wrote the journal out.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    const std::vector<std::string> names = folder.entries();
    ASSERT_EQ(names.size(), 1u);
    const std::optional<LeftRunJournal> journal = LeftRunJournal::Open(folder.file(names[0]));
    // Open succeeds once the killed process no longer holds the journal.
    ASSERT_TRUE(journal.has_value()) << "still locked by the killed program";
    // Every sample the child's writer had written is there.
    EXPECT_EQ(ParseRunJournal(journal->Bytes()).Samples.size(), static_cast<std::size_t>(Samples));
}

} // namespace
