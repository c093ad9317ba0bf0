/*
 * Tests the run sidecar's JSON in both directions. RunSidecarText and ParseRunSidecar must
 * round-trip a full and a sparse sidecar. The written text is pinned by field order, layout,
 * microsecond rounding and reference files, and older sidecars missing later fields must read with
 * those fields unknown. Texts other writers may produce must parse to the same sidecar, while a
 * long table of bad texts must each be refused with a DataFileError containing a given message;
 * most of these are built from the full sidecar's JSON by WithField, Replaced, Nested or Zeros, so
 * each differs from a valid sidecar in one place. The last part covers RunSidecarPath and
 * ReadRunSidecar on a file beside a data file.
 */
#include "data/DataFileError.h"
#include "data/MessageText.h"
#include "data/ReadRunSidecar.h"
#include "data/RunSidecar.h"
#include "data/SidecarJson.h"
#include "support/CaseNames.h"
#include "support/Golden.h"
#include "support/OwnerPermissions.h"

#include "support/RunSidecarExample.h"
#include "support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using ::testing::HasSubstr;
using Json = nlohmann::json;

// Folder of the reference texts that the written sidecars are compared against.
const std::filesystem::path GoldenDir = NECKER_GOLDEN_DIR;

RunSidecar FullSidecar()
{
    return EveryFieldKnownSidecar();
}

// Every field unknown but the one that must be known.
RunSidecar EmptySidecar()
{
    // 900 samples; format and format_version are still written, as the field-order test checks.
    return SparseRunSidecar(900);
}

// Every field is set, so any field the writer drops or the parser misreads breaks the equality.
TEST(RunSidecar, RoundTripKeepsEveryField)
{
    const RunSidecar original = FullSidecar();
    EXPECT_EQ(ParseRunSidecar(RunSidecarText(original)), original);
}

// Unknown fields must come back unknown, not as zero, false or empty.
TEST(RunSidecar, RoundTripKeepsUnknownFieldsUnknown)
{
    const RunSidecar original = EmptySidecar();
    EXPECT_EQ(ParseRunSidecar(RunSidecarText(original)), original);
}

// Other programs read the file by these names: each must be there, null when unknown.
const std::vector<std::string> FieldNames = {
    "format", "format_version", "program_version", "started", "participant", "session", "run",
    "condition", "practice", "frame_rate", "run_length", "samples", "stopped_early", "recovered", "run_id", "missing_samples", "control_x", "control_y",
    "disturb_x", "disturb_y", "set_x", "set_y", "slowing", "disturbance_clock", "client_width", "client_height",
    "outer_width", "refresh_rate", "refreshes_per_frame", "even_rate", "pacing", "missed_refreshes", "missed_refreshes_source", "shown_method",
    "photodiode", "screen_name", "screen_width_px", "screen_height_px", "screen_width_mm", "screen_height_mm",
    "screen_width_cm", "viewing_distance_cm", "cube_side_px", "cube_size_deg", "pixels_per_degree", "antialias", "seed",
    "generator", "protocol", "instructions", "responses", "rerun_of", "rating_question", "rating_scale", "rating",
    "rating_time_s", "timing", "frame_times_s", "swap_times_s", "swap_refreshes", "shown_s", "events"};

// ordered_json keeps keys in the text's order where plain json would sort them, which is what lets
// the names be compared with FieldNames.
TEST(RunSidecar, TextHoldsEveryFieldInOrderAsNullWhenUnknown)
{
    const nlohmann::ordered_json json = nlohmann::ordered_json::parse(RunSidecarText(EmptySidecar()));
    std::vector<std::string> names;
    for (const auto& [name, value] : json.items()) {
        names.push_back(name);
        // Only these three carry values in the sparse sidecar; every other field must be written
        // as null, not left out.
        if (name != "format" && name != "format_version" && name != "samples") {
            EXPECT_TRUE(value.is_null()) << name;
        }
    }
    EXPECT_EQ(names, FieldNames);
    EXPECT_EQ(json["format"], "necker-run");
    EXPECT_EQ(json["format_version"], 1);
}

