/*
 * Builds the JSON descriptions of a BIDS dataset with nlohmann's ordered_json, so keys come out in
 * the order they are set. DatasetDescriptionJson, ParticipantsJson and ScansJson describe the
 * dataset, its participants table and the scans tables. BehJson describes a run's behavioural
 * table and copies what the run sidecar knows through the BehFields table, turning the keys of
 * nested objects into CamelCase. EventsJson lists the columns of a run's events table and the keys
 * it recorded. Each result passes through Text, which fixes the layout.
 */
#include "cli/BidsMetadata.h"

#include "cli/ProgramName.h"
#include "data/RunFieldJson.h"
#include "data/RunFields.h"
#include "core/ResponseKeys.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cctype>

namespace {

using Json = nlohmann::ordered_json;

std::string Text(const Json& json)
{
    // The output is indented by two spaces and keeps non-ASCII UTF-8 as it is. The replace handler
    // puts U+FFFD in place of invalid UTF-8 rather than letting dump throw. The final newline ends
    // the file.
    return json.dump(2, ' ', false, Json::error_handler_t::replace) + '\n';
}

Json Column(std::string_view longName, std::string_view description, std::string_view units)
{
    // A measured column: its LongName, Description and Units, in that order.
    return {{"LongName", longName}, {"Description", description}, {"Units", units}};
}

Json Flag(std::string_view longName, std::string_view description, std::string_view whenTrue,
          std::string_view whenFalse)
{
    // A true/false column, whose Levels tell what each of the two values means.
    return {{"LongName", longName},
            {"Description", description},
            {"Levels", {{"true", whenTrue}, {"false", whenFalse}}}};
}

// What the description of a run's table says of the run, under BIDS's
// CamelCase keys, in this order; what the sidecar does not know is left out.
struct BehField {
    // The key written into the beh description.
    std::string_view Key;
    // The sidecar field whose value goes under Key.
    const RunField* Field;
};

// The order of this array is the order of these keys in BehJson. Each entry looks up its field by
// sidecar name when the program is compiled, as constexpr requires. Some keys are renamed rather
// than CamelCased: set_x becomes FixedAngleX, started becomes StartTime, slowing becomes
// DisturbanceSlowing and responses becomes ResponseKeys.
constexpr std::array BehFields = {
    BehField{"Condition", &RunFieldNamed("condition")},
    BehField{"Practice", &RunFieldNamed("practice")},
    BehField{"FrameRate", &RunFieldNamed("frame_rate")},
    BehField{"RunLength", &RunFieldNamed("run_length")},
    BehField{"Samples", &RunFieldNamed("samples")},
    BehField{"StoppedEarly", &RunFieldNamed("stopped_early")},
    BehField{"Recovered", &RunFieldNamed("recovered")},
    BehField{"ControlX", &RunFieldNamed("control_x")},
    BehField{"ControlY", &RunFieldNamed("control_y")},
    BehField{"DisturbX", &RunFieldNamed("disturb_x")},
    BehField{"DisturbY", &RunFieldNamed("disturb_y")},
    BehField{"FixedAngleX", &RunFieldNamed("set_x")},
    BehField{"FixedAngleY", &RunFieldNamed("set_y")},
    BehField{"DisturbanceSlowing", &RunFieldNamed("slowing")},
    BehField{"DisturbanceClock", &RunFieldNamed("disturbance_clock")},
    BehField{"ClientWidth", &RunFieldNamed("client_width")},
    BehField{"ClientHeight", &RunFieldNamed("client_height")},
    BehField{"OuterWidth", &RunFieldNamed("outer_width")},
    BehField{"RefreshRate", &RunFieldNamed("refresh_rate")},
    BehField{"Pacing", &RunFieldNamed("pacing")},
    BehField{"Timing", &RunFieldNamed("timing")},
    BehField{"Generator", &RunFieldNamed("generator")},
    BehField{"Seed", &RunFieldNamed("seed")},
    BehField{"Protocol", &RunFieldNamed("protocol")},
    BehField{"StartTime", &RunFieldNamed("started")},
    BehField{"ProgramVersion", &RunFieldNamed("program_version")},
    BehField{"Instructions", &RunFieldNamed("instructions")},
    BehField{"ResponseKeys", &RunFieldNamed("responses")},
    BehField{"RerunOf", &RunFieldNamed("rerun_of")},
    BehField{"RatingQuestion", &RunFieldNamed("rating_question")},
    BehField{"RatingScale", &RunFieldNamed("rating_scale")},
    BehField{"Rating", &RunFieldNamed("rating")},
    BehField{"RatingTimeS", &RunFieldNamed("rating_time_s")},
};

// "longest_frame_ms" as BIDS writes keys: "LongestFrameMs".
std::string CamelCase(std::string_view name)
{
    // Each underscore is dropped and the letter after it upper-cased, as is the first letter. E.g.
    // "frame_rate" gives F, r, a, m, e, then R after the skipped underscore, and so "FrameRate".
    // Two underscores in a row make a single break.
    std::string key;
    bool wordStart = true;
    for (const char c : name) {
        if (c == '_') {
            wordStart = true;
            continue;
        }
        // The char goes through unsigned char because std::toupper needs a value an unsigned char
        // can hold.
        key += wordStart ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        wordStart = false;
    }
    return key;
}

// The sidecar's value with the keys of its objects as BIDS writes them.
Json WithCamelCaseKeys(const Json& value)
{
    // Arrays and scalars are returned unchanged, so objects inside an array keep their keys.
    if (!value.is_object())
        return value;
    Json object = Json::object();
    for (const auto& [name, inner] : value.items())
        object[CamelCase(name)] = WithCamelCaseKeys(inner);
    return object;
}

// Written as the TaskDescription of every run's beh description.
constexpr std::string_view TaskDescription =
    "The participant holds the orientation of a wire-frame Necker cube with the mouse while a "
    "slowly wandering random disturbance turns it. Each of the cube's two angles (a turn about "
    "the vertical axis, X, and a tilt about the horizontal axis, Y) is the sum of its "
    "disturbance, when switched on, and either a fixed angle or an angle taken from the mouse "
    "position, when mouse control of that axis is on. One sample is recorded per frame.";

// Every angle column of the beh table is in radians.
constexpr std::string_view AngleUnit = "rad";

} // namespace

