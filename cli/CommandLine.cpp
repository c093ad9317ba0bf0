#include "cli/CommandLine.h"

#include "cli/Commands.h"
#include "cli/ExitCode.h"
#include "cli/FitCommand.h"
#include "cli/OutputFile.h"
#include "cli/PerFile.h"
#include "cli/ProgramName.h"
#include "core/Version.h"
#include "data/MessageText.h"
#include "data/RunSidecar.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <map>
#include <new>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace {


constexpr std::string_view MainHelp =
    R"(Usage: necker-data COMMAND [OPTION]... ARGUMENT...
Check, summarise, export and plot the ".nck" recordings of the Necker cube
experiment, with the same reader, writer and plot as the window.

Commands:
  info FILE...                      check files, describe their runs and series
  csv FILE [-o OUT] [--fps F]       write a recording as CSV
  csv FILE... -d DIR [--fps F]      write each recording as DIR/NAME.csv
  csv --long FILE... [-o OUT] [--fps F]
                                    write all recordings as one long table
  import IN.csv OUT.nck             make a recording from CSV
  plot FILE --series LIST [--size WxH] [--fit] -o OUT.png
                                    draw a recording's plot as a PNG image
  stats FILE... [--csv]             tracking measures per axis
  fit FILE... [--csv] [--fps F] [--max-delay MS]
                                    fit a control model to each axis

A recording's run sidecar, the file of the same name with the extension
".json" ("p01.nck" has "p01.json"), says who ran it, when, at what frame rate
and under which conditions. It is read when present; one that cannot be used,
or that counts other samples than the recording holds, is reported and the
recording is used without it.

Output files: "-o -" writes to standard output. An existing file is replaced
only with --force (-f), and then in one step, never left half written. No
command ever writes over a file it reads, a recording or its sidecar, not
even with --force, whatever name or link leads to it.

Options:
  -h, --help     show this help and exit
      --version  show the version and exit

Run 'necker-data COMMAND --help' for the options and output of a command.

Exit status: 0 on success, 1 when a file is bad or cannot be written or an
import is refused, 2 when the command line is wrong.
)";

struct CommandHelp {
    std::string_view Name;
    std::string_view Text;
};

constexpr CommandHelp InfoHelp{"info", R"(Usage: necker-data info FILE...
Check each ".nck" file with the window's reader and summarise its series.

For a good file, print "samples: N"; then, from its run sidecar, a line for
each thing it knows of:
  participant, session, run, started, frame rate, duration (the measured
  one, else samples / frame rate), stopped early (yes or no),
  conditions (control_x=yes control_y=yes disturb_x=yes disturb_y=no),
  timing (frames, duration, fps, longest frame, late frames);
then one line per series:
  NAME mean=M sd=S min=A max=B
where sd is the population standard deviation (the root mean square
deviation from the mean, dividing by N). Numbers have 6 significant digits.
With several files, each file's block starts with a line "FILE:".
For a bad file, print "necker-data: FILE: MESSAGE" on standard error, MESSAGE
being what the window would show, and go on with the next file.

Options:
  -h, --help  show this help and exit

Exit status: 0 when every file is good, 1 otherwise, 2 on bad usage.
)"};