// Removing this later-added field must still parse, reading it as nullopt instead of refusing it
// as missing.
TEST(RunSidecar, ASidecarWrittenBeforeTheRecoveredFieldIsReadWithItUnknown)
{
    Json json = Json::parse(RunSidecarText(FullSidecar()));
    json.erase("recovered");
    EXPECT_EQ(ParseRunSidecar(json.dump()).Recovered, std::nullopt);
}

TEST(RunSidecar, ASidecarWrittenBeforeRunIdsIsReadWithoutOne)
{
    Json json = Json::parse(RunSidecarText(FullSidecar()));
    json.erase("run_id");
    json.erase("missing_samples");
    EXPECT_EQ(ParseRunSidecar(json.dump()).RunId, std::nullopt);
    // Parsed a second time from the same text; both removed fields must come back unknown.
    EXPECT_EQ(ParseRunSidecar(json.dump()).MissingSamples, std::nullopt);
}

TEST(RunSidecar, ASidecarWrittenBeforeTheEvenRateFieldsIsReadWithThemUnknown)
{
    Json json = Json::parse(RunSidecarText(FullSidecar()));
    json.erase("refreshes_per_frame");
    json.erase("even_rate");
    json.erase("photodiode");
    const RunSidecar read = ParseRunSidecar(json.dump());
    EXPECT_EQ(read.Photodiode, std::nullopt);
    EXPECT_EQ(read.RefreshesPerFrame, std::nullopt);
    EXPECT_EQ(read.EvenRate, std::nullopt);
}

TEST(RunSidecar, TextNamesTheNestedFieldsAndWritesTheFrameRateAsANumber)
{
    const Json json = Json::parse(RunSidecarText(FullSidecar()));
    // The whole rate 45 is written as 45.0, so readers see a floating-point number.
    EXPECT_TRUE(json["frame_rate"].is_number_float());
    // 4294967295 is the largest 32-bit unsigned value, so the seed must survive without narrowing,
    // both here in generator and at top level below.
    EXPECT_EQ(json["generator"]["seed"], 4294967295u);
    EXPECT_EQ(json["generator"]["dist_x"].size(), 3u);
    EXPECT_EQ(json["generator"]["dist_y"].size(), 3u);
    // The timing block must hold each of these figures by name, whatever their values.
    for (const char* name : {"frames", "duration_s", "fps", "longest_frame_ms", "late_frames", "shown_latency_median_ms",
                             "shown_latency_p99_ms", "shown_latency_max_ms"})
        EXPECT_TRUE(json["timing"].contains(name)) << name;
    EXPECT_EQ(json["seed"], 4294967295u);
    EXPECT_EQ(json["protocol"]["file"], "study, pilot.csv");
    EXPECT_EQ(json["protocol"]["row"], 7);
    EXPECT_EQ(json["protocol"]["position"], 2);
    EXPECT_EQ(json["protocol"]["rows"], 12);
    EXPECT_EQ(json["protocol"]["order"], "shuffled");
}

// Sidecars saved before runs came from protocols lack these fields; they are
// read as unknown, and everything else as before.
TEST(RunSidecar, OneWrittenBeforeProtocolsReadsWithTheirFieldsUnknown)
{
    Json json = Json::parse(RunSidecarText(FullSidecar()));
    for (const char* name : {"condition", "practice", "seed", "protocol"})
        json.erase(name);
    // The expected value is the full sidecar with just those four fields reset, so nothing else
    // may change while parsing.
    RunSidecar expected = FullSidecar();
    expected.Condition.reset();
    expected.Practice.reset();
    expected.Seed.reset();
    expected.Protocol.reset();
    EXPECT_EQ(ParseRunSidecar(json.dump()), expected);
}

// Sidecars saved before the shown times were taken lack them, in the timing
// block too; they are read as unknown.
TEST(RunSidecar, OneWrittenBeforeShownTimesReadsWithThemUnknown)
{
    Json json = Json::parse(RunSidecarText(FullSidecar()));
    for (const char* name : {"shown_s", "shown_method"})
        json.erase(name);
    // The shown latencies sit in the timing object, so they are erased from it rather than from
    // the top level.
    for (const char* name : {"shown_latency_median_ms", "shown_latency_p99_ms", "shown_latency_max_ms"})
        json["timing"].erase(name);
    RunSidecar expected = FullSidecar();
    expected.ShownS.reset();
    expected.ShownMethod.reset();
    expected.Timing->ShownLatencyMedianMs.reset();
    expected.Timing->ShownLatencyP99Ms.reset();
    expected.Timing->ShownLatencyMaxMs.reset();
    EXPECT_EQ(ParseRunSidecar(json.dump()), expected);
}