std::string DatasetDescriptionJson(std::string_view name, const std::vector<std::string>& authors,
                                   std::string_view toolVersion)
{
    // Keys appear in the file in the order they are set here.
    Json json;
    json["Name"] = name;
    json["BIDSVersion"] = BidsVersion;
    json["DatasetType"] = "raw";
    // The authors are kept in the order given; none gives an empty array.
    json["Authors"] = authors;
    // GeneratedBy is an array holding one object, which names this program and its version.
    json["GeneratedBy"] = Json::array(
        {{{"Name", ProgramName},
          {"Version", toolVersion},
          {"Description", "Exported from the necker program's run files and their run sidecars"}}});
    return Text(json);
}

std::string ParticipantsJson()
{
    Json json;
    // Only participant_id is described, as the single column this description covers.
    json["participant_id"] = {
        {"LongName", "Participant"},
        {"Description", "The participant label the experimenter gave when recording, after \"sub-\""}};
    return Text(json);
}

std::string ScansJson()
{
    Json json;
    // One entry per column of a scans table, in the order set here; the same text serves every
    // scans table.
    json["filename"] = {{"LongName", "File"},
                        {"Description", "The run's behavioural table, from this table's folder"}};
    json["acq_time"] = {
        {"LongName", "Start"},
        {"Description", "When the run's first frame started: in UTC where the recording knew its "
                        "offset from UTC (ending in Z), else in the recording computer's local time"}};
    // Flag columns give both meanings, so a reader knows what true and false each stand for.
    json["control_x"] = Flag("Mouse control of X", "Whether the mouse turned the cube about the vertical axis",
                             "the mouse's horizontal position set the X angle",
                             "the X angle's fixed part was the experimenter's fixed angle");
    json["control_y"] = Flag("Mouse control of Y", "Whether the mouse tilted the cube about the horizontal axis",
                             "the mouse's vertical position set the Y angle",
                             "the Y angle's fixed part was the experimenter's fixed angle");
    json["disturb_x"] = Flag("Disturbance of X", "Whether the random disturbance was added to the X angle",
                             "disturbed", "not disturbed");
    json["disturb_y"] = Flag("Disturbance of Y", "Whether the random disturbance was added to the Y angle",
                             "disturbed", "not disturbed");
    json["frame_rate"] = Column("Frame rate",
                                "The nominal frame rate the experimenter set; one sample is recorded per frame",
                                "Hz");
    json["stopped_early"] = Flag("Stopped early", "Whether the run was ended before it had recorded all its samples",
                                 "ended early by the experimenter or by closing the window",
                                 "recorded every sample it was to record");
    json["condition"] = {{"LongName", "Condition"},
                         {"Description", "The label of the protocol row that set up the run; n/a for a run "
                                         "set up from the experimenter's panel"}};
    json["practice"] = Flag("Practice", "Whether the protocol row marked the run as practice",
                            "a practice run, to be left out of the analysis", "an experimental run");
    // E.g. 1800 planned samples at 60 Hz give 30 s.
    json["duration_s"] = Column("Planned duration",
                                "How long the run was to last: its planned samples divided by its frame rate",
                                "s");
    json["recovered"] = Flag("Recovered", "Whether the run was rebuilt from its journal after the program "
                                          "ended before saving it (its last quarter second may be missing)",
                             "rebuilt from the journal", "saved when it ended");
    json["seed"] = {{"LongName", "Seed"},
                    {"Description", "The word the protocol row set the disturbances' random generator to "
                                    "before the first frame, so that every participant saw the same "
                                    "disturbances; n/a where the generator ran on"}};
    json["protocol_file"] = {{"LongName", "Protocol file"},
                             {"Description", "The base name of the protocol file that set up the run"}};
    json["protocol_sha256"] = {{"LongName", "Protocol file's SHA-256"},
                               {"Description", "The SHA-256 of the protocol file's bytes, 64 hexadecimal digits"}};
    json["protocol_row"] = {{"LongName", "Protocol row"},
                            {"Description", "The run's row among the protocol file's rows, from 1"}};
    json["protocol_position"] = {{"LongName", "Position in the session"},
                                 {"Description", "The row's place in this session's order, from 1"}};
    json["protocol_rows"] = {{"LongName", "Protocol rows"}, {"Description", "The number of rows in the protocol file"}};
    // Only this column and the Flag columns have Levels; the others describe free values.
    json["protocol_order"] = {
        {"LongName", "Order of the rows"},
        {"Description", "How the session ordered the protocol's rows"},
        {"Levels",
         {{"listed", "as written in the file"},
          {"shuffled", "practice rows first as written, then the others in an order made from the "
                       "participant's label"}}}};
    json["rerun_of"] = {{"LongName", "Run again of"},
                        {"Description", "The number of the earlier run of this row, stopped early, that this run "
                                        "ran again; n/a for a row's first run"}};
    json["rating_scale"] = {{"LongName", "Rating scale"},
                            {"Description", "The points of the question asked after the run, lowest to highest; "
                                            "n/a where none was asked"}};
    json["rating"] = {{"LongName", "Rating"},
                      {"Description", "The point of the scale the participant chose after the run; n/a where no "
                                      "question was asked or it was left unanswered"}};
    json["rating_time_s"] = Column("Rating time",
                                   "From the question going up to the click that confirmed the answer", "s");
    return Text(json);
}

