#include "cli/ReportCommand.h"

#include "cli/ExitCode.h"
#include "cli/HelpTexts.h"
#include "cli/InInputOrder.h"
#include "cli/LoadRecording.h"
#include "cli/OutputWriter.h"
#include "cli/PerFile.h"
#include "cli/ReportPage.h"
#include "cli/ReusedMemory.h"
#include "cli/RunFigures.h"
#include "cli/RunReview.h"
#include "cli/SectionSpool.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <ostream>
#include <sstream>
#include <string_view>
#include <tuple>
#include <utility>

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

// A run's review with its trace figures, made where its file is read.
struct ReviewedRun {
    RunReview Review;
    std::vector<Figure> Traces;
};

// A row of figures, each drawn and placed before the next is drawn.
class FigureRow {
public:
    FigureRow(const FigureRenderer& render, std::string idPrefix) : render_(render), idPrefix_(std::move(idPrefix)) {}

    std::string Html(const Figure& figure)
    {
        return FigureHtml(render_(figure, FigureFormat::Svg), idPrefix_ + std::to_string(count_++) + "-");
    }

private:
    const FigureRenderer& render_;
    std::string idPrefix_;
    std::size_t count_ = 0;
};

// A run's section with its figures, drawn as its file comes, in input order.
std::string RunSectionHtml(const ReviewedRun& run, const FigureRenderer& render, const std::string& idPrefix)
{
    std::string html = RunSection(run.Review);
    html += FiguresStart();
    FigureRow row(render, idPrefix);
    for (const Figure& figure : run.Traces)
        html += row.Html(figure);
    if (run.Review.Intervals && run.Review.FrameRate)
        html += row.Html(
            FrameIntervalFigure(*run.Review.Intervals, *run.Review.FrameRate, RunFigureWidth, IntervalFigureHeight));
    html += FiguresEnd();
    html += RunEnd();
    return html;
}

// `items` put in `order` (a permutation of their indices) in place: a
// study's reviews are not held twice.
std::vector<RunReview> InOrder(std::vector<RunReview> items, const std::vector<std::size_t>& order)
{
    // Position p takes the item at order[p]; each cycle of the permutation
    // is followed once, moving one item aside.
    std::vector<bool> placed(items.size(), false);
    for (std::size_t start = 0; start < items.size(); ++start) {
        if (placed[start])
            continue;
        RunReview aside = std::move(items[start]);
        std::size_t at = start;
        while (order[at] != start) {
            items[at] = std::move(items[order[at]]);
            placed[at] = true;
            at = order[at];
        }
        items[at] = std::move(aside);
        placed[at] = true;
    }
    return items;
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
        const FigureRenderer& render = *context.Figures;
        // Each run is reviewed and its figures made on the workers as its
        // file is read, and drawn here meanwhile; its section waits aside
        // until the study at a glance, which needs every run, is written.
        SectionSpool spool;
        std::vector<RunReview> reviews;
        std::vector<SectionSpool::Piece> sections;
        reviews.reserve(arguments.Positional.size());
        sections.reserve(arguments.Positional.size());
        int exitCode = ForEachRecording(
            arguments.Positional, context.Workers, problems,
            [&](const Recording& recording, std::ostream& messages) -> std::optional<ReviewedRun> {
                MadeReview made = ReviewRun(recording, options.Review);
                if (made.Problem)
                    Complain(messages, recording.File, *made.Problem);
                if (!made.Review)
                    return std::nullopt;
                ReviewedRun run{std::move(*made.Review), {}};
                run.Traces = RunTraceFigures(recording, run.Review, "", TraceChoice{}, RunFigureWidth, RunFigureHeight);
                return run;
            },
            [&](ReviewedRun&& run) {
                const std::string prefix = "r" + std::to_string(reviews.size()) + "-";
                sections.push_back(spool.Append(RunSectionHtml(run, render, prefix)));
                // The frame intervals are drawn now; the rest stays for the
                // study's sections. Copied on this thread, so that it lies
                // in this thread's memory rather than scattered through the
                // workers', where it would keep them from reusing theirs.
                run.Review.Intervals.reset();
                reviews.push_back(run.Review);
            });
        // The workers' memory stays theirs after them; the page's last
        // sections need none of it.
        GiveBackFreedMemory();
        context.Err << problems.str();
        std::vector<std::size_t> order(reviews.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return InRunOrder(reviews[a], reviews[b]); });
        const std::vector<RunReview> sorted = InOrder(std::move(reviews), order);

        writer.Write(PageStart(options.Title));
        writer.Write(StudySection(sorted, Lines(problems.str())));
        std::size_t conditionNumber = 0;
        for (const ConditionGroup& group : ConditionGroups(sorted)) {
            writer.Write(ConditionSection(group));
            writer.Write(FiguresStart());
            FigureRow row(render, "c" + std::to_string(conditionNumber++) + "-");
            for (const Figure& figure :
                 ConditionFigures(group.Runs, TrackingMeasures(), DotFigureWidth, DotFigureHeight))
                writer.Write(row.Html(figure));
            writer.Write(FiguresEnd());
        }
        writer.Write(RunsHeading());
        const RunReview* previous = nullptr;
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            writer.Write(RunHeading(sorted[i], previous));
            spool.CopyOut(sections[order[i]], [&writer](std::string_view text) { writer.Write(text); });
            previous = &sorted[i];
        }
        writer.Write(ProvenanceSection(arguments.Positional, CommandLineOf(arguments)));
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
