#pragma once

#include "cli/Command.h"

// `import IN.csv OUT.nck`: makes a data file from a CSV file. OUT is given the
// ".nck" extension as the window's save dialog does.
const Command& ImportCommand();
