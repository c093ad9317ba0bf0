#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a run file says nothing about, kept beside it as "<name>.json": who ran,
// when, at what frame rate, under which conditions, and how well the frames
// kept time.
//
// Every field is always written, as null where unknown. A sidecar may come from
// another program (a converter of old recordings, a hand-made one), which knows
// less than the window does, so the reader takes null in every field but
// `samples`: that one ties the sidecar to its ".nck" file and must be known.
// Hence every other field is optional here.

// The highest frame rate a recording can state, in a sidecar or on the
// tool's command line: far above any screen's, so a frame rate beyond it is a
// mistake, and would make the times and delays worked out from it meaningless.
inline constexpr double MaxFrameRate = 1000.0;

// The disturbances' random source just before the run's first frame step:
// enough to replay the run's disturbances exactly.
struct RunSidecarGenerator {
    uint32_t Seed = 0;
    std::array<double, 3> DistX{}; // the three stages of each axis
    std::array<double, 3> DistY{};

    friend bool operator==(const RunSidecarGenerator&, const RunSidecarGenerator&) = default;
};

// The figures of the "Last run" line.
struct RunSidecarTiming {
    int32_t Frames = 0;
    double DurationS = 0.0;
    double Fps = 0.0;
    double LongestFrameMs = 0.0;
    int32_t LateFrames = 0;
    // From each frame's start to its `shown_s`, in milliseconds: the median,
    // the 99th percentile and the longest. Nothing where no frame's showing
    // was timed, and in sidecars written before these were added.
    std::optional<double> ShownLatencyMedianMs{};
    std::optional<double> ShownLatencyP99Ms{};
    std::optional<double> ShownLatencyMaxMs{};

    friend bool operator==(const RunSidecarTiming&, const RunSidecarTiming&) = default;
};

// Where a run stands in the protocol file that set it up.
struct RunSidecarProtocol {
    std::string File;   // the protocol file's base name
    std::string Sha256; // of the file's bytes, 64 lowercase hexadecimal digits
    int32_t Row = 0;      // the row's place among the file's rows, from 1
    int32_t Position = 0; // its place in the session's order, from 1
    int32_t Rows = 0;     // rows in the file
    std::string Order;    // "listed" or "shuffled"

    friend bool operator==(const RunSidecarProtocol&, const RunSidecarProtocol&) = default;
};

// The photodiode's square in a corner of the stage, and how it changed.
struct RunSidecarPhotodiode {
    std::string Corner; // "top-left", "top-right", "bottom-left" or "bottom-right"
    int32_t Size = 0;   // pixels
    std::string Rule;   // when it is white and when black, in words

    friend bool operator==(const RunSidecarPhotodiode&, const RunSidecarPhotodiode&) = default;
};

// A key of the run's `responses` pressed or released while the run went on.
struct RunSidecarEvent {
    std::string Key;    // as ResponseKeys names it: "left", "a", "7", "space"
    bool Press = true;  // "press" or "release"
    double TimeS = 0.0; // on the frame times' clock: seconds from the run's first frame
    int32_t Sample = 0; // the sample whose frame was on the screen then

    friend bool operator==(const RunSidecarEvent&, const RunSidecarEvent&) = default;
};

