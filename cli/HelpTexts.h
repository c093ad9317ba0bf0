#pragma once

#include <string_view>

// What `necker-data --help` and `necker-data COMMAND --help` print: the
// program's and each command's usage, options and exit status.
extern const std::string_view MainHelp;
extern const std::string_view InfoHelp;
extern const std::string_view CsvHelp;
extern const std::string_view ImportHelp;
extern const std::string_view PlotHelp;
extern const std::string_view StatsHelp;
extern const std::string_view FitHelp;
extern const std::string_view BidsHelp;
extern const std::string_view EventsHelp;
extern const std::string_view ReportHelp;
