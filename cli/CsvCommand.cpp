#include "cli/CsvCommand.h"

#include "cli/CsvText.h"
#include "cli/ExitCode.h"
#include "cli/FilesWithoutTimes.h"
#include "cli/HelpTexts.h"
#include "cli/LoadRecording.h"
#include "cli/LongCsvCommand.h"
#include "cli/Messages.h"
#include "cli/OutputWriter.h"
#include "cli/PerFile.h"
#include "data/MessageText.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

namespace {

constexpr std::string_view NoTimeColumn = "time_s is left out";

// The file as CSV to `target`: how both `-o` and `-d` write. The output is
// opened first, so that one that may not be written is refused before the
// file is read.
int WriteCsv(const std::string& file, const OutputTarget& target, std::optional<double> fps,
             FilesWithoutTimes& withoutTimes, const CommandContext& context)
{
    return ForOneFile(file, context.Err, [&]() -> int {
        try {
            OutputWriter writer(target, context.Out);
            const std::optional<Recording> recording = LoadRecording(file, context.Err);
            if (!recording)
                return ExitDataProblem;
            const std::optional<std::vector<double>> times = withoutTimes.TimesOf(*recording, fps);
            writer.Write(SamplesCsv(recording->Samples,
                                    times ? std::optional<std::span<const double>>(*times) : std::nullopt));
            writer.Commit();
            return ExitSuccess;
        } catch (const DataFileError& error) {
            ComplainOfOutput(context.Err, target, error);
            return ExitDataProblem;
        }
    });
}

int CsvOfOneFile(const std::string& file, const OutputTarget& target, std::optional<double> fps,
                 const CommandContext& context)
{
    InputFiles inputs;
    inputs.AddRecording(file);
    if (!MayWrite(target, inputs, context.Err))
        return ExitDataProblem;
    FilesWithoutTimes withoutTimes;
    const int exitCode = WriteCsv(file, target, fps, withoutTimes, context);
    withoutTimes.Report(context.Err, NoTimeColumn);
    return exitCode;
}

// Each file as CSV into the existing folder `folder`, named by CsvFileName. A
// bad file, a refused output or a failed write is reported and the other
// files are still converted.
int CsvToFolder(const std::vector<std::string>& files, const std::string& folder, bool force,
                std::optional<double> fps, const CommandContext& context)
{
    // Said once here, rather than once per file by every failed write.
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        Complain(context.Err, folder,
                 std::filesystem::exists(folder, error) ? "not a folder" : "no such folder");
        return ExitDataProblem;
    }
    InputFiles inputs;
    for (const std::string& file : files)
        inputs.AddRecording(file);
    int exitCode = ExitSuccess;
    FilesWithoutTimes withoutTimes;
    for (const std::string& file : files) {
        const OutputTarget target =
            OutputFile{(std::filesystem::path(folder) / CsvFileName(file)).string(), force};
        const int fileExit = MayWrite(target, inputs, context.Err)
                                 ? WriteCsv(file, target, fps, withoutTimes, context)
                                 : ExitDataProblem;
        exitCode = std::max(exitCode, fileExit);
    }
    withoutTimes.Report(context.Err, NoTimeColumn);
    return exitCode;
}

// Two files of the same base name would write one CSV over the other.
void RefuseSharedCsvNames(const std::vector<std::string>& files)
{
    std::map<std::string, const std::string*, std::less<>> firstByName;
    for (const std::string& file : files) {
        const auto [first, added] = firstByName.emplace(CsvFileName(file), &file);
        if (!added)
            throw UsageError(QuotedForMessage(*first->second) + " and " + QuotedForMessage(file)
                             + " would both be written as " + QuotedForMessage(first->first));
    }
}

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
    const OutputTarget target = output ? ParseOutputTarget(*output, force) : StandardOutput{};
    if (folder && folder->empty())
        throw UsageError("option '--output-dir' needs a folder name");
    const std::optional<double> fps = FpsOption(arguments);
    if (arguments.Has("skip") && !longTable)
        throw UsageError("option '--skip' needs '--long'");

    if (longTable) {
        ExpectArguments(arguments, 1, Unlimited, "FILE");
        return LongCsvCommand(arguments.Positional, target, fps, SkipOption(arguments), context);
    }
    if (folder) {
        ExpectArguments(arguments, 1, Unlimited, "FILE");
        RefuseSharedCsvNames(arguments.Positional);
        return CsvToFolder(arguments.Positional, *folder, force, fps, context);
    }
    if (arguments.Positional.size() > 1)
        throw UsageError("several files need '--output-dir DIR' or '--long'"
                         + std::string(output ? ", not '--output' alone" : ""));
    ExpectArguments(arguments, 1, 1, "FILE");
    return CsvOfOneFile(arguments.Positional[0], target, fps, context);
}

} // namespace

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
    return std::filesystem::path(file).filename().replace_extension(".csv").string();
}
