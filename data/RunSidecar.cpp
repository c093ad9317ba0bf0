#include "data/RunSidecar.h"

#include "data/DataFileError.h"
#include "data/JsonRelease.h"
#include "data/RunFieldJson.h"
#include "data/RunFields.h"
#include "data/SidecarJson.h"
#include "core/ResponseKeys.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// The writer keeps the fields in the order a reader of the file expects them;
// the reader does not care.
using OrderedJson = nlohmann::ordered_json;
using Json = nlohmann::json;

constexpr std::string_view Format = "necker-run";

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

    // Whole numbers, each above the one before.
    std::optional<std::vector<int32_t>> OptionalAscendingCounts(std::string_view field) const
    {
        const Json& value = At(field);
        if (value.is_null())
            return std::nullopt;
        if (!value.is_array())
            Invalid(Name(field) + " must be a list of whole numbers or null");
        std::vector<int32_t> counts;
        counts.reserve(value.size());
        for (const Json& item : value) {
            counts.push_back(CountOf(item, Name(field) + " items"));
            if (counts.size() > 1 && counts.back() <= counts[counts.size() - 2])
                Invalid(Name(field) + " must be in ascending order");
        }
        return counts;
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

    // `allowedControls`: the control characters a text for people may hold.
    std::optional<std::string> OptionalText(std::string_view field, std::string_view allowedControls = {}) const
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
            if ((byte < 0x20 || byte == 0x7F) && allowedControls.find(c) == std::string_view::npos)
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

// The sidecar's format version, once it is one this program reads.
int32_t CheckFormat(const Json& json)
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
    return version;
}

