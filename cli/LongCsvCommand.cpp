/*
 * Writes every file's samples as one long CSV table. The header is written once, then each
 * readable file's rows in input order as ForEachRecording hands them back, all through one
 * OutputWriter; a file target appears only at Commit. Files without times still give rows, and
 * they are named together once the table is written.
 */
#include "cli/LongCsvCommand.h"

#include "cli/ExitCode.h"
#include "cli/FilesWithoutTimes.h"
#include "cli/LoadRecording.h"
#include "cli/LongTable.h"
#include "cli/Messages.h"
#include "cli/OutputWriter.h"
#include "cli/SkippedStart.h"

int LongCsvCommand(const std::vector<std::string>& files, const OutputTarget& target,
                   std::optional<double> fps, double skipS, const CommandContext& context)
{
    InputFiles inputs;
    for (const std::string& file : files)
        inputs.AddRecording(file);
    // Checked before any work is done: the output must not be one of the recordings or their
    // sidecars, whatever name or link leads to it.
    if (!MayWrite(target, inputs, context.Err))
        return ExitDataProblem;
    int exitCode = ExitSuccess;
    FilesWithoutTimes withoutTimes;
    try {
        // Written file by file: a study's table can be far larger than memory
        // should hold at once.
        OutputWriter writer(target, context.Out);
        writer.Write(LongTableHeader());
        struct LongRows {
            std::string File;
            bool WithoutTimes = false;
            std::string Rows;
        };
        exitCode = ForEachRecording(
            files, context.Workers, context.Err,
            [&](const Recording& recording, const SampleLines& lines,
                std::ostream& messages) -> std::optional<LongRows> {
                // A start that cannot be skipped drops the whole file. The reason goes on the
                // worker's messages, which are kept in input order.
                const SkippedStart start = SkipStart(recording, fps, skipS);
                if (start.Problem) {
                    Complain(messages, recording.File, *start.Problem);
                    return std::nullopt;
                }
                const std::optional<std::vector<double>> times = SampleTimes(recording, fps);
                // Having no times is not a failure: the rows are still made, and the file is only
                // noted for the report at the end.
                LongRows made{recording.File, !times, {}};
                AppendLongTableRows(made.Rows, recording, lines,
                                    times ? std::optional<std::span<const double>>(*times) : std::nullopt,
                                    FrameRate(recording, fps), start.First);
                return made;
            },
            [&](LongRows&& made) {
                if (made.WithoutTimes)
                    withoutTimes.Add(made.File);
                writer.Write(made.Rows);
            });
        // Reached only when every write succeeded. A DataFileError from the constructor, a Write
        // or this Commit skips the report of files without times and returns ExitDataProblem,
        // whatever the files gave.
        writer.Commit();
    } catch (const DataFileError& error) {
        ComplainOfOutput(context.Err, target, error);
        return ExitDataProblem;
    }
    withoutTimes.Report(context.Err, "time_s is left empty");
    return exitCode;
}
