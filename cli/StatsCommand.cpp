/*
 * Implements the stats command. RunStats reads the options, then ForRowsOfEach loads each file and
 * StatsRows builds two rows per file, X then Y. Each row is the run's cells followed by AxisCells'
 * measures over the samples left after the skipped start. A file whose skip leaves nothing yields
 * its problem instead of rows. Rows go to a FileTableWriter, and the exit code is ForRowsOfEach's
 * unless the table fails to finish.
 */
#include "cli/StatsCommand.h"

#include "analysis/SeriesStatistics.h"
#include "cli/FileTable.h"
#include "cli/FileTableWriter.h"
#include "cli/HelpTexts.h"
#include "cli/LoadRecording.h"
#include "cli/RunColumns.h"
#include "cli/SkippedStart.h"

#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace {

struct StatsOptions {
    TableFormat Format = TableFormat::Text;
    std::optional<double> Fps;
    double SkipS = 0.0;
};

std::vector<std::string> Columns()
{
    // Column order has to match the cell order StatsRows builds: file, then RunCells, then
    // AxisCells.
    std::vector<std::string> columns = {"file"};
    for (const std::string& name : RunColumnNames())
        columns.push_back(name);
    for (const char* name : {"axis", "controlled", "rms_a", "rms_d", "rms_m", "corr_md", "control", "n",
                             "duration_s", "complete"})
        columns.emplace_back(name);
    return columns;
}

// The file's own columns and the run's go first, then axis and controlled.
constexpr std::size_t TextColumns = 9;

// The cells of one axis after the run's; what the sidecar would tell and does
// not is an unknown cell. Mouse and disturbance are not compared on an axis
// that nobody controlled: there the measures would judge control that never
// was.
std::vector<std::string> AxisCells(const Recording& recording, std::span<const TSample> samples, Axis axis,
                                   TableFormat format)
{
    const AxisMeasures m = MeasureAxis(samples, axis);
    const std::optional<bool> controlled = UnderControl(recording, axis);
    const std::optional<double> duration = RunDuration(recording);
    const std::optional<bool> complete = RunComplete(recording);
    const std::string unknown(UnknownCell(format));
    // An axis of unknown control is judged like a controlled one.
    const bool judged = controlled.value_or(true);
    return {AxisName(axis),
            controlled ? TableFlag(*controlled, format) : unknown,
            TableNumber(m.RmsA, format),
            TableNumber(m.RmsD, format),
            TableNumber(m.RmsM, format),
            judged ? TableNumber(m.CorrMD, format) : UncontrolledCell(format),
            judged ? TableNumber(m.Control, format) : UncontrolledCell(format),
            std::to_string(samples.size()),
            duration ? TableNumber(*duration, format) : unknown,
            complete ? TableFlag(*complete, format) : unknown};
}

FileRows StatsRows(const Recording& recording, const StatsOptions& options)
{
    const SkippedStart start = SkipStart(recording, options.Fps, options.SkipS);
    // Returns no rows, only the reason, for a file whose skip cannot be applied.
    if (start.Problem)
        return {{}, start.Problem};
    const std::span<const TSample> samples = std::span(recording.Samples).subspan(start.First);
    const std::vector<std::string> run = RunCells(recording, FrameRate(recording, options.Fps), options.Format);
    FileRows made;
    for (const Axis axis : {Axis::X, Axis::Y}) {
        // The run's cells are copied for each axis, because both rows repeat them.
        std::vector<std::string> cells = run;
        for (std::string& cell : AxisCells(recording, samples, axis, options.Format))
            cells.push_back(std::move(cell));
        made.Rows.push_back({recording.File, std::move(cells)});
    }
    return made;
}

int RunStats(const ParsedArguments& arguments, const CommandContext& context)
{
    ExpectArguments(arguments, 1, Unlimited, "FILE");
    const StatsOptions options{arguments.Has("csv") ? TableFormat::Csv : TableFormat::Text,
                               FpsOption(arguments), SkipOption(arguments)};
    FileTableWriter table(context.Out, Columns(), options.Format, TextColumns);
    const int exitCode = ForRowsOfEach(
        arguments.Positional, context.Workers, context.Err,
        [&](const Recording& recording) { return StatsRows(recording, options); },
        [&](const FileRow& row) { table.Add(row); });
    // A failure to finish the table overrides the per-file exit code with ExitDataProblem.
    if (!table.Finish(context.Err))
        return ExitDataProblem;
    return exitCode;
}

} // namespace

const Command& StatsCommand()
{
    // Built on the first call and shared by every later one.
    static const Command command{
        "stats", StatsHelp, {{"csv", 0, false}, {"fps", 0, true}, {"skip", 0, true}}, RunStats};
    return command;
}
