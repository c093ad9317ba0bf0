#include "cli/Commands.h"

#include "cli/CsvText.h"
#include "cli/ExitCode.h"
#include "cli/OutputFile.h"
#include "cli/ProgramName.h"
#include "cli/SeriesStatistics.h"
#include "cli/ShortestDecimal.h"
#include "core/PlotColours.h"
#include "data/DataFileError.h"
#include "data/NckFileName.h"
#include "data/PlotGeometry.h"
#include "data/ReadDataFile.h"
#include "data/ReadWholeFile.h"
#include "data/WriteDataFile.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <ostream>
#include <system_error>

namespace {

constexpr std::string_view NotAvailable = "n/a";

void Complain(std::ostream& err, const std::string& file, const std::string& message)
{
    err << ProgramName << ": " << file << ": " << message << '\n';
}

// The samples of a data file, or nothing after saying on `err` why the window
// would refuse it, in the window's own words.
std::optional<std::vector<TSample>> ReadOrComplain(const std::string& file, std::ostream& err)
{
    try {
        return ReadDataFile(file);
    } catch (const DataFileError& error) {
        Complain(err, file, error.what());
        return std::nullopt;
    }
}

// Writes `contents` as the file `path`, replaced in one step; false after
// saying on `err` why it could not be.
bool WriteOrComplain(const std::string& path, std::string_view contents, std::ostream& err)
{
    try {
        WriteOutputFile(path, contents);
    } catch (const DataFileError& error) {
        Complain(err, path, error.what());
        return false;
    }
    return true;
}

// The file's CSV text, or nothing after saying on `err` why not.
std::optional<std::string> CsvOrComplain(const std::string& file, std::ostream& err)
{
    const std::optional<std::vector<TSample>> samples = ReadOrComplain(file, err);
    if (!samples)
        return std::nullopt;
    return SamplesCsv(*samples);
}

// The file as CSV into the file `output`: how both `-o` and `-d` write.
int CsvToFile(const std::string& file, const std::string& output, std::ostream& err)
{
    const std::optional<std::string> text = CsvOrComplain(file, err);
    if (!text)
        return ExitDataProblem;
    return WriteOrComplain(output, *text, err) ? ExitSuccess : ExitDataProblem;
}

std::string InfoBlock(const std::vector<TSample>& samples)
{
    std::string block = "samples: " + std::to_string(samples.size()) + '\n';
    for (int p = 1; p <= SeriesCount; ++p) {
        const SeriesSummary s = SummariseSeries(samples, p);
        block += std::string(SeriesName(p)) + " mean=" + RoundedDecimal(s.Mean)
                 + " sd=" + RoundedDecimal(s.StandardDeviation)
                 + " min=" + RoundedDecimal(s.Minimum) + " max=" + RoundedDecimal(s.Maximum)
                 + '\n';
    }
    return block;
}

// --- stats ---------------------------------------------------------------

struct StatsRow {
    std::string File;
    char Axis = 'X';
    AxisMeasures Measures;
};

constexpr std::string_view StatsColumns[] = {"rms_a", "rms_d", "rms_m", "corr_md", "control"};

template <typename Format>
std::vector<std::string> MeasureTexts(const AxisMeasures& m, Format format)
{
    const auto optional = [&](const std::optional<double>& value) {
        return value ? format(*value) : std::string(NotAvailable);
    };
    return {format(m.RmsA), format(m.RmsD), format(m.RmsM), optional(m.CorrMD),
            optional(m.Control)};
}

// A CSV field, quoted when it holds a separator, a quote or a line break.
std::string CsvField(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::string StatsCsv(const std::vector<StatsRow>& rows)
{
    std::string text = "file,axis";
    for (std::string_view column : StatsColumns)
        text += ',' + std::string(column);
    text += '\n';
    for (const StatsRow& row : rows) {
        text += CsvField(row.File) + ',' + row.Axis;
        for (const std::string& value :
             MeasureTexts(row.Measures, [](double v) { return ShortestDecimal(v); }))
            text += ',' + value;
        text += '\n';
    }
    return text;
}

std::string Padded(std::string_view text, std::size_t width, bool right)
{
    const std::string padding(width > text.size() ? width - text.size() : 0, ' ');
    return right ? padding + std::string(text) : std::string(text) + padding;
}

std::string StatsTable(const std::vector<StatsRow>& rows)
{
    constexpr std::size_t NumberWidth = 11;
    std::size_t fileWidth = 4;
    for (const StatsRow& row : rows)
        fileWidth = std::max(fileWidth, row.File.size());

    std::string text = Padded("file", fileWidth, false) + "  axis";
    for (std::string_view column : StatsColumns)
        text += Padded(column, NumberWidth, true);
    text += '\n';
    for (const StatsRow& row : rows) {
        text += Padded(row.File, fileWidth, false) + "  " + Padded(std::string(1, row.Axis), 4, false);
        for (const std::string& value :
             MeasureTexts(row.Measures, [](double v) { return RoundedDecimal(v); }))
            text += Padded(value, NumberWidth, true);
        text += '\n';
    }
    return text;
}

} // namespace

int InfoCommand(const std::vector<std::string>& files, std::ostream& out, std::ostream& err)
{
    int exitCode = ExitSuccess;
    bool first = true;
    for (const std::string& file : files) {
        const std::optional<std::vector<TSample>> samples = ReadOrComplain(file, err);
        if (!samples) {
            exitCode = ExitDataProblem;
            continue;
        }
        std::string block;
        if (files.size() > 1)
            block = (first ? "" : "\n") + file + ":\n";
        block += InfoBlock(*samples);
        out << block;
        first = false;
    }
    return exitCode;
}

int CsvCommand(const std::string& file, const std::optional<std::string>& output,
               std::ostream& out, std::ostream& err)
{
    if (output)
        return CsvToFile(file, *output, err);
    const std::optional<std::string> text = CsvOrComplain(file, err);
    if (!text)
        return ExitDataProblem;
    out << *text;
    return ExitSuccess;
}

std::string CsvFileName(const std::string& file)
{
    return std::filesystem::path(file).filename().replace_extension(".csv").string();
}

int CsvToFolderCommand(const std::vector<std::string>& files, const std::string& folder,
                       std::ostream& err)
{
    // Said once here, rather than once per file by every failed write.
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        Complain(err, folder,
                 std::filesystem::exists(folder, error) ? "not a folder" : "no such folder");
        return ExitDataProblem;
    }
    int exitCode = ExitSuccess;
    for (const std::string& file : files) {
        const std::string output = (std::filesystem::path(folder) / CsvFileName(file)).string();
        if (CsvToFile(file, output, err) != ExitSuccess)
            exitCode = ExitDataProblem;
    }
    return exitCode;
}

