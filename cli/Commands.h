#pragma once

#include "cli/PlotRequest.h"

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

struct PlotGeometry;

// The work of each necker-data command once its command line has been checked.
// Each returns the exit code; data go to `out`, messages to `err` as
// "necker-data: FILE: MESSAGE". Each file's sidecar is read once with it; one
// that cannot be used is reported and the file is used without it.
// `fps`, where taken, is the frame rate given on the command line: it wins over
// a sidecar's frame rate.
//
// An output file is never one the command reads (a recording or its sidecar,
// by identity, whatever name leads to it), and an existing regular file is
// replaced only with `force`; a refused output is reported on `err` and
// gives exit code 1. An output "-" is standard output.

// Checks every file and summarises it: its description when it has a sidecar,
// and its series. All files are looked at even when one is bad.
int InfoCommand(const std::vector<std::string>& files, std::ostream& out, std::ostream& err);

// The file as CSV, to `out` or to the file `output`.
int CsvCommand(const std::string& file, const std::optional<std::string>& output, bool force,
               std::optional<double> fps, std::ostream& out, std::ostream& err);

// The name a file's CSV gets in an output folder: its base name with the
// extension replaced by ".csv" ("data/p01.nck" gives "p01.csv").
std::string CsvFileName(const std::string& file);

// Each file as CSV into the existing folder `folder`, named by CsvFileName and
// written as CsvCommand writes to a file. A bad file, a refused output or a
// failed write is reported and the other files are still converted.
int CsvToFolderCommand(const std::vector<std::string>& files, const std::string& folder,
                       bool force, std::optional<double> fps, std::ostream& err);

// All files as one long table (see LongTable.h), to `out` or to the file
// `output`, written as it is made. A bad file is reported and left out.
int LongCsvCommand(const std::vector<std::string>& files, const std::optional<std::string>& output,
                   bool force, std::optional<double> fps, std::ostream& out, std::ostream& err);

// Makes the data file `output` from the CSV file `input`. `output` is given the
// ".nck" extension as the window's save dialog does.
int ImportCommand(const std::string& input, const std::string& output, bool force,
                  std::ostream& err);

// The tracking measures per file and axis, as a table or as CSV.
int StatsCommand(const std::vector<std::string>& files, bool csv, std::ostream& out,
                 std::ostream& err);

// The bytes of a PNG image of the laid-out plot. Throws std::exception on failure.
using PngRenderer = std::function<std::string(const PlotGeometry&)>;

// Lays the file's plot out as the window does for request.Series on a client
// area of request.Width x request.Height, with the fitted models over the
// mouse bands when asked, renders it and saves the image, or writes it to
// `out` when request.Output is "-".
int PlotCommand(const PlotRequest& request, const PngRenderer& render, std::ostream& out,
                std::ostream& err);
