/*
 * Implements the info command, which prints one text block per file. Each block gives the sample
 * count, a line for each thing the run's sidecar records, and the mean, standard deviation,
 * minimum and maximum of every series. ForEachRecording, given the context's worker count, builds
 * the blocks through the first lambda and passes them to the second. The second lambda writes
 * them, putting a blank line between blocks. With more than one file, each block starts with its
 * escaped file name.
 */
#include "cli/InfoCommand.h"

#include "analysis/SeriesStatistics.h"
#include "cli/ExitCode.h"
#include "cli/FileTable.h"
#include "cli/HelpTexts.h"
#include "cli/LoadRecording.h"
#include "cli/ShortestDecimal.h"
#include "data/MessageText.h"

#include <ostream>
#include <string>
#include <vector>

namespace {

// Joins only the conditions the sidecar sets, as name=value pairs separated by single spaces. For
// example, with only ControlX and DisturbY set the text is the control_x pair, a space, then the
// disturb_y pair, and unset ones leave no gap. It is empty when none is set, so the caller omits
// the line.
std::string Conditions(const RunSidecar& s)
{
    std::string text;
    const std::pair<const char*, const std::optional<bool>&> conditions[] = {
        {"control_x", s.ControlX}, {"control_y", s.ControlY},
        {"disturb_x", s.DisturbX}, {"disturb_y", s.DisturbY}};
    for (const auto& [name, value] : conditions) {
        if (value)
            text += std::string(text.empty() ? "" : " ") + name + "=" + YesNo(*value);
    }
    return text;
}

// What the sidecar says about the run, a line per thing known.
std::string DescriptionLines(const Recording& recording)
{
    // A recording without a sidecar adds no lines, leaving only the sample count and the series
    // statistics.
    if (!recording.Sidecar)
        return {};
    const RunSidecar& s = *recording.Sidecar;
    std::string lines;
    const auto line = [&](std::string_view label, const std::string& value) {
        lines += std::string(label) + ": " + value + '\n';
    };
    // Labels typed by the experimenter are escaped as file names are.
    if (s.Participant)
        line("participant", EscapedForMessage(*s.Participant));
    if (s.Session)
        line("session", EscapedForMessage(*s.Session));
    if (s.Run)
        line("run", std::to_string(*s.Run));
    if (s.Condition)
        line("condition", EscapedForMessage(*s.Condition));
    if (s.Practice)
        line("practice", YesNo(*s.Practice));
    if (s.Started)
        line("started", EscapedForMessage(*s.Started));
    if (s.FrameRate)
        line("frame rate", RoundedDecimal(*s.FrameRate) + " fps");
    // The duration comes from RunDuration, not from a sidecar field, and is skipped when it yields
    // nothing.
    if (const std::optional<double> duration = RunDuration(recording))
        line("duration", RoundedDecimal(*duration) + " s");
    if (s.StoppedEarly)
        line("stopped early", YesNo(*s.StoppedEarly));
    // Said only of a recovered run: "no" would be noise on every other.
    if (s.Recovered.value_or(false))
        line("recovered", "yes, from the journal of a run the program did not get to save");
    if (const std::string conditions = Conditions(s); !conditions.empty())
        line("conditions", conditions);
    if (s.Timing) {
        const RunSidecarTiming& t = *s.Timing;
        line("timing", std::to_string(t.Frames) + " frames in " + RoundedDecimal(t.DurationS)
                           + " s (" + RoundedDecimal(t.Fps) + " fps), longest frame "
                           + RoundedDecimal(t.LongestFrameMs) + " ms, late frames "
                           + std::to_string(t.LateFrames));
        // The shown-latency line needs all three figures; with any one missing it is left out
        // entirely.
        if (t.ShownLatencyMedianMs && t.ShownLatencyP99Ms && t.ShownLatencyMaxMs) {
            line("shown", "median " + RoundedDecimal(*t.ShownLatencyMedianMs) + " ms, p99 "
                              + RoundedDecimal(*t.ShownLatencyP99Ms) + " ms, max " + RoundedDecimal(*t.ShownLatencyMaxMs)
                              + " ms after the frame's start"
                              + (s.ShownMethod ? " (" + EscapedForMessage(*s.ShownMethod) + ")" : std::string()));
        }
    }
    // With what counted them, as the shown line says how it was timed.
    if (s.MissedRefreshes)
        line("missed refreshes",
             std::to_string(*s.MissedRefreshes)
                 + (s.MissedRefreshesSource ? " (" + EscapedForMessage(*s.MissedRefreshesSource) + ")" : std::string()));
    return lines;
}

std::string InfoBlock(const Recording& recording)
{
    const std::vector<TSample>& samples = recording.Samples;
    // The sample count always leads the block, whatever else is known.
    std::string block = "samples: " + std::to_string(samples.size()) + '\n';
    block += DescriptionLines(recording);
    // Series are numbered from 1 to SeriesCount, each summarised over the same samples.
    for (int p = 1; p <= SeriesCount; ++p) {
        const SeriesSummary s = SummariseSeries(samples, p);
        block += std::string(SeriesName(p)) + " mean=" + RoundedDecimal(s.Mean)
                 + " sd=" + RoundedDecimal(s.StandardDeviation)
                 + " min=" + RoundedDecimal(s.Minimum) + " max=" + RoundedDecimal(s.Maximum)
                 + '\n';
    }
    return block;
}

int Info(const std::vector<std::string>& files, const CommandContext& context)
{
    // Records whether a block has been written yet, so the separator only ever goes between
    // blocks.
    bool first = true;
    return ForEachRecording(
        files, context.Workers, context.Err,
        [&](const Recording& recording, std::ostream&) {
            std::string block;
            // The file-name header appears only with several files, matching the separator rule
            // below.
            if (files.size() > 1)
                block = EscapedForMessage(recording.File) + ":\n";
            // Every loaded recording yields a block; the messages stream is not written to here.
            return std::optional(block + InfoBlock(recording));
        },
        [&](std::string&& block) {
            // Blocks are set apart only once it is known which files gave one.
            context.Out << (first || files.size() == 1 ? "" : "\n") << block;
            first = false;
        });
}

int RunInfo(const ParsedArguments& arguments, const CommandContext& context)
{
    // At least one file is required, with no upper limit.
    ExpectArguments(arguments, 1, Unlimited, "FILE");
    return Info(arguments.Positional, context);
}

} // namespace

const Command& InfoCommand()
{
    static const Command command{"info", InfoHelp, {}, RunInfo};
    return command;
}
