#include "cli/ReportCommand.h"

#include "cli/ExitCode.h"
#include "cli/HelpTexts.h"
#include "cli/InInputOrder.h"
#include "cli/LoadRecording.h"
#include "cli/OutputWriter.h"
#include "cli/PerFile.h"
#include "cli/ReportPage.h"
#include "cli/RunFigures.h"
#include "cli/RunReview.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <ostream>
#include <sstream>
#include <tuple>

namespace {

struct ReportOptions {
    OutputTarget Output;
    std::string Title = "Necker cube tracking: study report";
    ReviewOptions Review;
};

// Participants, then sessions, then runs in their order; files without a
// sidecar last, by name.
bool InRunOrder(const RunReview& a, const RunReview& b)
{
    const auto key = [](const RunReview& r) {
        return std::make_tuple(!r.HasSidecar, r.Sidecar.Participant.value_or(""), r.Sidecar.Session.value_or(""),
                               r.Sidecar.Run.value_or(0), r.File);
    };
    return key(a) < key(b);
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string CommandLineOf(const ParsedArguments& arguments)
{
    std::string line = "necker-data report";
    for (const auto& [name, value] : arguments.InOrder)
        line += " --" + name + (value.empty() && name == "force" ? "" : " " + value);
    for (const std::string& file : arguments.Positional)
        line += " " + file;
    return line;
}

// Pass 2: each run's figures in the order of `reviews`, its file read again
// so that no more than a few runs' samples are held at once.
void WriteRuns(const std::vector<RunReview>& reviews, const FigureRenderer& render, OutputWriter& writer,
               const CommandContext& context, std::ostream& problems)
{
    const RunReview* previous = nullptr;
    InInputOrder(
        reviews.size(), context.Workers, problems,
        [&](std::size_t i, std::ostream& messages) {
            std::vector<Figure> figures;
            ForOneFile(reviews[i].File, messages, [&]() -> int {
                // What the first reading said (an unusable sidecar) was told
                // then; only a file that changed since has news.
                std::ostringstream again;
                const std::optional<Recording> recording = LoadRecording(reviews[i].File, again);
                if (!recording) {
                    messages << again.str();
                    return ExitDataProblem;
                }
                figures = RunTraceFigures(*recording, reviews[i], "", TraceChoice{}, RunFigureWidth, RunFigureHeight);
                return ExitSuccess;
            });
            return figures;
        },
        [&](std::size_t i, std::vector<Figure>&& figures) {
            std::vector<std::string> svgs;
            for (const Figure& figure : figures)
                svgs.push_back(render(figure, FigureFormat::Svg));
            if (reviews[i].Intervals && reviews[i].FrameRate)
                svgs.push_back(render(FrameIntervalFigure(*reviews[i].Intervals, *reviews[i].FrameRate, RunFigureWidth,
                                                          IntervalFigureHeight),
                                      FigureFormat::Svg));
            writer.Write(RunSection(reviews[i], previous, svgs, "r" + std::to_string(i) + "-"));
            previous = &reviews[i];
        });
}

int RunReport(const ParsedArguments& arguments, const CommandContext& context)
{
    ExpectArguments(arguments, 1, Unlimited, "FILE");
    const std::optional<std::string> out = arguments.Option("output");
    if (!out)
        throw UsageError("missing -o REPORT.html");
    ReportOptions options{ParseOutputTarget(*out, arguments.Has("force")), {}, {}};
    if (const auto title = arguments.Option("title"))
        options.Title = *title;
    options.Review.SkipS = SkipOption(arguments);
    if (!context.Figures) {
        context.Err << "necker-data: report: the figures are drawn by necker-data-plot, which is not here\n";
        return ExitDataProblem;
    }
    InputFiles inputs;
    for (const std::string& file : arguments.Positional)
        inputs.AddRecording(file);
    if (!MayWrite(options.Output, inputs, context.Err))
        return ExitDataProblem;

    try {
        OutputWriter writer(options.Output, context.Out);
        // What goes wrong is told on standard error and listed in the report.
        std::ostringstream problems;
        std::vector<RunReview> reviews;
        int exitCode = ForEachRecording(
            arguments.Positional, context.Workers, problems,
            [&](const Recording& recording, std::ostream& messages) -> std::optional<RunReview> {
                MadeReview made = ReviewRun(recording, options.Review);
                if (made.Problem)
                    Complain(messages, recording.File, *made.Problem);
                return std::move(made.Review);
            },
            [&](RunReview&& review) { reviews.push_back(std::move(review)); });
        context.Err << problems.str();
        std::stable_sort(reviews.begin(), reviews.end(), InRunOrder);

        const FigureRenderer& render = *context.Figures;
        writer.Write(PageStart(options.Title));
        writer.Write(StudySection(reviews, Lines(problems.str())));
        std::size_t conditionNumber = 0;
        for (const ConditionGroup& group : ConditionGroups(reviews)) {
            std::vector<std::string> svgs;
            for (const Figure& figure :
                 ConditionFigures(group.Runs, TrackingMeasures(), DotFigureWidth, DotFigureHeight))
                svgs.push_back(render(figure, FigureFormat::Svg));
            writer.Write(ConditionSection(group, svgs, "c" + std::to_string(conditionNumber++) + "-"));
        }
        writer.Write(RunsHeading());
        std::ostringstream later;
        WriteRuns(reviews, render, writer, context, later);
        context.Err << later.str();
        if (!later.str().empty())
            exitCode = ExitDataProblem;
        writer.Write(ProvenanceSection(arguments.Positional, CommandLineOf(arguments), Lines(later.str())));
        writer.Write(PageEnd());
        writer.Commit();
        return exitCode;
    } catch (const DataFileError& error) {
        ComplainOfOutput(context.Err, options.Output, error);
        return ExitDataProblem;
    } catch (const std::exception& error) {
        Complain(context.Err, OutputName(options.Output), error.what());
        return ExitDataProblem;
    }
}

} // namespace

const Command& ReportCommand()
{
    static const Command command{"report",
                                 ReportHelp,
                                 {{"output", 'o', true}, {"title", 0, true}, {"skip", 0, true}, {"force", 'f', false}},
                                 RunReport};
    return command;
}