std::string BehJson(std::string_view task, const RunSidecar& d)
{
    Json json;
    // The task label given to the command, the same one that is in the file names.
    json["TaskName"] = task;
    json["TaskDescription"] = TaskDescription;
    // Units "1" marks a plain count with no unit.
    json["sample"] = Column("Sample", "The sample's number, counted from 0; one sample per frame", "1");
    json["time_s"] = Column("Time",
                            "When the frame that recorded the sample started, from the run's first frame: "
                            "as measured during the run, else the sample number divided by the frame rate",
                            "s");
    // The description ties AngleX to DistX and MouseX or the fixed angle, as TaskDescription does.
    json["AngleX"] = Column("Angle X", "The cube's shown turn about the vertical axis: DistX plus MouseX "
                                       "under mouse control, else plus the fixed angle",
                            AngleUnit);
    json["AngleY"] = Column("Angle Y", "The cube's shown tilt about the horizontal axis: DistY plus MouseY "
                                       "under mouse control, else plus the fixed angle",
                            AngleUnit);
    json["DistX"] = Column("Disturbance X", "The random disturbance's part of the X angle", AngleUnit);
    json["DistY"] = Column("Disturbance Y", "The random disturbance's part of the Y angle", AngleUnit);
    json["MouseX"] = Column("Mouse X", "The angle taken from the mouse's horizontal position: pi / OuterWidth "
                                       "per pixel from the middle of the window's client area",
                            AngleUnit);
    json["MouseY"] = Column("Mouse Y", "The angle taken from the mouse's vertical position, at the same "
                                       "scale as MouseX, growing downward",
                            AngleUnit);

    // Each field is asked of the sidecar. A null value means the sidecar does not know it, and its
    // key is left out.
    for (const auto& [key, field] : BehFields) {
        // The if-initializer keeps the value only for the check and the write.
        if (Json value = RunFieldJson(d, *field); !value.is_null())
            json[std::string(key)] = WithCamelCaseKeys(value);
    }
    return Text(json);
}

