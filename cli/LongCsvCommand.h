#pragma once

#include "cli/Command.h"
#include "cli/OutputTarget.h"

#include <optional>
#include <string>
#include <vector>

// `csv --long FILE... [-o OUT]`: all files as one long table (see LongTable.h)
// to `target`, written file by file as it is made. A bad file is reported and
// left out.
int LongCsvCommand(const std::vector<std::string>& files, const OutputTarget& target,
                   std::optional<double> fps, const CommandContext& context);
