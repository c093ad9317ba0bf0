#pragma once

#include "data/RunSidecar.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The one description of a run's fields: the sidecar's writer and reader walk
// it, and so do the tool's run columns and its BIDS description, so that a
// new field is one entry here, the code that produces its value, and its test.

// What a field holds, and what the reader checks of it.
enum class RunFieldKind {
    Text, // a label or name: no control characters at all
    Prose, // a text for people, which may run over several lines
    Flag, // true or false
    Count, // a whole number from 0 to 2147483647
    Word, // a whole number from 0 to 4294967295
    Number, // a finite number
    FrameRate, // frames per second, above 0 and at most MaxFrameRate
    Generator, // RunSidecarGenerator
    Protocol, // RunSidecarProtocol
    Timing, // RunSidecarTiming
    FrameTimes, // one time per sample
    LeadingFrameTimes, // one time per sample from the first, as far as known
    ShownTimes, // one time per sample, rising, none before its frame's start
    Indices, // whole numbers (sample indices, refreshes), each above the one before
    Photodiode, // RunSidecarPhotodiode
    Events, // RunSidecarEvent, each on a sample of the run, in time order
};

// The member of RunSidecar a field is kept in.
using RunFieldMember =
    std::variant<std::optional<std::string> RunSidecar::*, std::optional<bool> RunSidecar::*,
                 std::optional<int32_t> RunSidecar::*, std::optional<uint32_t> RunSidecar::*,
                 std::optional<double> RunSidecar::*,
                 int32_t RunSidecar::*, // known in every sidecar
                 std::optional<RunSidecarGenerator> RunSidecar::*, std::optional<RunSidecarProtocol> RunSidecar::*,
                 std::optional<RunSidecarTiming> RunSidecar::*, std::optional<std::vector<double>> RunSidecar::*,
                 std::optional<std::vector<int32_t>> RunSidecar::*, std::optional<RunSidecarPhotodiode> RunSidecar::*,
                 std::optional<std::vector<RunSidecarEvent>> RunSidecar::*>;

struct RunField {
    std::string_view Name; // in the sidecar's JSON text
    RunFieldMember Member;
    RunFieldKind Kind;
    // The first format version every sidecar of which holds the field. A field
    // added without a new version is missing from that version's older
    // sidecars, which read it as unknown: it is required only from the next.
    int Since = 1;
};

// Every field of a run's description, in the order the sidecar holds them.
// Those marked 2 came after version 1's first writer.
inline constexpr std::array RunFields = {
    RunField{"program_version", &RunSidecar::ProgramVersion, RunFieldKind::Text},
    RunField{"started", &RunSidecar::Started, RunFieldKind::Text},
    RunField{"participant", &RunSidecar::Participant, RunFieldKind::Text},
    RunField{"session", &RunSidecar::Session, RunFieldKind::Text},
    RunField{"run", &RunSidecar::Run, RunFieldKind::Count},
    RunField{"condition", &RunSidecar::Condition, RunFieldKind::Text, 2},
    RunField{"practice", &RunSidecar::Practice, RunFieldKind::Flag, 2},
    RunField{"frame_rate", &RunSidecar::FrameRate, RunFieldKind::FrameRate},
    RunField{"run_length", &RunSidecar::RunLength, RunFieldKind::Count},
    RunField{"samples", &RunSidecar::Samples, RunFieldKind::Count},
    RunField{"stopped_early", &RunSidecar::StoppedEarly, RunFieldKind::Flag},
    RunField{"recovered", &RunSidecar::Recovered, RunFieldKind::Flag, 2},
    RunField{"run_id", &RunSidecar::RunId, RunFieldKind::Text, 2},
    RunField{"missing_samples", &RunSidecar::MissingSamples, RunFieldKind::Indices, 2},
    RunField{"control_x", &RunSidecar::ControlX, RunFieldKind::Flag},
    RunField{"control_y", &RunSidecar::ControlY, RunFieldKind::Flag},
    RunField{"disturb_x", &RunSidecar::DisturbX, RunFieldKind::Flag},
    RunField{"disturb_y", &RunSidecar::DisturbY, RunFieldKind::Flag},
    RunField{"set_x", &RunSidecar::SetX, RunFieldKind::Number},
    RunField{"set_y", &RunSidecar::SetY, RunFieldKind::Number},
    RunField{"slowing", &RunSidecar::Slowing, RunFieldKind::Number},
    RunField{"disturbance_clock", &RunSidecar::DisturbanceClock, RunFieldKind::Text, 2},
    RunField{"client_width", &RunSidecar::ClientWidth, RunFieldKind::Count},
    RunField{"client_height", &RunSidecar::ClientHeight, RunFieldKind::Count},
    RunField{"outer_width", &RunSidecar::OuterWidth, RunFieldKind::Count},
    RunField{"refresh_rate", &RunSidecar::RefreshRate, RunFieldKind::Number},
    RunField{"refreshes_per_frame", &RunSidecar::RefreshesPerFrame, RunFieldKind::Number, 2},
    RunField{"even_rate", &RunSidecar::EvenRate, RunFieldKind::Flag, 2},
    RunField{"pacing", &RunSidecar::Pacing, RunFieldKind::Text},
    RunField{"missed_refreshes", &RunSidecar::MissedRefreshes, RunFieldKind::Count, 2},
    RunField{"missed_refreshes_source", &RunSidecar::MissedRefreshesSource, RunFieldKind::Text, 2},
    RunField{"shown_method", &RunSidecar::ShownMethod, RunFieldKind::Text, 2},
    RunField{"photodiode", &RunSidecar::Photodiode, RunFieldKind::Photodiode, 2},
    RunField{"screen_name", &RunSidecar::ScreenName, RunFieldKind::Text, 2},
    RunField{"screen_width_px", &RunSidecar::ScreenWidthPx, RunFieldKind::Count, 2},
    RunField{"screen_height_px", &RunSidecar::ScreenHeightPx, RunFieldKind::Count, 2},
    RunField{"screen_width_mm", &RunSidecar::ScreenWidthMm, RunFieldKind::Number, 2},
    RunField{"screen_height_mm", &RunSidecar::ScreenHeightMm, RunFieldKind::Number, 2},
    RunField{"screen_width_cm", &RunSidecar::ScreenWidthCm, RunFieldKind::Number, 2},
    RunField{"viewing_distance_cm", &RunSidecar::ViewingDistanceCm, RunFieldKind::Number, 2},
    RunField{"cube_side_px", &RunSidecar::CubeSidePx, RunFieldKind::Number, 2},
    RunField{"cube_size_deg", &RunSidecar::CubeSizeDeg, RunFieldKind::Number, 2},
    RunField{"pixels_per_degree", &RunSidecar::PixelsPerDegree, RunFieldKind::Number, 2},
    RunField{"antialias", &RunSidecar::Antialias, RunFieldKind::Flag, 2},
    RunField{"seed", &RunSidecar::Seed, RunFieldKind::Word, 2},
    RunField{"generator", &RunSidecar::Generator, RunFieldKind::Generator},
    RunField{"protocol", &RunSidecar::Protocol, RunFieldKind::Protocol, 2},
    RunField{"instructions", &RunSidecar::Instructions, RunFieldKind::Prose, 2},
    RunField{"responses", &RunSidecar::Responses, RunFieldKind::Text, 2},
    RunField{"rerun_of", &RunSidecar::RerunOf, RunFieldKind::Count, 2},
    RunField{"rating_question", &RunSidecar::RatingQuestion, RunFieldKind::Prose, 2},
    RunField{"rating_scale", &RunSidecar::RatingScale, RunFieldKind::Text, 2},
    RunField{"rating", &RunSidecar::Rating, RunFieldKind::Count, 2},
    RunField{"rating_time_s", &RunSidecar::RatingTimeS, RunFieldKind::Number, 2},
    RunField{"timing", &RunSidecar::Timing, RunFieldKind::Timing},
    RunField{"frame_times_s", &RunSidecar::FrameTimesS, RunFieldKind::FrameTimes},
    RunField{"swap_times_s", &RunSidecar::SwapTimesS, RunFieldKind::LeadingFrameTimes, 2},
    RunField{"swap_refreshes", &RunSidecar::SwapRefreshes, RunFieldKind::Indices, 2},
    RunField{"shown_s", &RunSidecar::ShownS, RunFieldKind::ShownTimes, 2},
    RunField{"events", &RunSidecar::Events, RunFieldKind::Events, 2},
};

