/*
 * Implements the import command, which reads samples from one CSV file and writes them out as a
 * data file whose name is given the .nck extension. Writing happens only after MayWrite accepts
 * the target against the input. Failures while reading are reported against the input file and
 * failures while writing against the output. Both exit with the data-problem status.
 */
#include "cli/ImportCommand.h"

#include "cli/CsvText.h"
#include "cli/ExitCode.h"
#include "cli/HelpTexts.h"
#include "cli/Messages.h"
#include "cli/OutputWriter.h"
#include "cli/PerFile.h"
#include "data/FileSource.h"
#include "data/NckFileName.h"
#include "data/WriteDataFile.h"

namespace {

int Import(const std::string& input, OutputFile output, const CommandContext& context)
{
    // The extension is added before the check, so MayWrite judges the path that will actually be
    // written.
    output.Path = NckFileName(output.Path);
    const OutputTarget target = output;
    InputFiles inputs;
    inputs.Add(input);
    if (!MayWrite(target, inputs, context.Err))
        return ExitDataProblem;
    // The nested try blocks tell failures apart: a DataFileError while reading blames the input,
    // one raised by the writer blames the output target.
    return ForOneFile(input, context.Err, [&]() -> int {
        try {
            OutputWriter writer(target, context.Out);
            std::vector<TSample> samples;
            try {
                // Read as it arrives: neither a FIFO nor /dev/zero nor a file
                // of any size can make the import wait or fill the memory.
                FileSource source(input);
                samples = ParseSamplesCsv(source);
            } catch (const DataFileError& error) {
                Complain(context.Err, input, error.Message());
                return ExitDataProblem;
            } catch (const CsvError& error) { // its text quotes only escaped fields
                Complain(context.Err, input, error.what());
                return ExitDataProblem;
            }
            writer.Write(DataFileText(samples));
            // Commit is reached only after the whole text was written without an exception.
            writer.Commit();
            return ExitSuccess;
        } catch (const DataFileError& error) {
            ComplainOfOutput(context.Err, target, error);
            return ExitDataProblem;
        }
    });
}

int RunImport(const ParsedArguments& arguments, const CommandContext& context)
{
    // Exactly two positionals are required; with none given the message names both files,
    // otherwise only OUT.nck.
    ExpectArguments(arguments, 2, 2,
                    arguments.Positional.empty() ? "IN.csv and OUT.nck" : "OUT.nck");
    return Import(arguments.Positional[0],
                  ParseOutputFile(arguments.Positional[1], arguments.Has("force")), context);
}

} // namespace

const Command& ImportCommand()
{
    static const Command command{"import", ImportHelp, {{"force", 'f', false}}, RunImport};
    return command;
}
