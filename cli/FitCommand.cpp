/*
 * Implements `fit`. Each file is loaded, its start is skipped, and each of its two axes is fitted,
 * giving one row per axis, which a FileTableWriter takes as it comes. FitRows works from one
 * recording alone and returns either the rows or the problem that stopped them, so ForRowsOfEach
 * can hand the files to the context's workers. RunFit then combines the files' exit code with the
 * table's own result.
 */
#include "cli/FitCommand.h"

#include "analysis/AxisModelFit.h"
#include "analysis/FitVerdict.h"
#include "cli/FileTable.h"
#include "cli/FileTableWriter.h"
#include "cli/HelpTexts.h"
#include "cli/LoadRecording.h"
#include "cli/RunColumns.h"
#include "cli/SkippedStart.h"

#include <ostream>
#include <span>
#include <vector>

namespace {

struct FitOptions {
    TableFormat Format = TableFormat::Text;
    std::optional<double> Fps;
    double MaxDelayMs = 0.0;
    double SkipS = 0.0;
};

// This order is the order in which MeasureCells fills the cells. Both hold ten entries, and
// AxisCells pads with MeasureColumns.size() cells whenever nothing is fitted.
const std::vector<std::string> MeasureColumns = {"gain",          "delay_ms",      "reference", "rms_error",
                                                 "r2",            "corr",          "delay_at_limit",
                                                 "gain_at_limit", "fit_ok",        "fit_reason"};

std::vector<std::string> Columns()
{
    std::vector<std::string> columns = {"file"};
    for (const std::string& name : RunColumnNames())
        columns.push_back(name);
    columns.emplace_back("axis");
    columns.emplace_back("controlled");
    columns.insert(columns.end(), MeasureColumns.begin(), MeasureColumns.end());
    columns.emplace_back("n");
    return columns;
}

// The file's own columns and the run's go first, then axis and controlled.
constexpr std::size_t TextColumns = 9;

std::vector<std::string> MeasureCells(const ControlModelFit& fit, const FitVerdict& verdict, TableFormat format)
{
    return {TableNumber(fit.Gain, format),
            TableNumber(fit.DelayMs, format),
            TableNumber(fit.Reference, format),
            TableNumber(fit.RmsError, format),
            TableNumber(fit.R2, format),
            TableNumber(fit.Corr, format),
            TableFlag(fit.DelayAtLimit, format),
            TableFlag(fit.GainAtLimit, format),
            TableFlag(verdict.Ok(), format),
            verdict.Ok() ? std::string(UnknownCell(format)) : FitProblemCodes(verdict)};
}

// The cells of one axis after the run's. An axis that nobody controlled is
// not fitted: a model of control would be fitted to a hand at rest, and its
// figures would look plausible. One whose mouse series is constant has
// nothing to fit.
std::vector<std::string> AxisCells(const Recording& recording, std::span<const TSample> samples, Axis axis,
                                   double frameRate, const FitOptions& options)
{
    const TableFormat format = options.Format;
    const std::optional<bool> controlled = UnderControl(recording, axis);
    std::vector<std::string> cells = {AxisName(axis),
                                      controlled ? TableFlag(*controlled, format) : std::string(UnknownCell(format))};
    // An unknown control status counts as controlled here. The axis is still fitted, and only its
    // controlled cell is left unknown.
    if (!controlled.value_or(true)) {
        cells.resize(cells.size() + MeasureColumns.size(), UncontrolledCell(format));
    } else if (const std::optional<ControlModelFit> fit = FitAxis(samples, axis, frameRate, options.MaxDelayMs)) {
        for (std::string& cell : MeasureCells(*fit, JudgeAxisFit(*fit, samples, axis), format))
            cells.push_back(std::move(cell));
    } else {
        // Nothing could be fitted, so every measure is undefined: empty in CSV, "n/a" for people.
        cells.resize(cells.size() + MeasureColumns.size(), TableNumber(std::nullopt, format));
    }
    // n counts the samples left after the skip, whether or not a fit was made.
    cells.push_back(std::to_string(samples.size()));
    return cells;
}

FileRows FitRows(const Recording& recording, const FitOptions& options)
{
    // Without a frame rate nothing can be fitted, so the file gives only its problem.
    const std::optional<double> rate = FrameRate(recording, options.Fps);
    if (!rate)
        return {{}, NoFrameRateMessage(recording.File)};
    const SkippedStart start = SkipStart(recording, options.Fps, options.SkipS);
    if (start.Problem)
        return {{}, start.Problem};
    // start.First indexes the first kept sample; the span views the samples from there on without
    // copying them.
    const std::span<const TSample> samples = std::span(recording.Samples).subspan(start.First);
    const std::vector<std::string> run = RunCells(recording, rate, options.Format);
    FileRows made;
    for (const Axis axis : {Axis::X, Axis::Y}) {
        // The run's cells are made once and copied for each axis, X then Y, so each file gives two
        // rows.
        std::vector<std::string> cells = run;
        for (std::string& cell : AxisCells(recording, samples, axis, *rate, options))
            cells.push_back(std::move(cell));
        made.Rows.push_back({recording.File, std::move(cells)});
    }
    return made;
}

int RunFit(const ParsedArguments& arguments, const CommandContext& context)
{
    ExpectArguments(arguments, 1, Unlimited, "FILE");
    const FitOptions options{arguments.Has("csv") ? TableFormat::Csv : TableFormat::Text,
                             FpsOption(arguments), MaxDelayOption(arguments), SkipOption(arguments)};
    FileTableWriter table(context.Out, Columns(), options.Format, TextColumns);
    const int exitCode = ForRowsOfEach(
        arguments.Positional, context.Workers, context.Err,
        [&](const Recording& recording) { return FitRows(recording, options); },
        [&](const FileRow& row) { table.Add(row); });
    // If the table's rows cannot be read back, the whole command counts as a data problem, even
    // when every file worked.
    if (!table.Finish(context.Err))
        return ExitDataProblem;
    return exitCode;
}

} // namespace

const Command& FitCommand()
{
    // Built on the first call and returned as the same object every time.
    static const Command command{"fit",
                                 FitHelp,
                                 {{"csv", 0, false}, {"fps", 0, true}, {"max-delay", 0, true}, {"skip", 0, true}},
                                 RunFit};
    return command;
}
