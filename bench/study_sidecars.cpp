// The run sidecars of bench/make_study's recordings, written by the window's
// own writer: FILES runs of SAMPLES samples at 60 fps in FOLDER, named as
// make_study names them, each with its frame times a little jittered.
// Usage: study_sidecars FOLDER FILES SAMPLES
#include "data/RunSidecar.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace {

std::optional<int> Whole(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0)
        return std::nullopt;
    return value;
}

// The index alone fixes who and which run: participant index / 20, session 1 or 2 flipping every
// ten indices, run index % 10 + 1. Index 37, for example, gives P001, session 2, run 8, so every
// index below any count maps to its own file name.
RunSidecar StudyRun(int index, int samples)
{
    constexpr double FrameRate = 60.0;
    char participant[16];
    std::snprintf(participant, sizeof participant, "P%03d", index / 20);
    RunSidecar s;
    s.ProgramVersion = "bench";
    s.Started = "2026-12-15T10:15:02+01:00";
    s.Participant = participant;
    s.Session = std::to_string(index / 10 % 2 + 1);
    s.Run = index % 10 + 1;
    s.FrameRate = FrameRate;
    s.RunLength = samples;
    s.Samples = samples;
    s.StoppedEarly = false;
    s.ControlX = s.ControlY = s.DisturbX = s.DisturbY = true;
    s.SetX = s.SetY = 0.0;
    s.Slowing = 60.0;
    s.DisturbanceClock = "frame";
    s.ClientWidth = 1920;
    s.ClientHeight = 1017;
    s.OuterWidth = 1920;
    s.RefreshRate = 60.0;
    s.Pacing = "hybrid";
    s.Timing = RunSidecarTiming{samples, samples / FrameRate, FrameRate, 17.1, 0};
    // Seeded from the index, so each file's jitter differs from the others' yet comes out the same
    // every time the tool is run.
    std::mt19937 jitter(static_cast<unsigned>(index) + 1);
    std::uniform_real_distribution<double> offset(-0.0001, 0.0001);
    s.FrameTimesS.emplace();
    // The first frame time is exactly 0; each later one is e / 60 moved by up to 0.1 ms either
    // way, so times stay in order.
    for (int e = 0; e < samples; ++e)
        s.FrameTimesS->push_back(e == 0 ? 0.0 : e / FrameRate + offset(jitter));
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    // Any argument count but three leaves both empty, so a wrong count and a bad number get the
    // same usage message.
    const std::optional<int> files = argc == 4 ? Whole(argv[2]) : std::nullopt;
    const std::optional<int> samples = argc == 4 ? Whole(argv[3]) : std::nullopt;
    if (!files || !samples) {
        std::cerr << "usage: study_sidecars FOLDER FILES SAMPLES\n";
        return 2;
    }
    for (int i = 0; i < *files; ++i) {
        const RunSidecar sidecar = StudyRun(i, *samples);
        char run[8];
        // Run is 1 to 10 here, so two digits always fit the buffer.
        std::snprintf(run, sizeof run, "%02d", *sidecar.Run);
        // The folder must already exist. Index 37 writes FOLDER/sub-P001_ses-2_run-08.json.
        const std::string path = std::string(argv[1]) + "/sub-" + *sidecar.Participant + "_ses-" + *sidecar.Session
            + "_run-" + run + ".json";
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        // A file that cannot be opened or written stops the tool with status 1, leaving the files
        // written before it in place.
        if (!(out << RunSidecarText(sidecar))) {
            std::cerr << "study_sidecars: cannot write " << path << '\n';
            return 1;
        }
    }
    return 0;
}
