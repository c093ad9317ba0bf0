#pragma once

#include "cli/BidsPlan.h"

#include <string>
#include <string_view>

// The dataset's README: what the task is, what each table holds and in which
// units, how the frames were timed and how the runs were recorded, for a
// reader who has never seen the program; how many runs there are, at which
// frame rates, how long they were to last and under which conditions, as
// the runs of `plan` say.
std::string BidsReadme(std::string_view name, std::string_view task, const std::vector<PlannedRun>& plan);