struct RunSidecar {
    std::optional<std::string> ProgramVersion;
    std::optional<std::string> Started; // ISO 8601 with offset, local time of the first frame
    std::optional<std::string> Participant;
    std::optional<std::string> Session;
    std::optional<int32_t> Run;
    std::optional<std::string> Condition; // the protocol row's label
    std::optional<bool> Practice;
    std::optional<double> FrameRate; // frames per second, e.g. 45.0
    std::optional<int32_t> RunLength; // samples the run was to record
    int32_t Samples = 0;              // samples in the ".nck" file
    std::optional<bool> StoppedEarly;
    // True for a run rebuilt from its journal after the program ended before
    // saving it. Sidecars written before the field was added lack it.
    std::optional<bool> Recovered;
    // Names the run from its first frame: its journal carries the same, so
    // that a journal whose run was published after all is never made a
    // second run. Sidecars written before the field was added lack it.
    std::optional<std::string> RunId;
    // A run recovered from a damaged journal: the indices (from 0, ascending)
    // of the samples it lost between those it kept. Null for every other run.
    std::optional<std::vector<int32_t>> MissingSamples;
    std::optional<bool> ControlX;
    std::optional<bool> ControlY;
    std::optional<bool> DisturbX;
    std::optional<bool> DisturbY;
    std::optional<double> SetX;
    std::optional<double> SetY;
    std::optional<double> Slowing;
    // "frame" or "time": what the disturbance's smoothing counts in, which
    // with `slowing` and the frame rate gives each frame's steps. Sidecars
    // written before it was added lack it; theirs counted frames.
    std::optional<std::string> DisturbanceClock;
    std::optional<int32_t> ClientWidth;
    std::optional<int32_t> ClientHeight;
    std::optional<int32_t> OuterWidth; // the mouse angle's scale is pi / OuterWidth per pixel
    std::optional<double> RefreshRate; // Hz, as the window system reports it
    // refresh rate / frame rate, and whether that is a whole number of
    // refreshes (within 0.1 %), so that every frame could be shown for as
    // long as every other. Sidecars written before these were added lack them.
    std::optional<double> RefreshesPerFrame;
    std::optional<bool> EvenRate;
    std::optional<std::string> Pacing; // the frame wait in use
    // Where the display paced the frames: refreshes missed between the run's
    // frames (a frame up for more refreshes than its rate gives it).
    std::optional<int32_t> MissedRefreshes;
    // What counted them: "refresh-counter" (the driver's, GLX's MSC, placed
    // every swap) or "swap-times" (the swaps' times, rounded to the refresh).
    std::optional<std::string> MissedRefreshesSource;
    // How `shown_s` was timed: "x11-round-trip" (the X server answered a
    // request sent after the picture) or "flush-returned" (the window
    // system's flush of the picture returned, where there is no server to
    // ask); nothing when it was not.
    std::optional<std::string> ShownMethod;
    // Nothing without a patch, and in sidecars written before it was added.
    std::optional<RunSidecarPhotodiode> Photodiode;
    // The screen the stage was on, as the window system reports it (its name,
    // size in pixels and, where it says, millimetres), the width and viewing
    // distance the experimenter gave (cm), and the cube: its side in pixels,
    // the degrees of visual angle it was set to, pixels per degree at the
    // screen's centre, and whether its lines were antialiased.
    std::optional<std::string> ScreenName;
    std::optional<int32_t> ScreenWidthPx;
    std::optional<int32_t> ScreenHeightPx;
    std::optional<double> ScreenWidthMm;
    std::optional<double> ScreenHeightMm;
    std::optional<double> ScreenWidthCm;
    std::optional<double> ViewingDistanceCm;
    std::optional<double> CubeSidePx;
    std::optional<double> CubeSizeDeg;
    std::optional<double> PixelsPerDegree;
    std::optional<bool> Antialias;
    // The word the protocol row set the generator to before the first frame;
    // nothing when the generator ran on.
    std::optional<uint32_t> Seed;
    std::optional<RunSidecarGenerator> Generator;
    std::optional<RunSidecarProtocol> Protocol;
    // What the participant read before a protocol's run; it may run over
    // several lines.
    std::optional<std::string> Instructions;
    // The keys that counted during the run, as "left|right"; nothing when
    // none did, and in sidecars written before it was added.
    std::optional<std::string> Responses;
    // The number of the earlier run, stopped early, that this one runs again.
    std::optional<int32_t> RerunOf;
    // The question a protocol row asked after the run, its scale ("1-7"),
    // the point the participant chose and how long, in seconds, from the
    // question going up; the answer is null until given.
    std::optional<std::string> RatingQuestion;
    std::optional<std::string> RatingScale;
    std::optional<int32_t> Rating;
    std::optional<double> RatingTimeS;
    std::optional<RunSidecarTiming> Timing;
    // One per sample: the start of the frame that recorded it, in seconds from
    // the run's first frame.
    std::optional<std::vector<double>> FrameTimesS;
    // Where the display paced the frames: when the buffer swap that first
    // showed each sample's frame completed, in seconds from the run's first
    // frame start; one per sample as far as their swaps completed before the
    // run ended (a run ended at once may lack its last).
    std::optional<std::vector<double>> SwapTimesS;
    // Beside each of those, where the driver's refresh counter placed the
    // swaps: the refresh it completed on, counted from the first one's.
    std::optional<std::vector<int32_t>> SwapRefreshes;
    // One per sample, on the same clock: when the window system had taken the
    // frame's picture, as `shown_method` says. Never before the frame's start.
    std::optional<std::vector<double>> ShownS;
    // Every press and release of a key of `responses`, in the order they
    // came; nothing when no keys counted.
    std::optional<std::vector<RunSidecarEvent>> Events;

    friend bool operator==(const RunSidecar&, const RunSidecar&) = default;
};

// The JSON text of a sidecar: "format": "necker-run", "format_version": 1,
// then every field of RunFields (RunFields.h) in its order, null where
// unknown; doubles in the shortest form that reads back exactly, frame times
// rounded to the microsecond first. Indented by two, ended by a newline.
std::string RunSidecarText(const RunSidecar& sidecar);

// The sidecar a JSON text describes. Fields this version does not know are
// ignored, so that a newer writer can add some. Fields added after the format
// version's first writer (`condition`, `practice`, `seed`, `protocol`,
// `recovered`, `run_id`, `missing_samples`, `instructions`,
// `refreshes_per_frame`, `even_rate`, `photodiode`, `disturbance_clock`,
// `responses`, `events`, `missed_refreshes`, `missed_refreshes_source`,
// `swap_times_s`, `swap_refreshes`, `shown_method`, `shown_s`; see
// RunFields) may be missing: a sidecar without them is read as
// one with them null. Linear in the text's length whatever it holds (see
// ParseSidecarJson).
// Throws DataFileError saying what is wrong: not JSON, not a "necker-run"
// object, a newer format version, a field missing or of the wrong type (a
// whole number where a count belongs, a frame rate above 0 and at most 1000,
// finite numbers, strings without control characters, a protocol's row and
// position within its rows), frame times that do not number `samples`, swap
// times that number more, shown times that do not number `samples`, do not
// rise or come before their frame's start, or
// events that are not keys pressed and released in time order on samples of
// the run.
RunSidecar ParseRunSidecar(std::string_view text);

// A sidecar's format version this program writes and reads.
inline constexpr int RunSidecarFormatVersion = 1;
