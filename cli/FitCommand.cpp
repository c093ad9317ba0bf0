#include "cli/FitCommand.h"

#include "cli/CsvText.h"
#include "cli/ExitCode.h"
#include "cli/Messages.h"
#include "cli/PerFile.h"
#include "cli/ShortestDecimal.h"
#include "cli/TextTable.h"
#include "data/MessageText.h"
#include "data/ReadRunSidecar.h"

#include <algorithm>
#include <filesystem>
#include <ostream>

namespace {

constexpr std::string_view NotAvailable = "n/a";

struct FitRow {
    std::string File;
    char Axis = 'X';
    std::optional<ControlModelFit> Fit;
};

template <typename Format>
std::vector<std::string> RowCells(const FitRow& row, Format format)
{
    std::vector<std::string> cells = {row.File, std::string(1, row.Axis)};
    const auto optional = [&](const std::optional<double>& value) {
        return value ? format(*value) : std::string(NotAvailable);
    };
    if (!row.Fit) {
        cells.resize(8, std::string(NotAvailable));
        return cells;
    }
    const ControlModelFit& fit = *row.Fit;
    for (const std::string& cell : {format(fit.Gain), format(fit.DelayMs), optional(fit.Reference),
                                    format(fit.RmsError), format(fit.R2), optional(fit.Corr)})
        cells.push_back(cell);
    return cells;
}

const std::vector<std::string> Columns = {"file",      "axis", "gain", "delay_ms",
                                          "reference", "rms_error", "r2", "corr"};

std::string FitCsv(const std::vector<FitRow>& rows)
{
    std::string text;
    for (std::size_t c = 0; c < Columns.size(); ++c)
        text += (c ? "," : "") + Columns[c];
    text += '\n';
    for (const FitRow& row : rows) {
        std::vector<std::string> cells = RowCells(row, [](double v) { return ShortestDecimal(v); });
        cells[0] = CsvTextField(row.File);
        for (std::size_t c = 0; c < cells.size(); ++c)
            text += (c ? "," : "") + cells[c];
        text += '\n';
    }
    return text;
}

std::string FitTable(const std::vector<FitRow>& rows)
{
    std::vector<std::vector<std::string>> cells;
    for (const FitRow& row : rows) {
        std::vector<std::string> line = RowCells(row, [](double v) { return RoundedDecimal(v); });
        line[0] = EscapedForMessage(row.File);
        cells.push_back(std::move(line));
    }
    return TextTable(Columns, cells, 2);
}

} // namespace

std::string NoFrameRateMessage(const std::string& file)
{
    // Only the sidecar's own name: where it goes is said by "beside the file".
    const std::string name = std::filesystem::path(RunSidecarPath(file)).filename().string();
    return "no frame rate known: give it with --fps F, or keep the run's sidecar "
           + QuotedForMessage(name) + " beside the file";
}

int FitCommand(const FitRequest& request, std::ostream& out, std::ostream& err)
{
    int exitCode = ExitSuccess;
    std::vector<FitRow> rows;
    for (const std::string& file : request.Files) {
        const int fileExit = ForOneFile(file, err, [&]() -> int {
            const std::optional<Recording> recording = LoadRecording(file, err);
            if (!recording)
                return ExitDataProblem;
            const std::optional<double> rate = FrameRate(*recording, request.Fps);
            if (!rate) {
                Complain(err, file, NoFrameRateMessage(file));
                return ExitDataProblem;
            }
            for (const Axis axis : {Axis::X, Axis::Y}) {
                rows.push_back({file, axis == Axis::X ? 'X' : 'Y',
                                FitAxis(recording->Samples, axis, *rate, request.MaxDelayMs)});
            }
            return ExitSuccess;
        });
        exitCode = std::max(exitCode, fileExit);
    }
    if (request.Csv)
        out << FitCsv(rows);
    else if (!rows.empty())
        out << FitTable(rows);
    return exitCode;
}
