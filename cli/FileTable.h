#pragma once

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A table of measures with a row per file and axis, as `stats` and `fit` print
// it: CSV for programs, or aligned columns for people.
enum class TableFormat { Csv, Text };

// What a table for people shows for a measure that is undefined for the data.
inline constexpr std::string_view NotAvailable = "n/a";

// A number as the format writes it: the shortest decimal that reads back to
// the same double in CSV, 6 significant digits for people.
std::string TableNumber(double value, TableFormat format);

// The same, or an undefined measure: empty in CSV, "n/a" for people.
std::string TableNumber(const std::optional<double>& value, TableFormat format);

// What a cell holds when the file does not tell: empty in CSV, "-" for people
// so that the columns still split on blanks.
std::string_view UnknownCell(TableFormat format);

// "TRUE" or "FALSE" in CSV: base R's read.csv takes only these (not "true")
// for logical, and pandas reads them as booleans too; "yes" or "no" for people.
std::string TableFlag(bool value, TableFormat format);

// A label from outside (a participant, a session) as a cell: a CSV text
// field, or escaped as messages escape file names for people.
std::string TableText(const std::string& text, TableFormat format);

// "yes" or "no".
std::string YesNo(bool value);

struct FileRow {
    std::string File;
    std::vector<std::string> Cells; // after the file's
};

// What a command makes of one file, worked out from the file alone: its rows,
// or why it has none.
struct FileRows {
    std::vector<FileRow> Rows;
    std::optional<std::string> Problem;
};

// Adds the file's rows to `rows`, or reports its problem on `err` as
// "necker-data: FILE: PROBLEM". Returns the file's exit code.
int CollectRows(const std::string& file, FileRows&& made, std::vector<FileRow>& rows, std::ostream& err);
