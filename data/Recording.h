#pragma once

#include "core/Sample.h"
#include "data/RunSidecar.h"

#include <optional>
#include <string>
#include <vector>

class FileSystem;
class SampleLines;

// A ".nck" file with the run sidecar that describes it, as the window views it
// and the tool works on it.
struct Recording {
    std::string File;
    std::vector<TSample> Samples;
    std::optional<RunSidecar> Sidecar; // only one that describes these samples
    // Why a sidecar beside the file is not used: it cannot be read, is not a
    // run sidecar, or counts other samples than the file holds.
    std::optional<std::string> SidecarProblem;
};

// Reads the data file and its sidecar, each once. Throws DataFileError when the
// data file cannot be read or is not a valid one. A sidecar that cannot be
// used is no reason to refuse the samples, which were read whole: it is left
// out, and SidecarProblem says why.
Recording ReadRecording(const std::string& file);
// The same, both files opened through `fileSystem`; with `lines`, the text of
// the data file's lines is kept there (see ParseDataFile).
Recording ReadRecording(const std::string& file, FileSystem& fileSystem, SampleLines* lines = nullptr);

// The frame rate for the recording's time axis and model: `fps` when given
// (the user's word wins), else the sidecar's.
std::optional<double> FrameRate(const Recording& recording, std::optional<double> fps);

// The time of each sample in seconds from the first: the sidecar's measured
// frame times when it has them, else sample / FrameRate; nothing when neither
// is known.
std::optional<std::vector<double>> SampleTimes(const Recording& recording,
                                               std::optional<double> fps);

// Where the samples from `seconds` on begin: the first sample whose time (as
// SampleTimes gives it) is at or after `seconds`, or the count of samples when
// none is that late. 0 for 0 seconds, known without any time; nothing for
// later ones when the times are not known.
std::optional<std::size_t> FirstSampleAt(const Recording& recording, std::optional<double> fps,
                                         double seconds);

// How long the run took in seconds: the sidecar's measured duration, else
// samples / its frame rate; nothing without a sidecar that says either.
std::optional<double> RunDuration(const Recording& recording);

// Whether the run recorded all it was to record: from the sidecar's
// stopped_early, else from its run_length; nothing when unknown.
std::optional<bool> RunComplete(const Recording& recording);
