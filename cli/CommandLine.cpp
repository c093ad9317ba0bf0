/*
 * Dispatches the necker-data command line. Global help and version are answered first; then the
 * first word picks one of nine commands. That command's own help wins over any other mistake, and
 * only then are its options parsed and its Run called with a CommandContext built from the
 * streams, plot action, worker count and renderer. A usage mistake prints its message and a hint
 * to try --help and gives ExitUsage. Running out of memory outside a command's own handling gives
 * ExitDataProblem.
 */
#include "cli/CommandLine.h"

#include "cli/BidsCommand.h"
#include "cli/CsvCommand.h"
#include "cli/EventsCommand.h"
#include "cli/ExitCode.h"
#include "cli/FitCommand.h"
#include "cli/HelpTexts.h"
#include "cli/ImportCommand.h"
#include "cli/InfoCommand.h"
#include "cli/PerFile.h"
#include "cli/PlotCommand.h"
#include "cli/ProgramName.h"
#include "cli/ReportCommand.h"
#include "cli/StatsCommand.h"
#include "core/Version.h"
#include "data/MessageText.h"

#include <algorithm>
#include <array>
#include <new>
#include <ostream>
#include <string_view>

namespace {

const Command* FindCommand(std::string_view name)
{
    // Built once, on the first call. A name matches only exactly, so a prefix such as "inf" finds
    // nothing.
    static const std::array<const Command*, 9> commands = {
        &InfoCommand(), &CsvCommand(), &ImportCommand(), &PlotCommand(),
        &StatsCommand(), &FitCommand(), &BidsCommand(), &ReportCommand(), &EventsCommand(),
    };
    const auto found = std::find_if(commands.begin(), commands.end(),
                                    [&](const Command* command) { return command->Name == name; });
    return found == commands.end() ? nullptr : *found;
}

int UsageFailure(std::ostream& err, const std::string& message, std::string_view command)
{
    // An empty `command` leaves out the space, so the hint names the program's own --help.
    err << ProgramName << ": " << message << '\n'
        << "Try '" << ProgramName << (command.empty() ? "" : " ") << command
        << " --help' for more information.\n";
    return ExitUsage;
}

} // namespace

int RunNeckerData(std::span<const std::string> args, std::ostream& out, std::ostream& err,
                  const PlotAction& plot, unsigned workers, const FigureRenderer* figures)
{
    if (args.empty())
        return UsageFailure(err, "missing command", "");
    const std::string& first = args[0];
    if (first == "--help" || first == "-h" || (first == "help" && args.size() == 1)) {
        out << MainHelp;
        return ExitSuccess;
    }
    if (first == "--version") {
        out << ProgramName << ' ' << NeckerVersion << '\n';
        return ExitSuccess;
    }
    // Reached only with more than one argument, since "help" alone was answered above, so args[1]
    // exists; any arguments after it are ignored.
    if (first == "help") {
        const Command* command = FindCommand(args[1]);
        if (!command)
            return UsageFailure(err, "unknown command " + QuotedForMessage(args[1]), "");
        out << command->Help;
        return ExitSuccess;
    }
    if (first.starts_with('-'))
        return UsageFailure(err, "unknown option " + QuotedForMessage(first), "");

    const Command* command = FindCommand(first);
    if (!command)
        return UsageFailure(err, "unknown command " + QuotedForMessage(first), "");

    const std::span<const std::string> rest = args.subspan(1);
    // Help wins over any other mistake on the line, as users expect.
    const auto helpAt = std::find_if(rest.begin(), rest.end(), [](const std::string& arg) {
        return arg == "--help" || arg == "-h" || arg == "--";
    });
    if (helpAt != rest.end() && *helpAt != "--") {
        out << command->Help;
        return ExitSuccess;
    }
    try {
        const ParsedArguments parsed = ParseArguments(rest, command->Options);
        return command->Run(parsed, CommandContext{out, err, plot, workers, figures});
    } catch (const UsageError& error) {
        return UsageFailure(err, error.what(), command->Name);
    } catch (const std::bad_alloc&) {
        // The last resort: the commands report it per file where they can.
        err << ProgramName << ": " << NotEnoughMemoryAtAll << '\n';
        return ExitDataProblem;
    }
}
