#include "data/RunSidecar.h"

#include "data/DataFileError.h"
#include "data/SidecarJson.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace {

// The writer keeps the fields in the order a reader of the file expects them;
// the reader does not care.
using OrderedJson = nlohmann::ordered_json;
using Json = nlohmann::json;

constexpr std::string_view Format = "necker-run";
constexpr double MicrosecondsPerSecond = 1e6;

template <typename T>
OrderedJson Nullable(const std::optional<T>& value)
{
    return value ? OrderedJson(*value) : OrderedJson(nullptr);
}

// Far beyond any run a double has no microseconds left to round to, and the
// product could overflow: such a time is kept as it is.
constexpr double LongestRoundedTime = 1e9;

double RoundToMicrosecond(double seconds)
{
    if (!(std::abs(seconds) < LongestRoundedTime))
        return seconds;
    return std::round(seconds * MicrosecondsPerSecond) / MicrosecondsPerSecond;
}

OrderedJson GeneratorJson(const std::optional<RunSidecarGenerator>& generator)
{
    if (!generator)
        return nullptr;
    OrderedJson json;
    json["seed"] = generator->Seed;
    json["dist_x"] = generator->DistX;
    json["dist_y"] = generator->DistY;
    return json;
}

OrderedJson ProtocolJson(const std::optional<RunSidecarProtocol>& protocol)
{
    if (!protocol)
        return nullptr;
    OrderedJson json;
    json["file"] = protocol->File;
    json["sha256"] = protocol->Sha256;
    json["row"] = protocol->Row;
    json["position"] = protocol->Position;
    json["rows"] = protocol->Rows;
    json["order"] = protocol->Order;
    return json;
}

OrderedJson PhotodiodeJson(const std::optional<RunSidecarPhotodiode>& photodiode)
{
    if (!photodiode)
        return nullptr;
    OrderedJson json;
    json["corner"] = photodiode->Corner;
    json["size"] = photodiode->Size;
    json["rule"] = photodiode->Rule;
    return json;
}

OrderedJson TimingJson(const std::optional<RunSidecarTiming>& timing)
{
    if (!timing)
        return nullptr;
    OrderedJson json;
    json["frames"] = timing->Frames;
    json["duration_s"] = timing->DurationS;
    json["fps"] = timing->Fps;
    json["longest_frame_ms"] = timing->LongestFrameMs;
    json["late_frames"] = timing->LateFrames;
    return json;
}

OrderedJson FrameTimesJson(const std::optional<std::vector<double>>& times)
{
    if (!times)
        return nullptr;
    OrderedJson json = OrderedJson::array();
    for (const double t : *times)
        json.push_back(RoundToMicrosecond(t));
    return json;
}

[[noreturn]] void Invalid(const std::string& message)
{
    throw DataFileError(message);
}

// The fields of one JSON object, each checked for its type, with the field's
// full name ("timing.fps") in every complaint.
class ObjectReader {
public:
    ObjectReader(const Json& object, std::string prefix) : object_(object), prefix_(std::move(prefix))
    {
    }

    bool Has(std::string_view field) const { return object_.contains(field); }

    std::string Name(std::string_view field) const { return "'" + prefix_ + std::string(field) + "'"; }

    const Json& At(std::string_view field) const
    {
        const auto found = object_.find(field);
        if (found == object_.end())
            Invalid(Name(field) + " is missing");
        return *found;
    }

    std::optional<double> OptionalNumber(std::string_view field) const
    {
        const Json& value = At(field);
        if (value.is_null())
            return std::nullopt;
        return NumberOf(value, Name(field));
    }

    double Number(std::string_view field) const { return NumberOf(At(field), Name(field)); }

    // Above 0 and at most `most`.
    std::optional<double> OptionalRate(std::string_view field, double most) const
    {
        const std::optional<double> value = OptionalNumber(field);
        if (value && !(*value > 0.0 && *value <= most))
            Invalid(Name(field) + " must be above 0 and at most " + std::to_string(static_cast<int>(most)));
        return value;
    }

    std::optional<int32_t> OptionalCount(std::string_view field) const
    {
        const Json& value = At(field);
        if (value.is_null())
            return std::nullopt;
        return CountOf(value, Name(field));
    }

    int32_t Count(std::string_view field) const { return CountOf(At(field), Name(field)); }