// The whole text, byte for byte, as other programs have been reading it.
TEST(RunSidecar, TextOfEveryFieldKnownIsAsItWas)
{
    // Any change to field order, number format or spacing of the full sidecar fails here.
    ExpectSameAsGolden(RunSidecarText(FullSidecar()), GoldenDir / "every_field_known.json");
}

TEST(RunSidecar, TextOfOnlyTheSamplesKnownIsAsItWas)
{
    ExpectSameAsGolden(RunSidecarText(EmptySidecar()), GoldenDir / "only_samples_known.json");
}

TEST(RunSidecar, TextIsIndentedAndEndsWithANewline)
{
    const std::string text = RunSidecarText(FullSidecar());
    // Two-space indentation, one field per line, with format first.
    EXPECT_THAT(text, ::testing::StartsWith("{\n  \"format\": \"necker-run\",\n  \"format_version\": 1,\n"));
    EXPECT_THAT(text, HasSubstr("\n  \"frame_rate\": 45.0,\n"));
    EXPECT_THAT(text, ::testing::EndsWith("}\n"));
}

TEST(RunSidecar, FrameTimesAreWrittenToTheMicrosecond)
{
    RunSidecar sidecar = EmptySidecar();
    // Samples is set to 4 to match the four frame times, since a count mismatch is refused.
    sidecar.Samples = 4;
    // Traces: 1/60 = 0.0166666… is written as 0.016667, 0.0333335 as 0.033334 and 59.99999949 as
    // 59.999999, six decimals each. Parsing gives back those rounded values, not the originals.
    sidecar.FrameTimesS = std::vector<double>{0.0, 1.0 / 60.0, 0.0333335, 59.99999949};
    const std::string text = RunSidecarText(sidecar);
    EXPECT_THAT(text, HasSubstr("0.016667,"));
    EXPECT_EQ(ParseRunSidecar(text).FrameTimesS,
              (std::vector<double>{0.0, 0.016667, 0.033334, 59.999999}));
}

// --- what other writers may write ------------------------------------------

// The full sidecar's JSON with one field replaced (nothing: removed).
// A path such as "timing/fps" reaches into an object.
std::string WithField(const std::string& path, const std::optional<std::string>& value)
{
    // Always starts from the full sidecar, so each built text differs from it in just the one
    // field.
    Json json = Json::parse(RunSidecarText(FullSidecar()));
    // "timing/fps" becomes the pointer /timing/fps; segments are used as given, so names holding
    // '/' or '~' would need JSON Pointer escaping by the caller.
    const Json::json_pointer pointer("/" + path);
    if (value) {
        // The value is parsed as JSON, so string values carry their own quotes, and "null" sets a
        // JSON null rather than removing the field.
        json[pointer] = Json::parse(*value);
    } else {
        // Removal erases the last segment from its parent object, e.g. fps from timing.
        json[pointer.parent_pointer()].erase(pointer.back());
    }
    // dump() writes compact JSON, so every built text also differs from the writer's indented
    // layout.
    return json.dump();
}

struct Variant {
    std::string name;
    std::string text;
};

void PrintTo(const Variant& c, std::ostream* out)
{
    *out << c.name;
}

class ReadsAVariant : public ::testing::TestWithParam<Variant> {};

TEST_P(ReadsAVariant, AsTheSameSidecar)
{
    // Every variant must parse equal to the full sidecar itself.
    EXPECT_EQ(ParseRunSidecar(GetParam().text), FullSidecar());
}

// run_length written as 2700.0 must read as the whole count, and frame_rate 45 without a point as
// the rate. An unknown field, comment, is ignored rather than refused. The compact case checks
// that layout does not matter.
INSTANTIATE_TEST_SUITE_P(
    Writers, ReadsAVariant,
    ::testing::Values(Variant{"counts written with a point", WithField("run_length", "2700.0")},
                      Variant{"whole frame rate", WithField("frame_rate", "45")},
                      Variant{"a field this version does not know", WithField("comment", "\"pilot\"")},
                      Variant{"compact", Json::parse(RunSidecarText(FullSidecar())).dump()}),
    [](const ::testing::TestParamInfo<Variant>& info) { return WordsName(info.param.name); });

