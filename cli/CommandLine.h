#pragma once

#include "cli/Command.h"
#include "cli/InInputOrder.h"

#include <iosfwd>
#include <span>
#include <string>

// necker-data with the arguments after the program name. Help and data go to
// `out`, messages to `err`; up to `workers` files are worked on at once, with
// the same output and messages as one at a time. Returns the exit code: 0
// success, 1 a data problem, 2 bad usage.
int RunNeckerData(std::span<const std::string> args, std::ostream& out, std::ostream& err,
                  const PlotAction& plot, unsigned workers = OneWorkerPerCore(),
                  const FigureRenderer* figures = nullptr);