    std::optional<bool> OptionalBoolean(std::string_view field) const
    {
        const Json& value = At(field);
        if (value.is_null())
            return std::nullopt;
        if (!value.is_boolean())
            Invalid(Name(field) + " must be true, false or null");
        return value.get<bool>();
    }

    std::optional<std::string> OptionalText(std::string_view field) const
    {
        const Json& value = At(field);
        if (value.is_null())
            return std::nullopt;
        if (!value.is_string())
            Invalid(Name(field) + " must be a string or null");
        std::string text = value.get<std::string>();
        // These texts end up on terminals and in tables: no escape sequences.
        for (const char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x20 || byte == 0x7F)
                Invalid(Name(field) + " holds a control character");
        }
        return text;
    }

    std::string Text(std::string_view field) const
    {
        const std::optional<std::string> text = OptionalText(field);
        if (!text)
            Invalid(Name(field) + " must be a string");
        return *text;
    }

    // A whole number from 0 to 4294967295, or nothing when null.
    std::optional<uint32_t> OptionalWord(std::string_view field) const
    {
        const Json& value = At(field);
        if (value.is_null())
            return std::nullopt;
        if (!value.is_number_unsigned() || value.get<uint64_t>() > std::numeric_limits<uint32_t>::max())
            Invalid(Name(field) + " must be a whole number from 0 to 4294967295");
        return static_cast<uint32_t>(value.get<uint64_t>());
    }

    template <std::size_t N>
    std::array<double, N> Numbers(std::string_view field) const
    {
        const Json& value = At(field);
        if (!value.is_array() || value.size() != N)
            Invalid(Name(field) + " must be a list of " + std::to_string(N) + " numbers");
        std::array<double, N> numbers{};
        for (std::size_t i = 0; i < N; ++i)
            numbers[i] = NumberOf(value[i], Name(field));
        return numbers;
    }

    // The object in `field`, or nothing when it is null.
    std::optional<ObjectReader> OptionalObject(std::string_view field) const
    {
        const Json& value = At(field);
        if (value.is_null())
            return std::nullopt;
        if (!value.is_object())
            Invalid(Name(field) + " must be an object or null");
        return ObjectReader(value, prefix_ + std::string(field) + ".");
    }

private:
    static double NumberOf(const Json& value, const std::string& name)
    {
        if (!value.is_number())
            Invalid(name + " must be a number");
        const double number = value.get<double>();
        // The parser turns a number too large for a double into infinity.
        if (!std::isfinite(number))
            Invalid(name + " is too large");
        return number;
    }

    // A whole number from 0 to the largest int32. Other programs may write
    // 2700 as 2700.0; that is still a count.
    static int32_t CountOf(const Json& value, const std::string& name)
    {
        constexpr auto Largest = std::numeric_limits<int32_t>::max();
        const std::string problem = name + " must be a whole number from 0 to " + std::to_string(Largest);
        if (value.is_number_unsigned()) {
            if (value.get<uint64_t>() > static_cast<uint64_t>(Largest))
                Invalid(problem);
            return static_cast<int32_t>(value.get<uint64_t>());
        }
        if (value.is_number_integer())
            Invalid(problem); // signed here means negative
        if (!value.is_number_float())
            Invalid(problem);
        const double number = value.get<double>();
        if (!(number >= 0.0 && number <= Largest) || number != std::floor(number))
            Invalid(problem);
        return static_cast<int32_t>(number);
    }

    const Json& object_;
    std::string prefix_;
};

void CheckFormat(const Json& json)
{
    if (!json.is_object())
        Invalid("not a run sidecar: the text is not a JSON object");
    const ObjectReader fields(json, "");
    const Json& format = fields.At("format");
    if (!format.is_string() || format.get<std::string>() != Format)
        Invalid("not a run sidecar: 'format' is not \"" + std::string(Format) + "\"");
    const int32_t version = fields.Count("format_version");
    if (version > RunSidecarFormatVersion) {
        Invalid("format version " + std::to_string(version) + " is newer than this program reads ("
                + std::to_string(RunSidecarFormatVersion) + ")");
    }
    if (version < 1)
        Invalid("'format_version' must be 1");
}

std::optional<RunSidecarGenerator> ReadGenerator(const ObjectReader& fields)
{
    const std::optional<ObjectReader> object = fields.OptionalObject("generator");
    if (!object)
        return std::nullopt;
    RunSidecarGenerator generator;
    const std::optional<uint32_t> seed = object->OptionalWord("seed");
    if (!seed)
        Invalid(object->Name("seed") + " must be a whole number from 0 to 4294967295");
    generator.Seed = *seed;
    generator.DistX = object->Numbers<3>("dist_x");
    generator.DistY = object->Numbers<3>("dist_y");
    return generator;
}

