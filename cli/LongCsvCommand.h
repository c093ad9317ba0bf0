#pragma once

#include "cli/Command.h"
#include "cli/OutputTarget.h"

#include <optional>
#include <string>
#include <vector>

// `csv --long FILE... [-o OUT] [--skip S]`: all files as one long table (see
// LongTable.h) to `target`, written file by file as it is made, each from
// `skipS` seconds on. A bad file, or one that cannot be skipped, is reported
// and left out.
int LongCsvCommand(const std::vector<std::string>& files, const OutputTarget& target,
                   std::optional<double> fps, double skipS, const CommandContext& context);