constexpr CommandHelp CsvHelp{"csv", R"(Usage: necker-data csv FILE [-o OUT] [--force] [--fps F]
  or:  necker-data csv FILE... -d DIR [--force] [--fps F]
  or:  necker-data csv --long FILE... [-o OUT] [--force] [--fps F]
Write the samples of a ".nck" file as CSV: the header line
sample,time_s,AngleX,AngleY,DistX,DistY,MouseX,MouseY, then one line per
sample: its number from 0, its time in seconds from the first sample, and its
six values, each number the shortest decimal that reads back to the same one.

time_s is the start of the frame that recorded the sample, as measured during
the run, when the file's run sidecar (the same name with ".json") holds the
frame times; else sample / F, F being the frame rate of --fps or else of the
sidecar. When neither is known the column is left out, and standard error
says so once.

With -d, write each FILE's CSV into the folder DIR, named after the file with
its extension replaced by ".csv" ("data/p01.nck" becomes "DIR/p01.csv"), each
as -o writes it. A bad file is reported on standard error as by info and the
other files are still converted. Two FILEs that would get the same name are
refused before anything is written.

With --long, write one tidy table of all FILEs for R or pandas, a row per
sample, with the columns
  file,participant,session,run,control_x,control_y,disturb_x,disturb_y,
  frame_rate,sample,time_s,AngleX,AngleY,DistX,DistY,MouseX,MouseY
The run's description comes from its sidecar (conditions as true or false);
frame_rate is the one time_s is worked out with. Cells are empty where
unknown. A bad FILE is reported as by info and left out.

Options:
  -o, --output OUT      write to the file OUT instead of standard output ("-"
                        is standard output); OUT is written in one step, never
                        left half written
  -d, --output-dir DIR  write into the existing folder DIR, one CSV per FILE
  -f, --force           replace OUT, or the CSVs in DIR, if they exist;
                        without it an existing file is kept and reported, and
                        with -d the other files are still written. A FILE or
                        its sidecar is never written over, even with --force
      --long            write all FILEs as one long table
      --fps F           the frame rate for time_s, frames per second (above 0,
                        at most 1000); it wins over a sidecar's frame rate but
                        not over its measured frame times
  -h, --help            show this help and exit

Exit status: 0 on success, 1 when a FILE is bad, an output exists (without
--force), is a FILE or cannot be written, or DIR is not a folder, 2 on bad
usage.
)"};

constexpr CommandHelp ImportHelp{"import", R"(Usage: necker-data import IN.csv OUT.nck [--force]
Make a ".nck" recording that the window can plot from a CSV file: an optional
header line of the six names AngleX,AngleY,DistX,DistY,MouseX,MouseY, then
one row of six ","-separated numbers per sample, "." as decimal point
(C locale). Blank lines and CR LF line ends are accepted. The header may
start with the columns sample and time_s that 'necker-data csv' writes; the
rows then hold them too, and they are skipped. The recording keeps three
decimals of each value, as the window saves it.

OUT is given the ".nck" extension as the window's save dialog does: "run.txt"
becomes "run.nck", "run" becomes "run.nck".

The import is refused, with a message naming the line, for a row without six
numbers, a value that is not finite, no rows at all, more than 3600 rows or a
line longer than 65536 characters. IN must be a regular file: a pipe or a
device is refused. OUT is written in one step: a refused or failed import
leaves no file, and IN is never written over.

Options:
  -f, --force  replace OUT if it exists (without it, an existing OUT is kept
               and the import refused)
  -h, --help   show this help and exit

Exit status: 0 on success, 1 when the import is refused or fails, 2 on bad
usage.
)"};