// --- what is refused --------------------------------------------------------

struct BadSidecar {
    std::string name;
    std::string text;
    std::string message;
};

void PrintTo(const BadSidecar& c, std::ostream* out)
{
    *out << c.name;
}

class RefusesABadSidecar : public ::testing::TestWithParam<BadSidecar> {};

TEST_P(RefusesABadSidecar, SayingWhatIsWrong)
{
    try {
        ParseRunSidecar(GetParam().text);
        FAIL() << "accepted";
    } catch (const DataFileError& error) {
        // HasSubstr lets each expected text be just the telling part of a longer message.
        EXPECT_THAT(error.what(), HasSubstr(GetParam().message));
    }
}

// The full sidecar's text with the first `from` replaced by `to`: for what the
// JSON library would not hold.
std::string Replaced(const std::string& from, const std::string& to)
{
    std::string text = RunSidecarText(FullSidecar());
    // The from text must occur in the full sidecar's text, and only its first occurrence is
    // changed.
    return text.replace(text.find(from), from.size(), to);
}

// Built as text: the JSON library would take a deep tree apart recursively.
std::string Nested(int depth)
{
    // E.g. depth 2 gives {"comment": [[]], followed by the full text without its opening brace, so
    // the deep part comes before every real field.
    return "{\"comment\": " + std::string(depth, '[') + std::string(depth, ']') + ", "
           + RunSidecarText(FullSidecar()).substr(1);
}

// A list of `count` zeros, as JSON.
std::string Zeros(std::size_t count)
{
    // Zeros(3) gives [0,0,0]; a count of 0 or 1 both give [0], since the loop starts at 1.
    std::string list = "[0";
    for (std::size_t i = 1; i < count; ++i)
        list += ",0";
    return list + "]";
}

