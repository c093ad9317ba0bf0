/*
 * Turns one sidecar member into ordered JSON, so keys come out in the order they are set here.
 * Each nested sidecar type has its own ToJson overload, and a template passes every other value
 * straight to the JSON constructor. RunFieldJson visits the member pointer in the field and picks
 * the overload that matches the member's held type.
 */
#include "data/RunFieldJson.h"

#include <cmath>
#include <type_traits>

namespace {

using OrderedJson = nlohmann::ordered_json;

constexpr double MicrosecondsPerSecond = 1e6;

// Far beyond any run a double has no microseconds left to round to, and the
// product could overflow: such a time is kept as it is.
constexpr double LongestRoundedTime = 1e9;

OrderedJson ToJson(const RunSidecarGenerator& generator)
{
    OrderedJson json;
    json["seed"] = generator.Seed;
    json["dist_x"] = generator.DistX;
    json["dist_y"] = generator.DistY;
    return json;
}

OrderedJson ToJson(const RunSidecarProtocol& protocol)
{
    OrderedJson json;
    json["file"] = protocol.File;
    json["sha256"] = protocol.Sha256;
    json["row"] = protocol.Row;
    json["position"] = protocol.Position;
    json["rows"] = protocol.Rows;
    json["order"] = protocol.Order;
    return json;
}

OrderedJson ToJson(const RunSidecarPhotodiode& photodiode)
{
    OrderedJson json;
    json["corner"] = photodiode.Corner;
    json["size"] = photodiode.Size;
    json["rule"] = photodiode.Rule;
    return json;
}

// An empty optional becomes null rather than a missing key, so every latency key is always
// written.
OrderedJson ToJson(const std::optional<double>& value)
{
    return value ? OrderedJson(*value) : OrderedJson(nullptr);
}

OrderedJson ToJson(const RunSidecarTiming& timing)
{
    OrderedJson json;
    json["frames"] = timing.Frames;
    json["duration_s"] = timing.DurationS;
    json["fps"] = timing.Fps;
    json["longest_frame_ms"] = timing.LongestFrameMs;
    json["late_frames"] = timing.LateFrames;
    json["shown_latency_median_ms"] = ToJson(timing.ShownLatencyMedianMs);
    json["shown_latency_p99_ms"] = ToJson(timing.ShownLatencyP99Ms);
    json["shown_latency_max_ms"] = ToJson(timing.ShownLatencyMaxMs);
    return json;
}

OrderedJson ToJson(const std::vector<double>& times)
{
    OrderedJson json = OrderedJson::array();
    // Each frame time is rounded; 1.2345675 s becomes 1.234568 s.
    for (const double t : times)
        json.push_back(RoundedToMicrosecond(t));
    return json;
}

OrderedJson ToJson(const std::vector<RunSidecarEvent>& events)
{
    OrderedJson json = OrderedJson::array();
    for (const RunSidecarEvent& event : events) {
        OrderedJson item;
        item["key"] = event.Key;
        // The Press flag is written as one of two words rather than as a boolean.
        item["kind"] = event.Press ? "press" : "release";
        item["time_s"] = RoundedToMicrosecond(event.TimeS);
        item["sample"] = event.Sample;
        json.push_back(std::move(item));
    }
    return json;
}

// Only chosen when no overload above matches exactly, as overload resolution prefers a
// non-template function with the same parameter type.
template <typename T> OrderedJson ToJson(const T& value)
{
    return OrderedJson(value);
}

} // namespace

double RoundedToMicrosecond(double seconds)
{
    // The negated comparison also sends NaN and infinities back unchanged, since every comparison
    // with NaN is false.
    if (!(std::abs(seconds) < LongestRoundedTime))
        return seconds;
    return std::round(seconds * MicrosecondsPerSecond) / MicrosecondsPerSecond;
}

OrderedJson RunFieldJson(const RunSidecar& sidecar, const RunField& field)
{
    return std::visit(
        [&](auto member) -> OrderedJson {
            const auto& value = sidecar.*member;
            // An int32_t member is held plainly and is always written. Every other member is an
            // optional and becomes null when empty.
            if constexpr (std::is_same_v<std::remove_cvref_t<decltype(value)>, int32_t>)
                return value;
            else
                return value ? ToJson(*value) : OrderedJson(nullptr);
        },
        field.Member);
}