constexpr CommandHelp PlotHelp{"plot", R"(Usage: necker-data plot FILE --series LIST [--size WxH] -o OUT.png [--force]
  or:  necker-data plot FILE --series LIST --fit [--fps F] [--max-delay MS] ... -o OUT.png
Draw into a PNG image exactly the picture that View Data draws for FILE on a
client area of W x H pixels: each selected series in its own band, in plot
number order, with the window's colours. Needs no display.

With --fit, draw over the band of each selected mouse series (5 MouseX,
6 MouseY) the series of the control model fitted to that axis, as
'necker-data fit' fits it, as a thin black line, so that the fit can be
judged by eye. LIST must then hold a mouse series.

LIST is plot numbers or series names separated by ",", such as 1,3,5 or
AngleX,DistX (names in any case):
  1 AngleX   2 AngleY   3 DistX   4 DistY   5 MouseX   6 MouseY

Options:
  -s, --series LIST   the series to plot (required, not empty)
      --size WxH      the client area in pixels, each side 1 to 16384
                      (default 1280x720)
  -o, --output OUT    the PNG file to write (required; "-" is standard
                      output); it is written in one step, never left half
                      written
  -f, --force         replace OUT if it exists; FILE and its sidecar are
                      never written over, even with --force
      --fit           draw the fitted control model over the mouse bands
      --fps F         the frame rate for the fit (default: the sidecar's)
      --max-delay MS  the longest delay the fit tries (default 500)
  -h, --help          show this help and exit

Exit status: 0 on success, 1 when FILE is bad, has no frame rate for --fit,
OUT exists (without --force), is FILE or cannot be written, 2 on bad usage.
)"};

constexpr CommandHelp StatsHelp{"stats", R"(Usage: necker-data stats FILE... [--csv]
Print the tracking measures of each ".nck" file, one row per file and axis
(X and Y). With a, d and m the angle, disturbance and mouse series of the axis:
  rms_a, rms_d, rms_m  root mean square deviation from the series' mean
  corr_md              Pearson correlation of m with d (near -1 when the
                       participant opposes the disturbance)
  control              rms_a / sqrt(rms_d^2 + rms_m^2) (near 1 when mouse and
                       disturbance are unrelated, near 0 under good control)
  n                    the number of samples
  duration_s           how long the run took, from its run sidecar: the
                       measured duration, else n / its frame rate
  complete             yes when the run recorded all it was to record, no
                       when it was stopped early, from its run sidecar
"n/a" marks a measure that is undefined: corr_md when m or d is constant,
control when d and m are both constant. duration_s and complete are empty in
CSV when the file has no sidecar that tells them, and "-" in the table.
A bad file is reported on standard error as by info, and left out.

Options:
      --csv   print CSV (header file,axis,rms_a,rms_d,rms_m,corr_md,control,
              n,duration_s,complete; numbers in full precision) instead of a
              table
  -h, --help  show this help and exit

Exit status: 0 when every file is good, 1 otherwise, 2 on bad usage.
)"};

constexpr CommandHelp FitHelp{"fit", R"(Usage: necker-data fit FILE... [--csv] [--fps F] [--max-delay MS]
Fit a model of the participant's control to each axis of each ".nck" file and
print its parameters, one row per file and axis (X and Y).

The model, with m the recorded mouse angle, d the disturbance, fps the frame
rate, k >= 0 the gain per second, L >= 0 the delay in whole samples and r the
reference angle:
  m^[0] = m[0]
  m^[i+1] = m^[i] + k (r - (d[j] + m^[j])) / fps,  j = max(0, i - L)
It moves the mouse to hold the angle d + m at r, seeing the angle L samples
late. The fit minimises the sum of (m^[i] - m[i])^2 over every sample.

Columns:
  gain       k, per second
  delay_ms   1000 L / fps
  reference  r, radians
  rms_error  root mean square of m^ - m, radians
  r2         1 - sum (m^ - m)^2 / sum (m - mean m)^2
  corr       Pearson correlation of m^ and m
An axis whose mouse series is constant has nothing to fit: "n/a" in every
measure. reference is "n/a" when the best gain is 0, where the model ignores
it, and corr when m^ is constant.

Method: every delay L from 0 to the longest within --max-delay is tried. For
a given k and L the model is affine in r, so the best r and the error left
follow in closed form from one run of the model. The gain is searched from 0
up to the model's stability limit at that delay, fps * 2 sin(pi / (2 (2L + 1)))
(120/s at L = 0 and 60 fps, 3.1/s at L = 30), beyond which m^ swings ever
wider: first on a grid of 25 gains, denser towards 0, then by golden-section
search between the grid's best gain and its neighbours. The delay with the
least error wins, the shorter one on a tie.

The frame rate is F of --fps when given, else the frame_rate of the file's
run sidecar (the same name with ".json"). A file with neither is an error;
the other files are still fitted.

Options:
      --csv           print CSV (header file,axis,gain,delay_ms,reference,
                      rms_error,r2,corr; numbers in full precision) instead of
                      a table
      --fps F         the frame rate, frames per second (above 0, at most
                      1000); it wins over the sidecars' frame rates
      --max-delay MS  the longest delay tried, in milliseconds, 0 to 60000
                      (default 500)
  -h, --help          show this help and exit

Exit status: 0 when every file is fitted, 1 when a file is bad or has no
frame rate, 2 on bad usage.
)"};

// The command line is wrong: said on stderr with a pointer to the help.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct OptionSpec {
    std::string_view Long;
    char Short = 0; // 0: no short form
    bool TakesValue = false;
};