// Traces: 2147483648 is one above the int32 maximum, and 4294967296 is one above the 32-bit seed
// range. Both 0 and 1e300 fall outside the frame rate's range of above 0 to 1000. 0.0230001 and
// 0.0230004 are equal at the microsecond, so they count as standing still. An event at sample 4 is
// refused for four samples. MaxSidecarValues zeros plus the sidecar's own values exceed the cap.
// The 5000-character string appears in the message cut short with an ellipsis.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusesABadSidecar,
    ::testing::Values(
        BadSidecar{"empty", "", "not valid JSON: parse error at line 1, column 1"},
        BadSidecar{"cut short", RunSidecarText(FullSidecar()).substr(0, 200), "not valid JSON"},
        BadSidecar{"not UTF-8", "{\"format\": \"\xff\"}", "not valid JSON"},
        BadSidecar{"a list", "[1, 2]", "not a run sidecar: the text is not a JSON object"},
        BadSidecar{"another format", WithField("format", "\"necker-plot\""), "'format' is not \"necker-run\""},
        BadSidecar{"no format", WithField("format", std::nullopt), "'format' is missing"},
        BadSidecar{"a newer version", WithField("format_version", "2"), "format version 2 is newer than this program reads (1)"},
        BadSidecar{"a field missing", WithField("frame_rate", std::nullopt), "'frame_rate' is missing"},
        BadSidecar{"frame rate as text", WithField("frame_rate", "\"45\""), "'frame_rate' must be a number"},
        BadSidecar{"frame rate zero", WithField("frame_rate", "0"), "'frame_rate' must be above 0 and at most 1000"},
        BadSidecar{"frame rate absurd", WithField("frame_rate", "1e300"), "'frame_rate' must be above 0 and at most 1000"},
        BadSidecar{"samples unknown", WithField("samples", "null"), "'samples' must be a whole number"},
        BadSidecar{"samples negative", WithField("samples", "-1"), "'samples' must be a whole number"},
        BadSidecar{"samples fractional", WithField("samples", "2.5"), "'samples' must be a whole number"},
        BadSidecar{"run beyond int32", WithField("run", "2147483648"), "'run' must be a whole number"},
        BadSidecar{"condition as text", WithField("control_x", "\"yes\""), "'control_x' must be true, false or null"},
        BadSidecar{"participant a number", WithField("participant", "7"), "'participant' must be a string or null"},
        BadSidecar{"escape sequence", WithField("participant", "\"\\u001b[2J\""), "'participant' holds a control character"},
        BadSidecar{"huge number", Replaced("0.3333333333333333", "1e999"), "not valid JSON: number overflow"},
        BadSidecar{"generator a list", WithField("generator", "[]"), "'generator' must be an object or null"},
        BadSidecar{"seed beyond 32 bits", WithField("generator/seed", "4294967296"), "'generator.seed' must be a whole number from 0 to 4294967295"},
        BadSidecar{"two stages", WithField("generator/dist_x", "[1, 2]"), "'generator.dist_x' must be a list of 3 numbers"},
        BadSidecar{"a timing figure missing", WithField("timing/fps", std::nullopt), "'timing.fps' is missing"},
        BadSidecar{"late frames negative", WithField("timing/late_frames", "-3"), "'timing.late_frames' must be a whole number"},
        BadSidecar{"frame times too few", WithField("frame_times_s", "[0, 0.1]"), "'frame_times_s' holds 2 times for 4 samples"},
        BadSidecar{"frame time as text", WithField("frame_times_s", "[0, 0.1, \"x\", 0.3]"), "'frame_times_s' must hold only numbers"},
        BadSidecar{"swap times too many", WithField("swap_times_s", "[0, 0.1, 0.2, 0.3, 0.4]"), "'swap_times_s' holds 5 times for 4 samples"},
        BadSidecar{"swap refreshes too many", WithField("swap_refreshes", "[0, 1, 4, 5]"),
                   "'swap_refreshes' holds 4 counts for 3 swap times in 'swap_times_s'"},
        BadSidecar{"swap refreshes too few", WithField("swap_refreshes", "[0, 1]"),
                   "'swap_refreshes' holds 2 counts for 3 swap times in 'swap_times_s'"},
        BadSidecar{"shown times too many", WithField("shown_s", "[0.001, 0.023, 0.046, 0.068, 0.09]"),
                   "'shown_s' holds 5 times for 4 samples"},
        BadSidecar{"shown times falling", WithField("shown_s", "[0.001, 0.046, 0.045, 0.068]"),
                   "'shown_s' must rise: time 2 is not later than the one before"},
        BadSidecar{"shown times standing still", WithField("shown_s", "[0.001, 0.023, 0.023, 0.068]"),
                   "'shown_s' must rise: time 2 is not later than the one before"},
        BadSidecar{"shown times rising within a microsecond", WithField("shown_s", "[0.001, 0.0230001, 0.0230004, 0.068]"),
                   "'shown_s' must rise: time 2 is not later than the one before"},
        BadSidecar{"shown before its frame began", WithField("shown_s", "[0.001, 0.022221, 0.046, 0.068]"),
                   "'shown_s' time 1 is before its frame's start in 'frame_times_s'"},
        BadSidecar{"shown time as text", WithField("shown_s", "[0.001, \"x\", 0.046, 0.068]"), "'shown_s' must hold only numbers"},
        BadSidecar{"shown latency as text", WithField("timing/shown_latency_p99_ms", "\"1\""),
                   "'timing.shown_latency_p99_ms' must be a number"},
        BadSidecar{"condition a number", WithField("condition", "3"), "'condition' must be a string or null"},
        BadSidecar{"practice as text", WithField("practice", "\"no\""), "'practice' must be true, false or null"},
        BadSidecar{"seed negative", WithField("seed", "-1"), "'seed' must be a whole number from 0 to 4294967295"},
        BadSidecar{"protocol a list", WithField("protocol", "[]"), "'protocol' must be an object or null"},
        BadSidecar{"protocol file missing", WithField("protocol/file", std::nullopt), "'protocol.file' is missing"},
        BadSidecar{"protocol file null", WithField("protocol/file", "null"), "'protocol.file' must be a string"},
        BadSidecar{"protocol hash short", WithField("protocol/sha256", "\"9f86d0\""), "'protocol.sha256' must be 64 lowercase hexadecimal digits"},
        BadSidecar{"protocol row zero", WithField("protocol/row", "0"), "'protocol.row' must be from 1 to 'protocol.rows'"},
        BadSidecar{"protocol position beyond rows", WithField("protocol/position", "13"), "'protocol.position' must be from 1 to 'protocol.rows'"},
        BadSidecar{"instructions with an escape", WithField("instructions", "\"Look.\\u001b[2J\""), "'instructions' holds a control character"},
        BadSidecar{"protocol order unknown", WithField("protocol/order", "\"random\""), "'protocol.order' must be \"listed\" or \"shuffled\""},
        BadSidecar{"missing samples not a list", WithField("missing_samples", "3"), "'missing_samples' must be a list of whole numbers or null"},
        BadSidecar{"missing sample negative", WithField("missing_samples", "[1, -2]"), "'missing_samples' items must be a whole number"},
        BadSidecar{"missing samples out of order", WithField("missing_samples", "[4, 4]"), "'missing_samples' must be in ascending order"},
        BadSidecar{"run id a number", WithField("run_id", "7"), "'run_id' must be a string or null"},
        BadSidecar{"recovered as text", WithField("recovered", "\"yes\""), "'recovered' must be true, false or null"},
        BadSidecar{"photodiode corner unknown", WithField("photodiode/corner", "\"middle\""),
                   "'photodiode.corner' must be \"top-left\", \"top-right\", \"bottom-left\" or \"bottom-right\""},
        BadSidecar{"even rate as text", WithField("even_rate", "\"no\""), "'even_rate' must be true, false or null"},
        BadSidecar{"events not a list", WithField("events", "{}"), "'events' must be a list of key events or null"},
        BadSidecar{"an event not an object", WithField("events", "[1]"), "'events' must hold only objects"},
        BadSidecar{"an event of no key", WithField("events", R"([{"key": "f1", "kind": "press", "time_s": 0, "sample": 0}])"),
                   "'events[0].key' must be a key's name"},
        BadSidecar{"an event key with an escape", WithField("events", R"([{"key": "\u001b[2J", "kind": "press", "time_s": 0, "sample": 0}])"),
                   "'events[0].key' holds a control character"},
        BadSidecar{"an event of no kind", WithField("events", R"([{"key": "a", "kind": "tap", "time_s": 0, "sample": 0}])"),
                   "'events[0].kind' must be \"press\" or \"release\""},
        BadSidecar{"an event without a time", WithField("events", R"([{"key": "a", "kind": "press", "sample": 0}])"),
                   "'events[0].time_s' is missing"},
        BadSidecar{"an event's time as text", WithField("events", R"([{"key": "a", "kind": "press", "time_s": "1", "sample": 0}])"),
                   "'events[0].time_s' must be a number"},
        BadSidecar{"events out of time order",
                   WithField("events", R"([{"key": "a", "kind": "press", "time_s": 0.5, "sample": 0},
                                           {"key": "a", "kind": "release", "time_s": 0.4, "sample": 0}])"),
                   "'events[1].time_s' is earlier than the event before it"},
        BadSidecar{"an event beyond the samples", WithField("events", R"([{"key": "a", "kind": "press", "time_s": 0, "sample": 4}])"),
                   "'events[0].sample' must be below 'samples'"},
        BadSidecar{"an event's sample negative", WithField("events", R"([{"key": "a", "kind": "press", "time_s": 0, "sample": -1}])"),
                   "'events[0].sample' must be a whole number"},
        BadSidecar{"nested deep", Nested(100000), "nested more than 8 deep"},
        BadSidecar{"more values than any sidecar", WithField("comment", Zeros(MaxSidecarValues)),
                   "not a run sidecar: more than 100000 values"},
        BadSidecar{"a long string cut by a control byte", Replaced("\"hybrid\"", "\"" + std::string(5000, 'a') + "\x01\""),
                   "last read: '\"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\u2026'"}),
    [](const ::testing::TestParamInfo<BadSidecar>& info) { return WordsName(info.param.name); });