int ImportCommand(const std::string& input, const std::string& output, bool force,
                  std::ostream& err)
{
    const std::string target = NckFileName(output);
    if (!force && PathExists(target)) {
        Complain(err, target, "already exists; give --force to replace it");
        return ExitDataProblem;
    }
    std::vector<TSample> samples;
    try {
        samples = ParseSamplesCsv(ReadWholeFile(input));
    } catch (const std::exception& error) { // DataFileError or CsvError
        Complain(err, input, error.what());
        return ExitDataProblem;
    }
    return WriteOrComplain(target, DataFileText(samples), err) ? ExitSuccess : ExitDataProblem;
}

int StatsCommand(const std::vector<std::string>& files, bool csv, std::ostream& out,
                 std::ostream& err)
{
    int exitCode = ExitSuccess;
    std::vector<StatsRow> rows;
    for (const std::string& file : files) {
        const std::optional<std::vector<TSample>> samples = ReadOrComplain(file, err);
        if (!samples) {
            exitCode = ExitDataProblem;
            continue;
        }
        rows.push_back({file, 'X', MeasureAxis(*samples, Axis::X)});
        rows.push_back({file, 'Y', MeasureAxis(*samples, Axis::Y)});
    }
    if (csv)
        out << StatsCsv(rows);
    else if (!rows.empty())
        out << StatsTable(rows);
    return exitCode;
}

int PlotCommand(const PlotRequest& request, const PngRenderer& render, std::ostream& err)
{
    const std::optional<std::vector<TSample>> samples = ReadOrComplain(request.File, err);
    if (!samples)
        return ExitDataProblem;
    const PlotGeometry geometry = ComputePlotGeometry(request.Series, *samples, PlotColourTable,
                                                      request.Width, request.Height);
    std::string png;
    try {
        png = render(geometry);
    } catch (const std::exception& error) {
        Complain(err, request.Output, error.what());
        return ExitDataProblem;
    }
    return WriteOrComplain(request.Output, png, err) ? ExitSuccess : ExitDataProblem;
}