struct ParsedArguments {
    std::vector<std::string> Positional;
    std::map<std::string, std::string, std::less<>> Options; // by long name
};

const OptionSpec* FindLong(std::span<const OptionSpec> rules, std::string_view name)
{
    for (const OptionSpec& rule : rules)
        if (rule.Long == name)
            return &rule;
    return nullptr;
}

const OptionSpec* FindShort(std::span<const OptionSpec> rules, char name)
{
    for (const OptionSpec& rule : rules)
        if (rule.Short != 0 && rule.Short == name)
            return &rule;
    return nullptr;
}

// GNU-style: options may come before, between or after the arguments; "--"
// ends them; "--name=value", "--name value", "-n value" and "-nvalue" all work.
ParsedArguments ParseArguments(std::span<const std::string> args, std::span<const OptionSpec> rules)
{
    ParsedArguments parsed;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg == "-" || !arg.starts_with('-')) {
            parsed.Positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        const OptionSpec* rule = nullptr;
        std::optional<std::string> value;
        std::string shown;
        if (arg.starts_with("--")) {
            const std::size_t equals = arg.find('=');
            const std::string_view name = std::string_view(arg).substr(2, equals - 2);
            shown = "--" + std::string(name);
            rule = FindLong(rules, name);
            if (rule && equals != std::string::npos) {
                if (!rule->TakesValue)
                    throw UsageError("option " + QuotedForMessage(shown) + " takes no value");
                value = arg.substr(equals + 1);
            }
        } else {
            shown = arg.substr(0, 2);
            rule = FindShort(rules, arg[1]);
            if (rule && arg.size() > 2) {
                if (!rule->TakesValue)
                    throw UsageError("unknown option " + QuotedForMessage(arg));
                value = arg.substr(2);
            }
        }
        if (!rule)
            throw UsageError("unknown option " + QuotedForMessage(shown));
        if (rule->TakesValue && !value) {
            if (i + 1 == args.size())
                throw UsageError("option " + QuotedForMessage(shown) + " needs a value");
            value = args[++i];
        }
        parsed.Options[std::string(rule->Long)] = value.value_or("");
    }
    return parsed;
}

std::optional<std::string> Option(const ParsedArguments& parsed, std::string_view name)
{
    const auto found = parsed.Options.find(name);
    if (found == parsed.Options.end())
        return std::nullopt;
    return found->second;
}

void ExpectArguments(const ParsedArguments& parsed, std::size_t least, std::size_t most,
                     std::string_view missing)
{
    if (parsed.Positional.size() < least)
        throw UsageError("missing " + std::string(missing));
    if (parsed.Positional.size() > most)
        throw UsageError("unexpected argument " + QuotedForMessage(parsed.Positional[most]));
}

constexpr std::size_t Unlimited = SIZE_MAX;

// An output must name a file: "dir/" would give a hidden "dir/.nck" or a
// folder where a file was meant. "-" is standard output.
void ExpectFileName(const std::string& output)
{
    if (output.empty())
        throw UsageError("the output file name is empty");
    if (!IsStandardOutput(output) && HasNoFileName(output))
        throw UsageError("the output " + QuotedForMessage(output) + " names no file, only a folder");
}

struct Context {
    std::ostream& Out;
    std::ostream& Err;
    const PlotAction& Plot;
};

constexpr double MaxDelayMs = 60000.0;

// A number in C-locale notation within [least, most]; `aboveLeast` excludes least.
std::optional<double> ParseBoundedNumber(std::string_view text, double least, double most,
                                         bool aboveLeast)
{
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size())
        return std::nullopt;
    if (!(aboveLeast ? value > least : value >= least) || !(value <= most))
        return std::nullopt;
    return value;
}