// --- the sidecar beside a file ------------------------------------------------

using PathCase = std::pair<std::string, std::string>;

class SidecarPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(SidecarPath, IsTheDataFilesNameWithTheExtensionJson)
{
    EXPECT_EQ(RunSidecarPath(GetParam().first), GetParam().second);
}

// A data file's last extension is replaced, or .json is added when there is none. "run.2.nck"
// keeps its .2, the dot in "my.data" belongs to a folder, and the leading dot of ".hidden" does
// not start an extension.
INSTANTIATE_TEST_SUITE_P(Names, SidecarPath,
                         ::testing::Values(PathCase{"data/sub-P07_run-03.nck", "data/sub-P07_run-03.json"},
                                           PathCase{"run", "run.json"},
                                           PathCase{"run.2.nck", "run.2.json"},
                                           PathCase{"my.data/run", "my.data/run.json"},
                                           PathCase{"/data/.hidden", "/data/.hidden.json"}),
                         [](const ::testing::TestParamInfo<PathCase>& info) { return SpelledName(info.param.first); });

// folder is declared first because members are initialised in declaration order and both paths are
// taken from it. The data file itself is never written; only its path is handed to ReadRunSidecar.
class SidecarFile : public ::testing::Test {
protected:
    TemporaryFolder folder;
    const std::string dataFile = folder.file("run.nck");
    const std::string sidecarFile = folder.file("run.json");

