#pragma once

#include "data/RunSidecar.h"

#include <string>
#include <string_view>
#include <vector>

// The JSON files of a BIDS dataset, each indented by two and ended by a
// newline. Texts that are not UTF-8 are written with replacement characters.

// The BIDS version the dataset follows.
inline constexpr std::string_view BidsVersion = "1.10.0";

// dataset_description.json: Name, BIDSVersion, DatasetType "raw", Authors in
// the order given, and GeneratedBy this tool at `toolVersion`.
std::string DatasetDescriptionJson(std::string_view name, const std::vector<std::string>& authors,
                                   std::string_view toolVersion);

// participants.json: what participant_id holds.
std::string ParticipantsJson();

// The description beside every scans table: each of its columns.
std::string ScansJson();

// The description beside a run's beh table: TaskName and TaskDescription,
// the LongName, Description and Units of every column, and what the sidecar
// knows of the run (protocol condition and practice, frame rate, run length,
// stopped early, recovered, conditions, fixed angles, screen, pacing, timing,
// random generator and seed, protocol file and row, start, program version,
// the instructions shown before a protocol's run).
// What the sidecar does not know is left out.
std::string BehJson(std::string_view task, const RunSidecar& description);

// The description of a run's events table (EventsTsv): each column, with the
// keys that counted in the run as the levels of trial_type.
std::string EventsJson(const RunSidecar& description);
