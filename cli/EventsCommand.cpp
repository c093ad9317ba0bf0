/*
 * Lists the key events of one or more recordings as a single table. The files are checked with
 * MayWrite, then one OutputWriter gets the header and, from ForEachRecording, each recording's
 * rows built by AppendEventsTableRows on context.Workers. Files with no recorded keys are counted
 * while their rows are written, and named or counted once after the output is committed. An output
 * failure ends the command with ExitDataProblem before that note is given.
 */
#include "cli/EventsCommand.h"

#include "cli/EventsTable.h"
#include "cli/ExitCode.h"
#include "cli/HelpTexts.h"
#include "cli/LoadRecording.h"
#include "cli/Messages.h"
#include "cli/OutputWriter.h"

#include <ostream>

namespace {

int RunEvents(const ParsedArguments& arguments, const CommandContext& context)
{
    ExpectArguments(arguments, 1, Unlimited, "FILE");
    const std::optional<std::string> output = arguments.Option("output");
    const OutputTarget target = output ? ParseOutputTarget(*output, arguments.Has("force")) : StandardOutput{};
    InputFiles inputs;
    for (const std::string& file : arguments.Positional)
        inputs.AddRecording(file);
    if (!MayWrite(target, inputs, context.Err))
        return ExitDataProblem;
    int exitCode = ExitSuccess;
    std::size_t withoutKeys = 0;
    std::string firstWithoutKeys;
    try {
        OutputWriter writer(target, context.Out);
        writer.Write(EventsTableHeader());
        struct EventRows {
            std::string File;
            bool KeysRecorded = false;
            std::string Rows;
        };
        exitCode = ForEachRecording(
            arguments.Positional, context.Workers, context.Err,
            [&](const Recording& recording, std::ostream&) -> std::optional<EventRows> {
                // KeysRecorded holds only when the recording has a sidecar and that sidecar's
                // Events is set.
                EventRows made{recording.File, recording.Sidecar && recording.Sidecar->Events, {}};
                AppendEventsTableRows(made.Rows, recording);
                return made;
            },
            [&](EventRows&& made) {
                // The post-increment keeps the name of the first such file only.
                if (!made.KeysRecorded && withoutKeys++ == 0)
                    firstWithoutKeys = made.File;
                // Written even when empty, so each file is handled alike.
                writer.Write(made.Rows);
            });
        // Committed once every file's rows are written; a DataFileError skips the note about keys.
        writer.Commit();
    } catch (const DataFileError& error) {
        ComplainOfOutput(context.Err, target, error);
        return ExitDataProblem;
    }
    // Said once: a study of runs from the panel would say it for every file.
    if (withoutKeys == 1)
        Complain(context.Err, firstWithoutKeys, "no keys were recorded during its run, so it has no rows");
    else if (withoutKeys > 1)
        context.Err << ProgramName << ": " << withoutKeys
                    << " files had no keys recorded during their runs, so they have no rows\n";
    // ForEachRecording's code, reflecting per-file problems.
    return exitCode;
}

} // namespace

const Command& EventsCommand()
{
    static const Command command{"events", EventsHelp, {{"output", 'o', true}, {"force", 'f', false}}, RunEvents};
    return command;
}
