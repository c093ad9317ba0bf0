#pragma once

#include "cli/BidsPlan.h"
#include "core/Sample.h"
#include "data/SampleLines.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The tab-separated tables of a BIDS dataset. A cell that is not known holds
// "n/a"; numbers are the shortest decimals that read back to the same
// doubles, as the csv command writes them; flags are "true" or "false".

// The beh table's header: sample, time_s and the six series in TSample order.
std::string BehTsvHeader();

// The rows of a run's beh table, appended to `text`: the sample's number from
// 0, its time (or "n/a" without `times`, one per sample) and its six values.
// The samples' values are copied from `lines`, the file's text, where it
// holds them in the form they are written in already.
void AppendBehTsvRows(std::string& text, std::span<const TSample> samples, const SampleLines& lines,
                      std::optional<std::span<const double>> times);

// The scans table of the runs of one participant and session: a row per run
// with its file from the table's folder ("beh/<stem>.tsv"), its start
// (AcquisitionTime), its conditions, frame rate and whether it was stopped
// early; then its protocol condition, practice, planned duration, whether it
// was recovered, its seed and its protocol file, hash, row, position, rows
// and order ("n/a" for a run set up without a protocol).
std::string ScansTsv(const std::vector<const PlannedRun*>& runs, std::string_view task);

// The run's key events as BIDS events: "onset", "duration", "trial_type",
// "sample", a row per press in time order: its time from the run's first
// sample, how long until the key's next release, to the microsecond ("n/a" when it was not
// released during the run), the key, and the sample on the screen.
// Releases of a key held down since before the run have no row.
std::string EventsTsv(const std::vector<RunSidecarEvent>& events);

// "participant_id" and a row per participant: "sub-<label>", in the order given.
std::string ParticipantsTsv(const std::vector<std::string>& participants);
