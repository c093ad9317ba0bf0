#include "cli/StatsCommand.h"

#include "analysis/SeriesStatistics.h"
#include "cli/ExitCode.h"
#include "cli/FileTable.h"
#include "cli/HelpTexts.h"
#include "cli/LoadRecording.h"

#include <ostream>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> Columns = {"file",  "axis",    "rms_a",   "rms_d", "rms_m",
                                          "corr_md", "control", "n", "duration_s", "complete"};

// The cells of one axis after the file's; what the sidecar would tell and does
// not is an unknown cell.
std::vector<std::string> AxisCells(const Recording& recording, Axis axis, TableFormat format)
{
    const AxisMeasures m = MeasureAxis(recording.Samples, axis);
    const std::optional<double> duration = RunDuration(recording);
    const std::optional<bool> complete = RunComplete(recording);
    const std::string unknown(UnknownCell(format));
    return {axis == Axis::X ? "X" : "Y",
            TableNumber(m.RmsA, format),
            TableNumber(m.RmsD, format),
            TableNumber(m.RmsM, format),
            TableNumber(m.CorrMD, format),
            TableNumber(m.Control, format),
            std::to_string(recording.Samples.size()),
            duration ? TableNumber(*duration, format) : unknown,
            complete ? YesNo(*complete) : unknown};
}

int RunStats(const ParsedArguments& arguments, const CommandContext& context)
{
    ExpectArguments(arguments, 1, Unlimited, "FILE");
    const TableFormat format = arguments.Has("csv") ? TableFormat::Csv : TableFormat::Text;
    std::vector<FileRow> rows;
    const int exitCode =
        ForEachRecording(arguments.Positional, context.Err, [&](const Recording& recording) {
            for (const Axis axis : {Axis::X, Axis::Y})
                rows.push_back({recording.File, AxisCells(recording, axis, format)});
            return ExitSuccess;
        });
    context.Out << FileTable(Columns, rows, format, 2);
    return exitCode;
}

} // namespace

const Command& StatsCommand()
{
    static const Command command{"stats", StatsHelp, {{"csv", 0, false}}, RunStats};
    return command;
}
