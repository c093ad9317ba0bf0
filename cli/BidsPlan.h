#pragma once

#include "cli/BidsNames.h"
#include "data/Recording.h"
#include "data/RunSidecar.h"
#include "data/SampleLines.h"

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Which run goes where in a BIDS dataset. Every file is read once: its place
// is settled as it is read, and the run is handed on to be written while
// every file so far has had a place.

// A run that has its place in the dataset.
struct PlannedRun {
    std::string File;
    BidsRunName Name;
    // The sidecar without its frame times: the plan of a whole study is held
    // at once, and the frame times are read again with the samples.
    RunSidecar Description;
};

// The recording at `file` with its sidecar, as an export needs it: the
// samples and a sidecar that describes them.
// Throws DataFileError saying why the file cannot be exported: it cannot be
// read as the window reads it, it has no sidecar, its sidecar cannot be used
// or counts other samples than the file holds.
// With `lines`, the text of the data file's lines is kept there.
Recording ReadExportedRun(const std::string& file, SampleLines* lines = nullptr);

// Where the sidecar files the run: its participant, session and run.
// Throws DataFileError when it names no participant, or a participant or
// session that is not a BIDS label.
BidsRunName RunNameOf(const RunSidecar& sidecar);

// What is made of a run's recording for the dataset (its table), on any of
// the workers that read the files.
using RunPreparer = std::function<std::string(const Recording&, const SampleLines&)>;

// Called, in the order of the files, with each run and what was prepared of
// it as soon as it is placed, as long as every file before it was placed too:
// once one is refused, the export is lost and nothing more is handed on.
// Whatever it throws ends the planning.
using PlacedRunHandler = std::function<void(const PlannedRun&, std::string&& prepared)>;

// Every file's place, ordered by participant, session and run (a run without
// a number first), or nothing after one message per file that cannot be
// placed on `err`: one that ReadExportedRun or RunNameOf refuses, and each of
// two or more files that would get the same name. The files are read and
// prepared by up to `workers` threads, with the messages of one.
std::optional<std::vector<PlannedRun>> PlanBidsExport(const std::vector<std::string>& files,
                                                      std::string_view task, std::ostream& err,
                                                      unsigned workers, const RunPreparer& prepare,
                                                      const PlacedRunHandler& onPlaced);
