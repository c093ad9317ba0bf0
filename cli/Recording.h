#pragma once

#include "data/RunSidecar.h"
#include "core/Sample.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

// A ".nck" file as the commands see it: its samples and, when it has a usable
// one, its sidecar.
struct Recording {
    std::string File;
    std::vector<TSample> Samples;
    std::optional<RunSidecar> Sidecar; // only one that describes these samples
};

// Reads the data file and its sidecar, each once. A bad data file is reported on
// `err` as "necker-data: FILE: MESSAGE" and gives nothing. A sidecar that
// cannot be used (unreadable, invalid, or counting other samples than the file
// holds) is reported the same way and left out: the samples still serve.
std::optional<Recording> LoadRecording(const std::string& file, std::ostream& err);

// The frame rate for the recording's time axis and model: `fps` from the
// command line when given, else the sidecar's.
std::optional<double> FrameRate(const Recording& recording, std::optional<double> fps);

// The time of each sample in seconds from the first: the sidecar's measured
// frame times when it has them, else sample / FrameRate; nothing when neither
// is known.
std::optional<std::vector<double>> SampleTimes(const Recording& recording,
                                               std::optional<double> fps);

// How long the run took in seconds: the sidecar's measured duration, else
// samples / its frame rate; nothing without a sidecar that says either.
std::optional<double> RunDuration(const Recording& recording);

// Whether the run recorded all it was to record: from the sidecar's
// stopped_early, else from its run_length; nothing when unknown.
std::optional<bool> RunComplete(const Recording& recording);