bool IsSha256(std::string_view text)
{
    return text.size() == 64
           && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

std::optional<RunSidecarProtocol> ReadProtocol(const ObjectReader& fields)
{
    if (!fields.Has("protocol"))
        return std::nullopt;
    const std::optional<ObjectReader> object = fields.OptionalObject("protocol");
    if (!object)
        return std::nullopt;
    RunSidecarProtocol protocol;
    protocol.File = object->Text("file");
    protocol.Sha256 = object->Text("sha256");
    if (!IsSha256(protocol.Sha256))
        Invalid(object->Name("sha256") + " must be 64 lowercase hexadecimal digits");
    protocol.Row = object->Count("row");
    protocol.Position = object->Count("position");
    protocol.Rows = object->Count("rows");
    for (const auto& [name, value] : {std::pair{"row", protocol.Row}, std::pair{"position", protocol.Position}}) {
        if (value < 1 || value > protocol.Rows)
            Invalid(object->Name(name) + " must be from 1 to 'protocol.rows'");
    }
    protocol.Order = object->Text("order");
    if (protocol.Order != "listed" && protocol.Order != "shuffled")
        Invalid(object->Name("order") + " must be \"listed\" or \"shuffled\"");
    return protocol;
}

std::optional<RunSidecarPhotodiode> ReadPhotodiode(const ObjectReader& fields)
{
    if (!fields.Has("photodiode"))
        return std::nullopt;
    const std::optional<ObjectReader> object = fields.OptionalObject("photodiode");
    if (!object)
        return std::nullopt;
    RunSidecarPhotodiode photodiode;
    photodiode.Corner = object->Text("corner");
    if (photodiode.Corner != "top-left" && photodiode.Corner != "top-right" && photodiode.Corner != "bottom-left" &&
        photodiode.Corner != "bottom-right")
        Invalid(object->Name("corner") + " must be \"top-left\", \"top-right\", \"bottom-left\" or \"bottom-right\"");
    photodiode.Size = object->Count("size");
    photodiode.Rule = object->Text("rule");
    return photodiode;
}

std::optional<RunSidecarTiming> ReadTiming(const ObjectReader& fields)
{
    const std::optional<ObjectReader> object = fields.OptionalObject("timing");
    if (!object)
        return std::nullopt;
    RunSidecarTiming timing;
    timing.Frames = object->Count("frames");
    timing.DurationS = object->Number("duration_s");
    timing.Fps = object->Number("fps");
    timing.LongestFrameMs = object->Number("longest_frame_ms");
    timing.LateFrames = object->Count("late_frames");
    return timing;
}

std::optional<std::vector<double>> ReadFrameTimes(const ObjectReader& fields, int32_t samples)
{
    const Json& value = fields.At("frame_times_s");
    if (value.is_null())
        return std::nullopt;
    if (!value.is_array())
        Invalid(fields.Name("frame_times_s") + " must be a list of numbers or null");
    if (value.size() != static_cast<std::size_t>(samples)) {
        Invalid(fields.Name("frame_times_s") + " holds " + std::to_string(value.size())
                + " times for " + std::to_string(samples) + " samples");
    }
    std::vector<double> times;
    times.reserve(value.size());
    for (const Json& time : value) {
        if (!time.is_number() || !std::isfinite(time.get<double>()))
            Invalid(fields.Name("frame_times_s") + " must hold only numbers");
        times.push_back(time.get<double>());
    }
    return times;
}

} // namespace

