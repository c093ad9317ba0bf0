#pragma once

#include "cli/Command.h"

// `stats FILE... [--csv]`: the tracking measures per file and axis, as a table
// or as CSV.
const Command& StatsCommand();
