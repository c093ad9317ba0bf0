#pragma once

#include "cli/Command.h"

#include <string>

// `csv FILE [-o OUT]`, `csv FILE... -d DIR` and, through LongCsvCommand,
// `csv --long FILE... [-o OUT]`: recordings as CSV.
const Command& CsvCommand();

// The name a file's CSV gets in an output folder: its base name with the
// extension replaced by ".csv" ("data/p01.nck" gives "p01.csv").
std::string CsvFileName(const std::string& file);
