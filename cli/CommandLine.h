#pragma once

#include "cli/PlotRequest.h"

#include <functional>
#include <iosfwd>
#include <span>
#include <string>

// How `plot` is carried out once its command line has been checked: in the
// process, or by the program that holds the image code. Returns the exit code.
using PlotAction = std::function<int(const PlotRequest&)>;

// necker-data with the arguments after the program name. Help and data go to
// `out`, messages to `err`. Returns the exit code: 0 success, 1 a data
// problem, 2 bad usage.
int RunNeckerData(std::span<const std::string> args, std::ostream& out, std::ostream& err,
                  const PlotAction& plot);