    // Returns the message of the expected refusal, or "(read)" so that an unexpected success fails
    // with a readable value.
    std::string MessageOfReading()
    {
        try {
            ReadRunSidecar(dataFile);
        } catch (const DataFileError& error) {
            return error.what();
        }
        return "(read)";
    }
};

TEST_F(SidecarFile, MissingIsNoSidecar)
{
    // No file beside the data file means no sidecar, not an error.
    EXPECT_EQ(ReadRunSidecar(dataFile), std::nullopt);
}

TEST_F(SidecarFile, WrittenIsReadBack)
{
    WriteFile(sidecarFile, RunSidecarText(FullSidecar()));
    EXPECT_EQ(ReadRunSidecar(dataFile), FullSidecar());
}

TEST_F(SidecarFile, AnInvalidOneIsNamedWithWhatIsWrong)
{
    WriteFile(sidecarFile, WithField("frame_rate", "\"fast\""));
    // The whole message: a prefix quoting the sidecar's path, then the parser's reason.
    EXPECT_EQ(MessageOfReading(), "The run sidecar " + QuotedForMessage(sidecarFile)
                                      + " cannot be used: 'frame_rate' must be a number");
}

TEST_F(SidecarFile, AFolderIsNotOne)
{
    // A directory at the sidecar path is refused, not treated as a missing sidecar.
    std::filesystem::create_directory(sidecarFile);
    EXPECT_THAT(MessageOfReading(), HasSubstr("cannot be used: not a regular file"));
}

TEST_F(SidecarFile, ANamedPipeIsRefusedWithoutWaitingForAWriter)
{
    ASSERT_EQ(mkfifo(sidecarFile.c_str(), 0600), 0);
    EXPECT_THAT(MessageOfReading(), HasSubstr("cannot be used: not a regular file"));
}

TEST_F(SidecarFile, OneFarLargerThanAnySidecarIsRefusedUnread)
{
    // One byte over MaxRunSidecarBytes, all spaces; the 4 MB in the message is that limit.
    WriteFile(sidecarFile, std::string(MaxRunSidecarBytes + 1, ' '));
    EXPECT_THAT(MessageOfReading(), HasSubstr("cannot be used: larger than 4 MB"));
}

// Read as its owner may read it, whoever runs the tests: root reads any file.
TEST_F(SidecarFile, AnUnreadableOneSaysWhy)
{
    WriteFile(sidecarFile, RunSidecarText(FullSidecar()));
    // perms::none clears every permission bit, so an open judged by owner permissions fails with
    // the system's permission-denied text.
    std::filesystem::permissions(sidecarFile, std::filesystem::perms::none);
    OwnerPermissions fileSystem;
    try {
        ReadRunSidecar(dataFile, fileSystem);
        FAIL() << "read an unreadable sidecar";
    } catch (const DataFileError& error) {
        EXPECT_THAT(error.what(), HasSubstr("cannot be used: cannot open it: Permission denied"));
    }
}

TEST_F(SidecarFile, ADataFileNamedJsonHasNone)
{
    WriteFile(sidecarFile, "not a sidecar");
    // "run.json" given as the data file maps to itself by the RunSidecarPath rule, and the file
    // there is not taken as its own sidecar even though it holds invalid text.
    EXPECT_EQ(ReadRunSidecar(sidecarFile), std::nullopt);
}

} // namespace