std::optional<RunSidecarGenerator> ReadGenerator(const ObjectReader& fields, std::string_view name)
{
    const std::optional<ObjectReader> object = fields.OptionalObject(name);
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

std::optional<RunSidecarProtocol> ReadProtocol(const ObjectReader& fields, std::string_view name)
{
    const std::optional<ObjectReader> object = fields.OptionalObject(name);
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

std::optional<RunSidecarTiming> ReadTiming(const ObjectReader& fields, std::string_view name)
{
    const std::optional<ObjectReader> object = fields.OptionalObject(name);
    if (!object)
        return std::nullopt;
    RunSidecarTiming timing;
    timing.Frames = object->Count("frames");
    timing.DurationS = object->Number("duration_s");
    timing.Fps = object->Number("fps");
    timing.LongestFrameMs = object->Number("longest_frame_ms");
    timing.LateFrames = object->Count("late_frames");
    // Timing blocks written before the shown times were taken lack these.
    for (const auto& [field, value] : {std::pair{"shown_latency_median_ms", &timing.ShownLatencyMedianMs},
                                       std::pair{"shown_latency_p99_ms", &timing.ShownLatencyP99Ms},
                                       std::pair{"shown_latency_max_ms", &timing.ShownLatencyMaxMs}}) {
        if (object->Has(field))
            *value = object->OptionalNumber(field);
    }
    return timing;
}

// `leading`: the list may stop short of the samples, as when a run ended at
// once before its last frame's time was known.
void CheckTimeCount(const ObjectReader& fields, std::string_view name, std::size_t times, int32_t samples,
                    bool leading)
{
    const auto expected = static_cast<std::size_t>(samples);
    if (leading ? times > expected : times != expected) {
        Invalid(fields.Name(name) + " holds " + std::to_string(times) + " times for " + std::to_string(samples)
                + " samples");
    }
}

// `keptApart`: the list when the parser kept it out of the tree, as numbers;
// only the frame times are kept apart.
std::optional<std::vector<double>> ReadFrameTimes(const ObjectReader& fields, std::string_view name, int32_t samples,
                                                  bool leading = false,
                                                  std::optional<std::vector<double>>* keptApart = nullptr)
{
    if (keptApart && *keptApart) {
        CheckTimeCount(fields, name, (*keptApart)->size(), samples, leading);
        for (const double time : **keptApart) {
            if (!std::isfinite(time))
                Invalid(fields.Name(name) + " must hold only numbers");
        }
        return std::exchange(*keptApart, std::nullopt);
    }
    const Json& value = fields.At(name);
    if (value.is_null())
        return std::nullopt;
    if (!value.is_array())
        Invalid(fields.Name(name) + " must be a list of numbers or null");
    CheckTimeCount(fields, name, value.size(), samples, leading);
    std::vector<double> times;
    times.reserve(value.size());
    for (const Json& time : value) {
        if (!time.is_number() || !std::isfinite(time.get<double>()))
            Invalid(fields.Name(name) + " must hold only numbers");
        times.push_back(time.get<double>());
    }
    return times;
}

// Times on the frame times' clock, one per sample, each later than the one
// before as written (to the microsecond, so that a sidecar written again
// reads again) and none before the start of its frame, where those are known.
std::optional<std::vector<double>> ReadShownTimes(const ObjectReader& fields, std::string_view name,
                                                  const RunSidecar& sidecar)
{
    std::optional<std::vector<double>> shown = ReadFrameTimes(fields, name, sidecar.Samples);
    if (!shown)
        return shown;
    const std::vector<double>& times = *shown;
    for (std::size_t i = 1; i < times.size(); ++i) {
        if (!(RoundedToMicrosecond(times[i]) > RoundedToMicrosecond(times[i - 1])))
            Invalid(fields.Name(name) + " must rise: time " + std::to_string(i) + " is not later than the one before");
    }
    if (const std::optional<std::vector<double>>& starts = sidecar.FrameTimesS) {
        for (std::size_t i = 0; i < times.size(); ++i) {
            if (times[i] < (*starts)[i])
                Invalid(fields.Name(name) + " time " + std::to_string(i)
                        + " is before its frame's start in 'frame_times_s'");
        }
    }
    return shown;
}

// The refresh counts sit beside the swap times, one each: a list of another
// length cannot say which swap each count belongs to. Where the swap times
// are unknown, there is nothing to hold the counts against.
void CheckSwapRefreshes(const ObjectReader& fields, const RunSidecar& sidecar)
{
    if (!sidecar.SwapRefreshes || !sidecar.SwapTimesS)
        return;
    const std::size_t counts = sidecar.SwapRefreshes->size();
    const std::size_t swaps = sidecar.SwapTimesS->size();
    if (counts != swaps)
        Invalid(fields.Name("swap_refreshes") + " holds " + std::to_string(counts) + " counts for "
                + std::to_string(swaps) + " swap times in 'swap_times_s'");
}

std::optional<RunSidecarPhotodiode> ReadPhotodiode(const ObjectReader& fields, std::string_view name)
{
    const std::optional<ObjectReader> object = fields.OptionalObject(name);
    if (!object)
        return std::nullopt;
    RunSidecarPhotodiode photodiode;
    photodiode.Corner = object->Text("corner");
    if (photodiode.Corner != "top-left" && photodiode.Corner != "top-right" && photodiode.Corner != "bottom-left"
        && photodiode.Corner != "bottom-right")
        Invalid(object->Name("corner") + " must be \"top-left\", \"top-right\", \"bottom-left\" or \"bottom-right\"");
    photodiode.Size = object->Count("size");
    photodiode.Rule = object->Text("rule");
    return photodiode;
}

// Events come as the recorder keeps them: keys of the run, in time order, on
// its samples. A key is checked as a name, so that no text of a hand-made
// file reaches a table unchecked.
std::optional<std::vector<RunSidecarEvent>> ReadEvents(const ObjectReader& fields, std::string_view name,
                                                       int32_t samples)
{
    const Json& value = fields.At(name);
    if (value.is_null())
        return std::nullopt;
    if (!value.is_array())
        Invalid(fields.Name(name) + " must be a list of key events or null");
    std::vector<RunSidecarEvent> events;
    events.reserve(value.size());
    for (const Json& item : value) {
        if (!item.is_object())
            Invalid(fields.Name(name) + " must hold only objects");
        const ObjectReader event(item, std::string(name) + "[" + std::to_string(events.size()) + "].");
        RunSidecarEvent read;
        read.Key = event.Text("key");
        if (!IsResponseKeyName(read.Key))
            Invalid(event.Name("key") + " must be a key's name: a-z, 0-9, left, right, up, down or space");
        const std::string kind = event.Text("kind");
        if (kind != "press" && kind != "release")
            Invalid(event.Name("kind") + " must be \"press\" or \"release\"");
        read.Press = kind == "press";
        read.TimeS = event.Number("time_s");
        if (!events.empty() && read.TimeS < events.back().TimeS)
            Invalid(event.Name("time_s") + " is earlier than the event before it");
        read.Sample = event.Count("sample");
        if (read.Sample >= samples)
            Invalid(event.Name("sample") + " must be below 'samples'");
        events.push_back(std::move(read));
    }
    return events;
}

// Reads one field into its member, checked as its kind says; `frameTimes` is
// the list of frame times when the parser kept it apart.
void ReadField(const ObjectReader& fields, const RunField& field, RunSidecar& sidecar,
               std::optional<std::vector<double>>& frameTimes)
{
    const auto set = [&](auto value) {
        using Member = decltype(value) RunSidecar::*;
        sidecar.*std::get<Member>(field.Member) = std::move(value);
    };
    const std::string_view name = field.Name;
    switch (field.Kind) {
    case RunFieldKind::Text: set(fields.OptionalText(name)); break;
    case RunFieldKind::Prose: set(fields.OptionalText(name, "\n\t")); break;
    case RunFieldKind::Flag: set(fields.OptionalBoolean(name)); break;
    case RunFieldKind::Count:
        if (std::holds_alternative<int32_t RunSidecar::*>(field.Member))
            set(fields.Count(name));
        else
            set(fields.OptionalCount(name));
        break;
    case RunFieldKind::Word: set(fields.OptionalWord(name)); break;
    case RunFieldKind::Number: set(fields.OptionalNumber(name)); break;
    case RunFieldKind::FrameRate: set(fields.OptionalRate(name, MaxFrameRate)); break;
    case RunFieldKind::Generator: set(ReadGenerator(fields, name)); break;
    case RunFieldKind::Protocol: set(ReadProtocol(fields, name)); break;
    case RunFieldKind::Timing: set(ReadTiming(fields, name)); break;
    // The samples come before the frame times in the table, so they are known.
    case RunFieldKind::FrameTimes: set(ReadFrameTimes(fields, name, sidecar.Samples, false, &frameTimes)); break;
    case RunFieldKind::LeadingFrameTimes: set(ReadFrameTimes(fields, name, sidecar.Samples, true)); break;
    // And the frame times before the shown times.
    case RunFieldKind::ShownTimes: set(ReadShownTimes(fields, name, sidecar)); break;
    case RunFieldKind::Indices: set(fields.OptionalAscendingCounts(name)); break;
    case RunFieldKind::Photodiode: set(ReadPhotodiode(fields, name)); break;
    case RunFieldKind::Events: set(ReadEvents(fields, name, sidecar.Samples)); break;
    }
}

} // namespace

std::string RunSidecarText(const RunSidecar& sidecar)
{
    OrderedJson json;
    json["format"] = Format;
    json["format_version"] = RunSidecarFormatVersion;
    for (const RunField& field : RunFields)
        json[std::string(field.Name)] = RunFieldJson(sidecar, field);
    // Texts that are not UTF-8 are written with replacement characters rather
    // than losing the whole sidecar.
    return json.dump(2, ' ', false, OrderedJson::error_handler_t::replace) + '\n';
}

RunSidecar ParseRunSidecar(std::string_view text)
{
    // The frame times, one per sample, are far the most of a sidecar: they
    // are read as a list of numbers rather than a tree of values.
    constexpr std::string_view frameTimesName =
        std::find_if(RunFields.begin(), RunFields.end(), [](const RunField& field) {
            return field.Kind == RunFieldKind::FrameTimes;
        })->Name;
    JsonWithNumbers parsed = ParseSidecarJson(text, frameTimesName);
    const JsonReleaser releaseJson(parsed.Json);
    const int32_t version = CheckFormat(parsed.Json);
    const ObjectReader fields(parsed.Json, "");

    RunSidecar sidecar;
    for (const RunField& field : RunFields) {
        // Older sidecars of this version lack the fields added since.
        const bool keptApart = field.Name == frameTimesName && parsed.Numbers;
        if (field.Since > version && !keptApart && !fields.Has(field.Name))
            continue;
        ReadField(fields, field, sidecar, parsed.Numbers);
    }
    CheckSwapRefreshes(fields, sidecar);
    return sidecar;
}
