/*
 * Parses and checks the `plot` command line into a PlotRequest, then carries out such a request in
 * one of two ways: window-style PNG images of each file's plot, or one run's figure drawn by a
 * FigureRenderer. RunPlot only validates options and hands the request to the context's Plot;
 * WritePlotImages and WriteFigure do the drawing and writing, given a renderer. For images, each
 * file goes WritePlotImages → WriteImage → PlotImage, which loads the recording, lays out the
 * geometry, adds model lines when asked and renders. ForOneFile wraps each file's work, so running
 * out of memory fails only that file.
 */
#include "cli/PlotCommand.h"

#include "analysis/AxisModelFit.h"
#include "cli/ExitCode.h"
#include "cli/FolderOutput.h"
#include "cli/HelpTexts.h"
#include "cli/InInputOrder.h"
#include "cli/LoadRecording.h"
#include "cli/Messages.h"
#include "cli/OutputWriter.h"
#include "cli/PerFile.h"
#include "cli/RunFigures.h"
#include "cli/RunReview.h"
#include "core/PlotColours.h"
#include "data/MessageText.h"
#include "data/PlotGeometry.h"

#include <algorithm>
#include <exception>
#include <new>
#include <ostream>
#include <variant>

namespace {

// Width of the fitted model lines, passed to ComputePlotLine for each mouse band.
constexpr int ModelPenWidth = 1;

// The fitted models as lines over the mouse bands of `geometry`. False after
// saying why when the frame rate is unknown.
bool AddModelLines(PlotGeometry& geometry, const Recording& recording, const PlotRequest& request,
                   std::ostream& err)
{
    // The model needs a rate: --fps wins, else the sidecar's. With neither, the whole fit is
    // refused and the caller draws no image.
    const std::optional<double> rate = FrameRate(recording, request.Fps);
    if (!rate) {
        Complain(err, recording.File, NoFrameRateMessage(recording.File));
        return false;
    }
    // Only bands 5 and 6 get a model: band 5 is fitted on the X axis, band 6 on Y, and every other
    // band is skipped.
    for (const PlotBand& band : geometry.Bands) {
        if (band.PlotNumber != 5 && band.PlotNumber != 6)
            continue;
        const Axis axis = band.PlotNumber == 5 ? Axis::X : Axis::Y;
        const std::optional<ControlModelFit> fit =
            FitAxis(recording.Samples, axis, *rate, request.MaxDelayMs);
        // A constant series has no fit. It is reported and the other mouse band is still tried, so
        // the function still returns true.
        if (!fit) {
            Complain(err, recording.File,
                     std::string(SeriesName(band.PlotNumber)) + " is constant: no model to draw");
            continue;
        }
        // The model's curve over the samples is laid into this band's space and drawn in black at
        // ModelPenWidth.
        geometry.Lines.push_back(ComputePlotLine(geometry, band,
                                                 AxisModel(recording.Samples, axis, *fit, *rate),
                                                 Black, ModelPenWidth));
    }
    return true;
}

// The run's title as its sidecar tells it, else its file's name.
std::string RunTitle(const Recording& recording)
{
    // Without a usable sidecar the title is just the file name, escaped for messages.
    if (!recording.Sidecar)
        return EscapedForMessage(recording.File);
    const RunSidecar& s = *recording.Sidecar;
    std::string title;
    // Puts ", " before every part but the first: participant P1, session 2 and run 3 give
    // "participant P1, session 2, run 3".
    const auto add = [&title](const std::string& part) { title += (title.empty() ? "" : ", ") + part; };
    if (s.Participant)
        add("participant " + *s.Participant);
    if (s.Session)
        add("session " + *s.Session);
    if (s.Run)
        add("run " + std::to_string(*s.Run));
    if (s.Condition)
        add("condition " + *s.Condition + (s.Practice.value_or(false) ? " (practice)" : ""));
    // A sidecar that names none of these parts also falls back to the file name.
    return title.empty() ? EscapedForMessage(recording.File) : title;
}

// One chart of the run's chosen traces: an axis's own when only one is
// shown, else each trace named with its axis.
Figure RunFigure(const Recording& recording, const RunReview& review, const PlotRequest& request)
{
    const TPlotSet& set = request.Series;
    // One flag per pair of series, from the plot numbers asked for: 3 or 4, then 5 or 6, then 1 or
    // 2, then 5 or 6 again.
    const TraceChoice choice{set.test(3) || set.test(4), set.test(5) || set.test(6), set.test(1) || set.test(2),
                             set.test(5) || set.test(6)};
    RunReview shown = review;
    // An axis is left out when none of its series was asked for.
    std::erase_if(shown.Axes, [&](const AxisReview& a) {
        // X stays when 1, 3 or 5 was asked, and Y when 2, 4 or 6 was: --series 5 alone keeps only
        // the X axis.
        return a.Which == Axis::X ? !(set.test(1) || set.test(3) || set.test(5))
                                  : !(set.test(2) || set.test(4) || set.test(6));
    });
    std::vector<Figure> figures = RunTraceFigures(recording, shown, "", choice, request.Width, request.Height);
    Figure figure;
    figure.Title = RunTitle(recording);
    figure.X.Title = "time (s)";
    figure.Y.Title = "angle (rad)";
    figure.Width = request.Width;
    figure.Height = request.Height;
    // The per-axis figures are merged into one chart. Axis settings are copied from each figure in
    // turn, so the last figure's settings stand.
    for (Figure& one : figures) {
        figure.X = one.X;
        figure.Y = one.Y;
        const bool both = figures.size() > 1;
        for (FigureSeries& series : one.Series) {
            // With two figures each series gets an "X " or "Y " prefix, chosen by whether its
            // figure's title holds "axis X".
            if (both)
                series.Name = (one.Title.find("axis X") != std::string::npos ? "X " : "Y ") + series.Name;
            figure.Series.push_back(std::move(series));
        }
    }
    // With one figure, its own title follows the run's, after a comma.
    if (figures.size() == 1)
        figure.Title += ", " + figures.front().Title;
    return figure;
}

// The image of the plot of `file`, or nothing after saying why not.
std::optional<std::string> PlotImage(const PlotRequest& request, const std::string& file,
                                     const OutputTarget& output, const PngRenderer& render,
                                     std::ostream& err)
{
    // A bad data file has already been reported by LoadRecording.
    const std::optional<Recording> recording = LoadRecording(file, err);
    if (!recording)
        return std::nullopt;
    PlotGeometry geometry = ComputePlotGeometry(request.Series, recording->Samples, PlotColourTable,
                                                request.Width, request.Height);
    // Model lines are added only with --fit. An unknown frame rate stops the image; a constant
    // series does not.
    if (request.Fit && !AddModelLines(geometry, *recording, request, err))
        return std::nullopt;
    try {
        // Render failures are named by the output, not the data file: running out of memory here
        // gets its own drawing message, and any other failure gets its what() text.
        return render(geometry);
    } catch (const std::bad_alloc&) {
        Complain(err, OutputName(output), "There is not enough memory to draw the image");
    } catch (const std::exception& error) {
        Complain(err, OutputName(output), error.what());
    }
    return std::nullopt;
}

// The image of `file` written to `output`. The output is opened first, so
// that one that may not be written is refused before the file is read.
int WriteImage(const PlotRequest& request, const std::string& file, const OutputTarget& output,
               const PngRenderer& render, std::ostream& out, std::ostream& err)
{
    // ForOneFile turns memory exhaustion anywhere in this file's work into exit code 1 for this
    // file alone.
    return ForOneFile(file, err, [&]() -> int {
        try {
            OutputWriter writer(output, out);
            const std::optional<std::string> png = PlotImage(request, file, output, render, err);
            if (!png)
                return ExitDataProblem;
            // The image is written and committed only once it is fully rendered; a missing image
            // returns before Commit.
            writer.Write(*png);
            writer.Commit();
            return ExitSuccess;
        } catch (const DataFileError& error) {
            ComplainOfOutput(err, output, error);
            return ExitDataProblem;
        }
    });
}

int RunPlot(const ParsedArguments& arguments, const CommandContext& context)
{
    const std::optional<std::string> output = arguments.Option("output");
    const std::optional<std::string> folder = arguments.Option("output-dir");
    // The checks run in this order, so the first problem found is the one reported: -o together
    // with -d, then an empty -d, then several files without -d. In that last case the message adds
    // a hint when -o was given alone.
    if (output && folder)
        throw UsageError("options '--output' and '--output-dir' cannot be given together");
    if (folder && folder->empty())
        throw UsageError("option '--output-dir' needs a folder name");
    if (!folder && arguments.Positional.size() > 1)
        throw UsageError("several files need '--output-dir DIR'"
                         + std::string(output ? ", not '--output' alone" : ""));
    // With -d, one file or more is accepted; otherwise exactly one.
    ExpectArguments(arguments, 1, folder ? Unlimited : 1, "FILE");
    PlotRequest request;
    request.Files = arguments.Positional;

    request.Figure = arguments.Has("figure");
    // A figure defaults to all six series, while a PNG plot requires --series.
    const std::optional<std::string> series =
        request.Figure ? arguments.Option("series").value_or("1,2,3,4,5,6") : arguments.Option("series");
    if (!series)
        throw UsageError("option '--series' is required");
    // Plot numbers and names may be mixed: "1,MouseX" parses, but "" or "1,,2" does not.
    const std::optional<TPlotSet> set = ParseSeriesList(*series);
    if (!set)
        throw UsageError("invalid series list " + QuotedForMessage(*series)
                         + ": give plot numbers 1-6 or series names, separated by ','");
    request.Series = *set;

    // Without --size the request keeps its default size of 1280x720.
    if (const std::optional<std::string> size = arguments.Option("size")) {
        const std::optional<ClientSize> parsedSize = ParseClientSize(*size);
        if (!parsedSize)
            throw UsageError("invalid size " + QuotedForMessage(*size) + ": give WxH, each side 1 to "
                             + std::to_string(MaxPlotSide));
        request.Width = parsedSize->Width;
        request.Height = parsedSize->Height;
    }

    request.Fit = arguments.Has("fit");
    if (request.Fit) {
        // --fit draws only over the mouse bands, so series 5 or 6 must be asked for. --fps and
        // --max-delay are read only in this case and are refused without --fit.
        if (!request.Series.test(5) && !request.Series.test(6))
            throw UsageError("option '--fit' draws over the mouse series: give 5 (MouseX) or 6 (MouseY) in '--series'");
        request.Fps = FpsOption(arguments);
        request.MaxDelayMs = MaxDelayOption(arguments);
    } else if (arguments.Has("fps") || arguments.Has("max-delay")) {
        throw UsageError("options '--fps' and '--max-delay' are for '--fit'");
    }

    request.Force = arguments.Has("force");
    if (request.Figure) {
        // A figure needs one -o target and no -d. It draws the model itself, so --fit is refused.
        if (folder || !output)
            throw UsageError("option '--figure' draws one file: give '-o OUT.svg', '-o OUT.pdf' or '-o OUT.png'");
        if (request.Fit)
            throw UsageError("option '--figure' always draws the fitted model: leave out '--fit'");
        request.Output = ParseOutputTarget(*output, request.Force);
        // Only a file target must have a .svg, .pdf or .png name. Other targets pass this check,
        // and WriteFigure then writes SVG to them.
        if (std::holds_alternative<OutputFile>(request.Output) && !FigureFormatOf(*output))
            throw UsageError("a figure's name must end in .svg, .pdf or .png: " + QuotedForMessage(*output));
        return context.Plot(request);
    }
    if (folder) {
        // Called before the request is handed on, with the .png suffix that the folder's images
        // take.
        RefuseSharedOutputNames(request.Files, ".png");
        request.OutputFolder = *folder;
    } else if (output) {
        request.Output = ParseOutputTarget(*output, request.Force);
    } else {
        // Asking for no output at all is a usage error.
        throw UsageError("option '-o OUT.png' or '-d DIR' is required");
    }
    return context.Plot(request);
}

} // namespace