std::string EventsJson(const RunSidecar& d)
{
    Json json;
    // Onset shares its clock with the beh table's time_s, so events line up with samples.
    json["onset"] = Column("Onset",
                           "When the participant pressed the key, from the start of the run's first frame (its "
                           "first sample), on the clock of the behavioural table's time_s",
                           "s");
    json["duration"] = Column("Duration",
                              "How long the key was held: from the press to its release; n/a when it was "
                              "still down as the run ended",
                              "s");
    // Levels starts as an empty object, so trial_type still has Levels when no keys are known.
    Json levels = Json::object();
    // An empty list to walk when the sidecar holds no events.
    const std::vector<RunSidecarEvent> none;
    // Keys from the sidecar's response list come first, in their order; without a response list
    // none come from here.
    for (const std::string& key : d.Responses ? ParseResponseKeys(*d.Responses).Keys : std::vector<std::string>{})
        levels[key] = "the key '" + key + "' pressed";
    // A sidecar from elsewhere may not say which keys counted.
    for (const RunSidecarEvent& event : d.Events ? *d.Events : none)
        if (!levels.contains(event.Key))
            levels[event.Key] = "the key '" + event.Key + "' pressed";
    // Levels holds each key at most once, since both loops write a key by name.
    json["trial_type"] = {{"LongName", "Key"},
                          {"Description", "The key the participant pressed: one of the keys the run recorded "
                                          "answers with (a-z, 0-9, left, right, up, down or space for the arrow "
                                          "keys and the space bar)"},
                          {"Levels", levels}};
    // Sample numbers count from 0, as in the beh table.
    json["sample"] = Column("Sample",
                            "The number of the sample whose frame was on the screen when the key was pressed, "
                            "as in the behavioural table",
                            "1");
    return Text(json);
}
