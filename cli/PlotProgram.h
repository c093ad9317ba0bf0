#pragma once

#include <iosfwd>

// Hands the command line over to necker-data-plot, the program that holds the
// image code. necker-data itself stays free of Qt, so it starts in a fraction of
// the time, which matters when scripts run it once per file over thousands of
// files; only `plot` pays for loading Qt.
// Returns only when the program cannot be started, with exit code 1 after
// saying why on `err`.
int RunPlotProgram(char** argv, std::ostream& err);