const Command& PlotCommand()
{
    // Made once, on first use. In the option table the letter is the short form (0 for none), and
    // the flag marks the options that take a value.
    static const Command command{"plot",
                                 PlotHelp,
                                 {{"series", 's', true},
                                  {"size", 0, true},
                                  {"output", 'o', true},
                                  {"output-dir", 'd', true},
                                  {"fit", 0, false},
                                  {"figure", 0, false},
                                  {"fps", 0, true},
                                  {"max-delay", 0, true},
                                  {"force", 'f', false}},
                                 RunPlot};
    return command;
}

int WriteFigure(const PlotRequest& request, const FigureRenderer& render, std::ostream& out, std::ostream& err)
{
    InputFiles inputs;
    inputs.AddRecording(request.Files.at(0));
    // The output is checked against the input before the file is read; a refusal gives exit code
    // 1.
    if (!MayWrite(request.Output, inputs, err))
        return ExitDataProblem;
    const std::string& file = request.Files.at(0);
    return ForOneFile(file, err, [&]() -> int {
        try {
            OutputWriter writer(request.Output, out);
            const std::optional<Recording> recording = LoadRecording(file, err);
            if (!recording)
                return ExitDataProblem;
            // The figure uses a review made with default options. A run that gives no review is
            // reported with its problem, or with "cannot be drawn".
            const MadeReview made = ReviewRun(*recording, ReviewOptions{});
            if (!made.Review) {
                Complain(err, file, made.Problem.value_or("cannot be drawn"));
                return ExitDataProblem;
            }
            const Figure figure = RunFigure(*recording, *made.Review, request);
            // The format follows the output's name; a target whose name tells none gives SVG.
            const FigureFormat format = FigureFormatOf(OutputName(request.Output)).value_or(FigureFormat::Svg);
            writer.Write(render(figure, format));
            writer.Commit();
            return ExitSuccess;
        } catch (const DataFileError& error) {
            ComplainOfOutput(err, request.Output, error);
        } catch (const std::bad_alloc&) {
            // Running out of memory is passed on to ForOneFile, so it is reported as this file's
            // memory problem rather than by the general handler below.
            throw;
        } catch (const std::exception& error) {
            Complain(err, OutputName(request.Output), error.what());
        }
        return ExitDataProblem;
    });
}

int WritePlotImages(const PlotRequest& request, const PngRenderer& render, std::ostream& out,
                    std::ostream& err, unsigned workers)
{
    InputFiles inputs;
    for (const std::string& file : request.Files)
        inputs.AddRecording(file);
    // Without a folder there is one file and one output; the output is checked, then written as in
    // the folder case.
    if (!request.OutputFolder) {
        if (!MayWrite(request.Output, inputs, err))
            return ExitDataProblem;
        return WriteImage(request, request.Files.at(0), request.Output, render, out, err);
    }
    // A folder that does not exist stops everything before any file is drawn.
    if (!IsExistingFolder(*request.OutputFolder, err))
        return ExitDataProblem;
    int exitCode = ExitSuccess;
    InInputOrder(
        request.Files.size(), workers, err,
        [&](std::size_t i, std::ostream& messages) -> int {
            const OutputTarget output =
                OutputFile{FileInFolder(*request.OutputFolder, request.Files[i], ".png"), request.Force};
            if (!MayWrite(output, inputs, messages))
                return ExitDataProblem;
            return WriteImage(request, request.Files[i], output, render, out, messages);
        },
        [&](std::size_t, int fileExit) { exitCode = std::max(exitCode, fileExit); });
    return exitCode;
}