// The member type each kind is kept in.
consteval bool KindFitsMember(const RunField& field)
{
    const RunFieldMember& m = field.Member;
    switch (field.Kind) {
    case RunFieldKind::Text:
    case RunFieldKind::Prose:
        return std::holds_alternative<std::optional<std::string> RunSidecar::*>(m);
    case RunFieldKind::Flag:
        return std::holds_alternative<std::optional<bool> RunSidecar::*>(m);
    case RunFieldKind::Count:
        return std::holds_alternative<std::optional<int32_t> RunSidecar::*>(m)
            || std::holds_alternative<int32_t RunSidecar::*>(m);
    case RunFieldKind::Word:
        return std::holds_alternative<std::optional<uint32_t> RunSidecar::*>(m);
    case RunFieldKind::Number:
    case RunFieldKind::FrameRate:
        return std::holds_alternative<std::optional<double> RunSidecar::*>(m);
    case RunFieldKind::Generator:
        return std::holds_alternative<std::optional<RunSidecarGenerator> RunSidecar::*>(m);
    case RunFieldKind::Protocol:
        return std::holds_alternative<std::optional<RunSidecarProtocol> RunSidecar::*>(m);
    case RunFieldKind::Timing:
        return std::holds_alternative<std::optional<RunSidecarTiming> RunSidecar::*>(m);
    case RunFieldKind::FrameTimes:
    case RunFieldKind::LeadingFrameTimes:
    case RunFieldKind::ShownTimes:
        return std::holds_alternative<std::optional<std::vector<double>> RunSidecar::*>(m);
    case RunFieldKind::Indices:
        return std::holds_alternative<std::optional<std::vector<int32_t>> RunSidecar::*>(m);
    case RunFieldKind::Photodiode:
        return std::holds_alternative<std::optional<RunSidecarPhotodiode> RunSidecar::*>(m);
    case RunFieldKind::Events:
        return std::holds_alternative<std::optional<std::vector<RunSidecarEvent>> RunSidecar::*>(m);
    }
    return false;
}

consteval bool EveryKindFitsItsMember()
{
    for (const RunField& field : RunFields) {
        if (!KindFitsMember(field) || field.Since < 1)
            return false;
    }
    return true;
}
static_assert(EveryKindFitsItsMember(), "a run field's kind does not fit the member it is kept in");

// The field of that name; a name that is none does not compile.
consteval const RunField& RunFieldNamed(std::string_view name)
{
    for (const RunField& field : RunFields) {
        if (field.Name == name)
            return field;
    }
    throw std::invalid_argument("no run field has that name");
}

// A field's value where it is a single one (every kind but the objects and
// the frame times), or nothing when the sidecar does not know it.
using RunFieldScalar = std::variant<std::string, bool, int64_t, double>;

// Throws std::logic_error for a field that is not a single value.
std::optional<RunFieldScalar> ScalarOf(const RunSidecar& sidecar, const RunField& field);
