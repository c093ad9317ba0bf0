#include "cli/FileTable.h"

#include "cli/CsvText.h"
#include "cli/ExitCode.h"
#include "cli/Messages.h"
#include "cli/ShortestDecimal.h"
#include "cli/TextTable.h"
#include "data/MessageText.h"

namespace {

std::string CsvLine(const std::vector<std::string>& cells)
{
    std::string line;
    for (std::size_t c = 0; c < cells.size(); ++c)
        line += (c ? "," : "") + cells[c];
    return line + '\n';
}

} // namespace

std::string TableNumber(double value, TableFormat format)
{
    return format == TableFormat::Csv ? ShortestDecimal(value) : RoundedDecimal(value);
}

std::string TableNumber(const std::optional<double>& value, TableFormat format)
{
    if (value)
        return TableNumber(*value, format);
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
    if (made.Problem) {
        Complain(err, file, *made.Problem);
        return ExitDataProblem;
    }
    for (FileRow& row : made.Rows)
        rows.push_back(std::move(row));
    return ExitSuccess;
}

std::string FileTable(const std::vector<std::string>& columns, const std::vector<FileRow>& rows,
                      TableFormat format, std::size_t textColumns)
{
    if (format == TableFormat::Csv) {
        std::string text = CsvLine(columns);
        for (const FileRow& row : rows) {
            std::vector<std::string> cells = {CsvTextField(row.File)};
            cells.insert(cells.end(), row.Cells.begin(), row.Cells.end());
            text += CsvLine(cells);
        }
        return text;
    }
    if (rows.empty())
        return {};
    std::vector<std::vector<std::string>> lines;
    for (const FileRow& row : rows) {
        std::vector<std::string> cells = {EscapedForMessage(row.File)};
        cells.insert(cells.end(), row.Cells.begin(), row.Cells.end());
        lines.push_back(std::move(cells));
    }
    return TextTable(columns, lines, textColumns);
}
