/*
 * Formats table cells for CSV or for people, choosing between the two by the format alone, and
 * gathers a file's rows. CollectRows either moves a file's rows into the shared list or reports
 * why the file has none.
 */
#include "cli/FileTable.h"

#include "cli/CsvText.h"
#include "cli/ExitCode.h"
#include "cli/Messages.h"
#include "cli/ShortestDecimal.h"
#include "data/MessageText.h"

std::string TableNumber(double value, TableFormat format)
{
    return format == TableFormat::Csv ? ShortestDecimal(value) : RoundedDecimal(value);
}

std::string TableNumber(const std::optional<double>& value, TableFormat format)
{
    if (value)
        return TableNumber(*value, format);
    // Undefined and unknown differ only for people: CSV leaves both empty, as UnknownCell does.
    return format == TableFormat::Csv ? std::string() : std::string(NotAvailable);
}

std::string_view UnknownCell(TableFormat format)
{
    return format == TableFormat::Csv ? "" : "-";
}

std::string TableFlag(bool value, TableFormat format)
{
    if (format == TableFormat::Csv)
        return value ? "TRUE" : "FALSE";
    return YesNo(value);
}

std::string TableText(const std::string& text, TableFormat format)
{
    return format == TableFormat::Csv ? CsvTextField(text) : EscapedForMessage(text);
}

std::string YesNo(bool value)
{
    return value ? "yes" : "no";
}

int CollectRows(const std::string& file, FileRows&& made, std::vector<FileRow>& rows, std::ostream& err)
{
    // A problem wins: the file adds no rows even if some were made, and its exit code is
    // ExitDataProblem.
    if (made.Problem) {
        Complain(err, file, *made.Problem);
        return ExitDataProblem;
    }
    for (FileRow& row : made.Rows)
        rows.push_back(std::move(row));
    return ExitSuccess;
}
