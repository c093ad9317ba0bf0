/*
 * Converts recordings to CSV for the csv command. RunCsv checks the option combinations, then
 * sends `--long` to LongCsvCommand, `-d` to CsvToFolder and a single file to CsvOfOneFile. Both of
 * the last two write each file through WriteCsv, which opens the output, loads the recording, asks
 * SampleTimes for per-sample times and writes SamplesCsv with or without the time column. Files
 * written without times are gathered in a FilesWithoutTimes and reported once with NoTimeColumn
 * after every file is done. In the folder path InInputOrder runs the per-file work with
 * context.Workers and passes each file's WrittenCsv to a second callback, which keeps the largest
 * exit code.
 */
#include "cli/CsvCommand.h"

#include "cli/CsvText.h"
#include "cli/ExitCode.h"
#include "cli/FilesWithoutTimes.h"
#include "cli/FolderOutput.h"
#include "cli/HelpTexts.h"
#include "cli/InInputOrder.h"
#include "cli/LoadRecording.h"
#include "cli/LongCsvCommand.h"
#include "cli/Messages.h"
#include "cli/OutputWriter.h"
#include "cli/PerFile.h"
#include "data/MessageText.h"

#include <algorithm>

namespace {

// The note FilesWithoutTimes::Report adds for the files whose CSV has no time column.
constexpr std::string_view NoTimeColumn = "time_s is left out";

// One file's result: its exit code and whether its times were missing, so the caller can list all
// such files together.
struct WrittenCsv {
    int ExitCode = ExitSuccess;
    bool WithoutTimes = false; // written without the time_s column
};

// The file as CSV to `target`: how both `-o` and `-d` write. The output is
// opened first, so that one that may not be written is refused before the
// file is read.
WrittenCsv WriteCsv(const std::string& file, const OutputTarget& target, std::optional<double> fps,
                    std::ostream& out, std::ostream& err)
{
    WrittenCsv written;
    written.ExitCode = ForOneFile(file, err, [&]() -> int {
        try {
            // A DataFileError from opening, writing or committing, thrown inside this block,
            // reaches the catch below and becomes ExitDataProblem.
            OutputWriter writer(target, out);
            const std::optional<Recording> recording = LoadRecording(file, err);
            if (!recording)
                return ExitDataProblem;
            // When SampleTimes gives no times, with or without `--fps`, the CSV is still written,
            // without time_s, and the flag tells the caller to mention it.
            const std::optional<std::vector<double>> times = SampleTimes(*recording, fps);
            written.WithoutTimes = !times;
            // The span points into `times`, which lives until the end of this block, so it
            // outlasts the SamplesCsv call.
            writer.Write(SamplesCsv(recording->Samples,
                                    times ? std::optional<std::span<const double>>(*times) : std::nullopt));
            // Reached only once the whole text has been handed to the writer.
            writer.Commit();
            return ExitSuccess;
        } catch (const DataFileError& error) {
            ComplainOfOutput(err, target, error);
            return ExitDataProblem;
        }
    });
    return written;
}

int CsvOfOneFile(const std::string& file, const OutputTarget& target, std::optional<double> fps,
                 const CommandContext& context)
{
    // The one input is listed so that MayWrite can weigh the target against it before anything is
    // read; a refusal ends the command with ExitDataProblem.
    InputFiles inputs;
    inputs.AddRecording(file);
    if (!MayWrite(target, inputs, context.Err))
        return ExitDataProblem;
    FilesWithoutTimes withoutTimes;
    const WrittenCsv written = WriteCsv(file, target, fps, context.Out, context.Err);
    if (written.WithoutTimes)
        withoutTimes.Add(file);
    // Printed after the conversion, whatever its exit code.
    withoutTimes.Report(context.Err, NoTimeColumn);
    return written.ExitCode;
}

// Each file as CSV into the existing folder `folder`, named by CsvFileName. A
// bad file, a refused output or a failed write is reported and the other
// files are still converted.
int CsvToFolder(const std::vector<std::string>& files, const std::string& folder, bool force,
                std::optional<double> fps, const CommandContext& context)
{
    // The folder is only checked, never made here: a missing one ends the command before any file
    // is read.
    if (!IsExistingFolder(folder, context.Err))
        return ExitDataProblem;
    // Every input is listed before any work starts, so each file's MayWrite check sees all the
    // inputs and not just its own file.
    InputFiles inputs;
    for (const std::string& file : files)
        inputs.AddRecording(file);
    int exitCode = ExitSuccess;
    FilesWithoutTimes withoutTimes;
    InInputOrder(
        files.size(), context.Workers, context.Err,
        [&](std::size_t i, std::ostream& messages) {
            // Each output is a file in the folder with the ".csv" extension, carrying `--force`.
            const OutputTarget target = OutputFile{FileInFolder(folder, files[i], ".csv"), force};
            // A refused target is reported on this file's own message stream, and the remaining
            // files are still converted.
            if (!MayWrite(target, inputs, messages))
                return WrittenCsv{ExitDataProblem, false};
            return WriteCsv(files[i], target, fps, context.Out, messages);
        },
        [&](std::size_t i, WrittenCsv&& written) {
            if (written.WithoutTimes)
                withoutTimes.Add(files[i]);
            // The command's exit code is the largest that any file gave.
            exitCode = std::max(exitCode, written.ExitCode);
        });
    withoutTimes.Report(context.Err, NoTimeColumn);
    return exitCode;
}

// Every combination of options is checked and refused with a UsageError before any file is
// touched.
int RunCsv(const ParsedArguments& arguments, const CommandContext& context)
{
    const std::optional<std::string> output = arguments.Option("output");
    const std::optional<std::string> folder = arguments.Option("output-dir");
    const bool longTable = arguments.Has("long");
    const bool force = arguments.Has("force");
    if (output && folder)
        throw UsageError("options '--output' and '--output-dir' cannot be given together");
    if (longTable && folder)
        throw UsageError("options '--long' and '--output-dir' cannot be given together");
    // Built even when `-d` is given, where the folder path never uses it.
    const OutputTarget target = output ? ParseOutputTarget(*output, force) : StandardOutput{};
    if (folder && folder->empty())
        throw UsageError("option '--output-dir' needs a folder name");
    const std::optional<double> fps = FpsOption(arguments);
    // `--skip` is only read on the `--long` path, so on its own it is refused rather than ignored.
    if (arguments.Has("skip") && !longTable)
        throw UsageError("option '--skip' needs '--long'");

    if (longTable) {
        ExpectArguments(arguments, 1, Unlimited, "FILE");
        return LongCsvCommand(arguments.Positional, target, fps, SkipOption(arguments), context);
    }
    if (folder) {
        ExpectArguments(arguments, 1, Unlimited, "FILE");
        // Checked before any file is converted, with the same ".csv" extension CsvToFolder gives
        // each output.
        RefuseSharedOutputNames(arguments.Positional, ".csv");
        return CsvToFolder(arguments.Positional, *folder, force, fps, context);
    }
    // For example, `csv a b -o x` is refused with the hint ", not '--output' alone" added to the
    // message.
    if (arguments.Positional.size() > 1)
        throw UsageError("several files need '--output-dir DIR' or '--long'"
                         + std::string(output ? ", not '--output' alone" : ""));
    ExpectArguments(arguments, 1, 1, "FILE");
    return CsvOfOneFile(arguments.Positional[0], target, fps, context);
}

} // namespace

// Built once on first call; in each option the third field is true for the options that take a
// value (output, output-dir, fps, skip) and false for the flags.
const Command& CsvCommand()
{
    static const Command command{"csv",
                                 CsvHelp,
                                 {{"output", 'o', true},
                                  {"output-dir", 'd', true},
                                  {"long", 0, false},
                                  {"fps", 0, true},
                                  {"skip", 0, true},
                                  {"force", 'f', false}},
                                 RunCsv};
    return command;
}

std::string CsvFileName(const std::string& file)
{
    // The same extension CsvToFolder gives each file it writes.
    return OutputFileName(file, ".csv");
}
