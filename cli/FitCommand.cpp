#include "cli/FitCommand.h"

#include "analysis/AxisModelFit.h"
#include "cli/ExitCode.h"
#include "cli/FileTable.h"
#include "cli/HelpTexts.h"
#include "cli/LoadRecording.h"
#include "cli/Messages.h"

#include <ostream>
#include <vector>

namespace {

const std::vector<std::string> Columns = {"file",      "axis",      "gain", "delay_ms",
                                          "reference", "rms_error", "r2",   "corr"};

// The cells of one axis after the file's: "n/a" throughout when there was
// nothing to fit.
std::vector<std::string> AxisCells(Axis axis, const std::optional<ControlModelFit>& fit,
                                   TableFormat format)
{
    std::vector<std::string> cells = {axis == Axis::X ? "X" : "Y"};
    if (!fit) {
        cells.resize(Columns.size() - 1, std::string(NotAvailable));
        return cells;
    }
    for (std::string cell : {TableNumber(fit->Gain, format), TableNumber(fit->DelayMs, format),
                             TableNumber(fit->Reference, format), TableNumber(fit->RmsError, format),
                             TableNumber(fit->R2, format), TableNumber(fit->Corr, format)})
        cells.push_back(std::move(cell));
    return cells;
}

int RunFit(const ParsedArguments& arguments, const CommandContext& context)
{
    ExpectArguments(arguments, 1, Unlimited, "FILE");
    const TableFormat format = arguments.Has("csv") ? TableFormat::Csv : TableFormat::Text;
    const std::optional<double> fps = FpsOption(arguments);
    const double maxDelayMs = MaxDelayOption(arguments);

    std::vector<FileRow> rows;
    const int exitCode =
        ForEachRecording(arguments.Positional, context.Err, [&](const Recording& recording) {
            const std::optional<double> rate = FrameRate(recording, fps);
            if (!rate) {
                Complain(context.Err, recording.File, NoFrameRateMessage(recording.File));
                return ExitDataProblem;
            }
            for (const Axis axis : {Axis::X, Axis::Y}) {
                const std::optional<ControlModelFit> fit =
                    FitAxis(recording.Samples, axis, *rate, maxDelayMs);
                rows.push_back({recording.File, AxisCells(axis, fit, format)});
            }
            return ExitSuccess;
        });
    context.Out << FileTable(Columns, rows, format, 2);
    return exitCode;
}

} // namespace

const Command& FitCommand()
{
    static const Command command{
        "fit", FitHelp, {{"csv", 0, false}, {"fps", 0, true}, {"max-delay", 0, true}}, RunFit};
    return command;
}
