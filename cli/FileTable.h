#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A table of measures with a row per file and axis, as `stats` and `fit` print
// it: CSV for programs, or aligned columns for people.
enum class TableFormat { Csv, Text };

// A measure that is undefined for the data.
inline constexpr std::string_view NotAvailable = "n/a";

// A number as the format writes it: the shortest decimal that reads back to
// the same double in CSV, 6 significant digits for people.
std::string TableNumber(double value, TableFormat format);

// The same, or "n/a" when the measure is undefined.
std::string TableNumber(const std::optional<double>& value, TableFormat format);

// What a cell holds when the file does not tell: empty in CSV, "-" for people
// so that the columns still split on blanks.
std::string_view UnknownCell(TableFormat format);

// "yes" or "no".
std::string YesNo(bool value);

struct FileRow {
    std::string File;
    std::vector<std::string> Cells; // after the file's
};

// The header `columns` (the first being the file's) and the rows. In CSV the
// file is a text field and the header is written even without rows; for
// people the file is escaped as messages escape it, the first `textColumns`
// columns are left-aligned, and no rows give no text at all.
std::string FileTable(const std::vector<std::string>& columns, const std::vector<FileRow>& rows,
                      TableFormat format, std::size_t textColumns);
