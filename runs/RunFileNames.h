#pragma once

#include "core/SessionLabel.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How a session names the file of each run: "[sub-<participant>_][ses-<session>_]run-<NN>.nck",
// e.g. "sub-P07_ses-2_run-03.nck", so that a folder of a study sorts by
// participant, session and run, as the analysis tools researchers use expect.

// "sub-<participant>_ses-<session>_", either part left out when not given.
std::string RunFilePrefix(const std::optional<std::string>& participant,
                          const std::optional<std::string>& session);

// One more than the highest run number among `names` (the entries of the
// data folder) that carry exactly `prefix`: "<prefix>run-<digits>.nck" or its
// ".json", or the pending name of either. 1 when there is none. Numbering
// therefore continues across program starts, and never reuses the number of
// a file that is there. Numbers of a million and more are strays, not runs:
// they are passed over, and never keep a session from saving.
int NextRunNumber(const std::vector<std::string>& names, std::string_view prefix);

// "<prefix>run-<NN>.nck", the number with at least two digits.
std::string RunFileName(std::string_view prefix, int run);