std::string RunSidecarText(const RunSidecar& sidecar)
{
    OrderedJson json;
    json["format"] = Format;
    json["format_version"] = RunSidecarFormatVersion;
    json["program_version"] = Nullable(sidecar.ProgramVersion);
    json["started"] = Nullable(sidecar.Started);
    json["participant"] = Nullable(sidecar.Participant);
    json["session"] = Nullable(sidecar.Session);
    json["run"] = Nullable(sidecar.Run);
    json["condition"] = Nullable(sidecar.Condition);
    json["practice"] = Nullable(sidecar.Practice);
    json["frame_rate"] = Nullable(sidecar.FrameRate);
    json["run_length"] = Nullable(sidecar.RunLength);
    json["samples"] = sidecar.Samples;
    json["stopped_early"] = Nullable(sidecar.StoppedEarly);
    json["recovered"] = Nullable(sidecar.Recovered);
    json["control_x"] = Nullable(sidecar.ControlX);
    json["control_y"] = Nullable(sidecar.ControlY);
    json["disturb_x"] = Nullable(sidecar.DisturbX);
    json["disturb_y"] = Nullable(sidecar.DisturbY);
    json["set_x"] = Nullable(sidecar.SetX);
    json["set_y"] = Nullable(sidecar.SetY);
    json["slowing"] = Nullable(sidecar.Slowing);
    json["client_width"] = Nullable(sidecar.ClientWidth);
    json["client_height"] = Nullable(sidecar.ClientHeight);
    json["outer_width"] = Nullable(sidecar.OuterWidth);
    json["refresh_rate"] = Nullable(sidecar.RefreshRate);
    json["refreshes_per_frame"] = Nullable(sidecar.RefreshesPerFrame);
    json["even_rate"] = Nullable(sidecar.EvenRate);
    json["pacing"] = Nullable(sidecar.Pacing);
    json["photodiode"] = PhotodiodeJson(sidecar.Photodiode);
    json["seed"] = Nullable(sidecar.Seed);
    json["generator"] = GeneratorJson(sidecar.Generator);
    json["protocol"] = ProtocolJson(sidecar.Protocol);
    json["timing"] = TimingJson(sidecar.Timing);
    json["frame_times_s"] = FrameTimesJson(sidecar.FrameTimesS);
    // Texts that are not UTF-8 are written with replacement characters rather
    // than losing the whole sidecar.
    return json.dump(2, ' ', false, OrderedJson::error_handler_t::replace) + '\n';
}

RunSidecar ParseRunSidecar(std::string_view text)
{
    const Json json = ParseSidecarJson(text);
    CheckFormat(json);
    const ObjectReader fields(json, "");

    RunSidecar sidecar;
    sidecar.Samples = fields.Count("samples");
    sidecar.ProgramVersion = fields.OptionalText("program_version");
    sidecar.Started = fields.OptionalText("started");
    sidecar.Participant = fields.OptionalText("participant");
    sidecar.Session = fields.OptionalText("session");
    sidecar.Run = fields.OptionalCount("run");
    // Written only since protocols: absent is unknown.
    if (fields.Has("condition"))
        sidecar.Condition = fields.OptionalText("condition");
    if (fields.Has("practice"))
        sidecar.Practice = fields.OptionalBoolean("practice");
    if (fields.Has("seed"))
        sidecar.Seed = fields.OptionalWord("seed");
    sidecar.Protocol = ReadProtocol(fields);
    sidecar.FrameRate = fields.OptionalRate("frame_rate", MaxFrameRate);
    sidecar.RunLength = fields.OptionalCount("run_length");
    sidecar.StoppedEarly = fields.OptionalBoolean("stopped_early");
    if (fields.Has("recovered"))
        sidecar.Recovered = fields.OptionalBoolean("recovered");
    sidecar.ControlX = fields.OptionalBoolean("control_x");
    sidecar.ControlY = fields.OptionalBoolean("control_y");
    sidecar.DisturbX = fields.OptionalBoolean("disturb_x");
    sidecar.DisturbY = fields.OptionalBoolean("disturb_y");
    sidecar.SetX = fields.OptionalNumber("set_x");
    sidecar.SetY = fields.OptionalNumber("set_y");
    sidecar.Slowing = fields.OptionalNumber("slowing");
    sidecar.ClientWidth = fields.OptionalCount("client_width");
    sidecar.ClientHeight = fields.OptionalCount("client_height");
    sidecar.OuterWidth = fields.OptionalCount("outer_width");
    sidecar.RefreshRate = fields.OptionalNumber("refresh_rate");
    if (fields.Has("refreshes_per_frame"))
        sidecar.RefreshesPerFrame = fields.OptionalNumber("refreshes_per_frame");
    if (fields.Has("even_rate"))
        sidecar.EvenRate = fields.OptionalBoolean("even_rate");
    sidecar.Pacing = fields.OptionalText("pacing");
    sidecar.Photodiode = ReadPhotodiode(fields);
    sidecar.Generator = ReadGenerator(fields);
    sidecar.Timing = ReadTiming(fields);
    sidecar.FrameTimesS = ReadFrameTimes(fields, sidecar.Samples);
    return sidecar;
}