std::optional<double> FpsOption(const ParsedArguments& parsed)
{
    const std::optional<std::string> text = Option(parsed, "fps");
    if (!text)
        return std::nullopt;
    const std::optional<double> fps = ParseBoundedNumber(*text, 0.0, MaxFrameRate, true);
    if (!fps)
        throw UsageError("invalid frame rate " + QuotedForMessage(*text)
                         + ": give frames per second above 0, at most 1000");
    return fps;
}

double MaxDelayOption(const ParsedArguments& parsed)
{
    const std::optional<std::string> text = Option(parsed, "max-delay");
    if (!text)
        return 500.0;
    const std::optional<double> delay = ParseBoundedNumber(*text, 0.0, MaxDelayMs, false);
    if (!delay)
        throw UsageError("invalid delay " + QuotedForMessage(*text) + ": give milliseconds from 0 to 60000");
    return *delay;
}

int RunInfo(const ParsedArguments& parsed, const Context& context)
{
    ExpectArguments(parsed, 1, Unlimited, "FILE");
    return InfoCommand(parsed.Positional, context.Out, context.Err);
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

int RunCsv(const ParsedArguments& parsed, const Context& context)
{
    const std::optional<std::string> output = Option(parsed, "output");
    const std::optional<std::string> folder = Option(parsed, "output-dir");
    const bool longTable = Option(parsed, "long").has_value();
    if (output && folder)
        throw UsageError("options '--output' and '--output-dir' cannot be given together");
    if (longTable && folder)
        throw UsageError("options '--long' and '--output-dir' cannot be given together");
    if (output)
        ExpectFileName(*output);
    if (folder && folder->empty())
        throw UsageError("option '--output-dir' needs a folder name");
    const std::optional<double> fps = FpsOption(parsed);
    const bool force = Option(parsed, "force").has_value();

    if (longTable) {
        ExpectArguments(parsed, 1, Unlimited, "FILE");
        return LongCsvCommand(parsed.Positional, output, force, fps, context.Out, context.Err);
    }
    if (folder) {
        ExpectArguments(parsed, 1, Unlimited, "FILE");
        RefuseSharedCsvNames(parsed.Positional);
        return CsvToFolderCommand(parsed.Positional, *folder, force, fps, context.Err);
    }
    if (parsed.Positional.size() > 1)
        throw UsageError("several files need '--output-dir DIR' or '--long'"
                         + std::string(output ? ", not '--output' alone" : ""));
    ExpectArguments(parsed, 1, 1, "FILE");
    return CsvCommand(parsed.Positional[0], output, force, fps, context.Out, context.Err);
}

int RunImport(const ParsedArguments& parsed, const Context& context)
{
    ExpectArguments(parsed, 2, 2,
                    parsed.Positional.empty() ? "IN.csv and OUT.nck" : "OUT.nck");
    ExpectFileName(parsed.Positional[1]);
    return ImportCommand(parsed.Positional[0], parsed.Positional[1],
                         Option(parsed, "force").has_value(), context.Err);
}

int RunPlot(const ParsedArguments& parsed, const Context& context)
{
    ExpectArguments(parsed, 1, 1, "FILE");
    PlotRequest request;
    request.File = parsed.Positional[0];

    const std::optional<std::string> series = Option(parsed, "series");
    if (!series)
        throw UsageError("option '--series' is required");
    const std::optional<TPlotSet> set = ParseSeriesList(*series);
    if (!set)
        throw UsageError("invalid series list " + QuotedForMessage(*series)
                         + ": give plot numbers 1-6 or series names, separated by ','");
    request.Series = *set;

    if (const std::optional<std::string> size = Option(parsed, "size")) {
        const std::optional<ClientSize> parsedSize = ParseClientSize(*size);
        if (!parsedSize)
            throw UsageError("invalid size " + QuotedForMessage(*size) + ": give WxH, each side 1 to "
                             + std::to_string(MaxPlotSide));
        request.Width = parsedSize->Width;
        request.Height = parsedSize->Height;
    }

    request.Fit = Option(parsed, "fit").has_value();
    if (request.Fit) {
        if (!request.Series.test(5) && !request.Series.test(6))
            throw UsageError("option '--fit' draws over the mouse series: give 5 (MouseX) or 6 (MouseY) in '--series'");
        request.Fps = FpsOption(parsed);
        request.MaxDelayMs = MaxDelayOption(parsed);
    } else if (Option(parsed, "fps") || Option(parsed, "max-delay")) {
        throw UsageError("options '--fps' and '--max-delay' are for '--fit'");
    }

    const std::optional<std::string> output = Option(parsed, "output");
    if (!output)
        throw UsageError("option '-o OUT.png' is required");
    ExpectFileName(*output);
    request.Output = *output;
    request.Force = Option(parsed, "force").has_value();
    return context.Plot(request);
}

int RunStats(const ParsedArguments& parsed, const Context& context)
{
    ExpectArguments(parsed, 1, Unlimited, "FILE");
    return StatsCommand(parsed.Positional, Option(parsed, "csv").has_value(), context.Out,
                        context.Err);
}

int RunFit(const ParsedArguments& parsed, const Context& context)
{
    ExpectArguments(parsed, 1, Unlimited, "FILE");
    FitRequest request;
    request.Files = parsed.Positional;
    request.Csv = Option(parsed, "csv").has_value();
    request.Fps = FpsOption(parsed);
    request.MaxDelayMs = MaxDelayOption(parsed);
    return FitCommand(request, context.Out, context.Err);
}

struct Command {
    const CommandHelp& Help;
    std::vector<OptionSpec> Options;
    int (*Run)(const ParsedArguments&, const Context&);
};

const std::vector<Command>& Commands()
{
    static const std::vector<Command> commands = {
        {InfoHelp, {}, RunInfo},
        {CsvHelp,
         {{"output", 'o', true},
          {"output-dir", 'd', true},
          {"long", 0, false},
          {"fps", 0, true},
          {"force", 'f', false}},
         RunCsv},
        {ImportHelp, {{"force", 'f', false}}, RunImport},
        {PlotHelp,
         {{"series", 's', true},
          {"size", 0, true},
          {"output", 'o', true},
          {"fit", 0, false},
          {"fps", 0, true},
          {"max-delay", 0, true},
          {"force", 'f', false}},
         RunPlot},
        {StatsHelp, {{"csv", 0, false}}, RunStats},
        {FitHelp, {{"csv", 0, false}, {"fps", 0, true}, {"max-delay", 0, true}}, RunFit},
    };
    return commands;
}

const Command* FindCommand(std::string_view name)
{
    for (const Command& command : Commands())
        if (command.Help.Name == name)
            return &command;
    return nullptr;
}

int UsageFailure(std::ostream& err, const std::string& message, std::string_view command)
{
    err << ProgramName << ": " << message << '\n'
        << "Try '" << ProgramName << (command.empty() ? "" : " ") << command
        << " --help' for more information.\n";
    return ExitUsage;
}

} // namespace

int RunNeckerData(std::span<const std::string> args, std::ostream& out, std::ostream& err,
                  const PlotAction& plot)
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
    if (first == "help") {
        const Command* command = FindCommand(args[1]);
        if (!command)
            return UsageFailure(err, "unknown command " + QuotedForMessage(args[1]), "");
        out << command->Help.Text;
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
        out << command->Help.Text;
        return ExitSuccess;
    }
    try {
        const ParsedArguments parsed = ParseArguments(rest, command->Options);
        return command->Run(parsed, Context{out, err, plot});
    } catch (const UsageError& error) {
        return UsageFailure(err, error.what(), command->Help.Name);
    } catch (const std::bad_alloc&) {
        // The last resort: the commands report it per file where they can.
        err << ProgramName << ": " << NotEnoughMemoryAtAll << '\n';
        return ExitDataProblem;
    }
}
