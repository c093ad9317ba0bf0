#include "cli/PlotCommand.h"

#include "analysis/AxisModelFit.h"
#include "cli/ExitCode.h"
#include "cli/HelpTexts.h"
#include "cli/LoadRecording.h"
#include "cli/Messages.h"
#include "cli/OutputWriter.h"
#include "cli/PerFile.h"
#include "core/PlotColours.h"
#include "data/MessageText.h"
#include "data/PlotGeometry.h"

#include <exception>
#include <new>
#include <ostream>

namespace {

constexpr int ModelPenWidth = 1;

// The fitted models as lines over the mouse bands of `geometry`. False after
// saying why when the frame rate is unknown.
bool AddModelLines(PlotGeometry& geometry, const Recording& recording, const PlotRequest& request,
                   std::ostream& err)
{
    const std::optional<double> rate = FrameRate(recording, request.Fps);
    if (!rate) {
        Complain(err, recording.File, NoFrameRateMessage(recording.File));
        return false;
    }
    for (const PlotBand& band : geometry.Bands) {
        if (band.PlotNumber != 5 && band.PlotNumber != 6)
            continue;
        const Axis axis = band.PlotNumber == 5 ? Axis::X : Axis::Y;
        const std::optional<ControlModelFit> fit =
            FitAxis(recording.Samples, axis, *rate, request.MaxDelayMs);
        if (!fit) {
            Complain(err, recording.File,
                     std::string(SeriesName(band.PlotNumber)) + " is constant: no model to draw");
            continue;
        }
        geometry.Lines.push_back(ComputePlotLine(geometry, band,
                                                 AxisModel(recording.Samples, axis, *fit, *rate),
                                                 Black, ModelPenWidth));
    }
    return true;
}

// The image of the file's plot, or nothing after saying why not.
std::optional<std::string> PlotImage(const PlotRequest& request, const PngRenderer& render,
                                     std::ostream& err)
{
    const std::optional<Recording> recording = LoadRecording(request.File, err);
    if (!recording)
        return std::nullopt;
    PlotGeometry geometry = ComputePlotGeometry(request.Series, recording->Samples, PlotColourTable,
                                                request.Width, request.Height);
    if (request.Fit && !AddModelLines(geometry, *recording, request, err))
        return std::nullopt;
    try {
        return render(geometry);
    } catch (const std::bad_alloc&) {
        Complain(err, OutputName(request.Output), "There is not enough memory to draw the image");
    } catch (const std::exception& error) {
        Complain(err, OutputName(request.Output), error.what());
    }
    return std::nullopt;
}

int RunPlot(const ParsedArguments& arguments, const CommandContext& context)
{
    ExpectArguments(arguments, 1, 1, "FILE");
    PlotRequest request;
    request.File = arguments.Positional[0];

    const std::optional<std::string> series = arguments.Option("series");
    if (!series)
        throw UsageError("option '--series' is required");
    const std::optional<TPlotSet> set = ParseSeriesList(*series);
    if (!set)
        throw UsageError("invalid series list " + QuotedForMessage(*series)
                         + ": give plot numbers 1-6 or series names, separated by ','");
    request.Series = *set;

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
        if (!request.Series.test(5) && !request.Series.test(6))
            throw UsageError("option '--fit' draws over the mouse series: give 5 (MouseX) or 6 (MouseY) in '--series'");
        request.Fps = FpsOption(arguments);
        request.MaxDelayMs = MaxDelayOption(arguments);
    } else if (arguments.Has("fps") || arguments.Has("max-delay")) {
        throw UsageError("options '--fps' and '--max-delay' are for '--fit'");
    }

    const std::optional<std::string> output = arguments.Option("output");
    if (!output)
        throw UsageError("option '-o OUT.png' is required");
    request.Output = ParseOutputTarget(*output, arguments.Has("force"));
    return context.Plot(request);
}

} // namespace

const Command& PlotCommand()
{
    static const Command command{"plot",
                                 PlotHelp,
                                 {{"series", 's', true},
                                  {"size", 0, true},
                                  {"output", 'o', true},
                                  {"fit", 0, false},
                                  {"fps", 0, true},
                                  {"max-delay", 0, true},
                                  {"force", 'f', false}},
                                 RunPlot};
    return command;
}

int WritePlotImage(const PlotRequest& request, const PngRenderer& render, std::ostream& out,
             std::ostream& err)
{
    InputFiles inputs;
    inputs.AddRecording(request.File);
    if (!MayWrite(request.Output, inputs, err))
        return ExitDataProblem;
    return ForOneFile(request.File, err, [&]() -> int {
        try {
            OutputWriter writer(request.Output, out);
            const std::optional<std::string> png = PlotImage(request, render, err);
            if (!png)
                return ExitDataProblem;
            writer.Write(*png);
            writer.Commit();
            return ExitSuccess;
        } catch (const DataFileError& error) {
            ComplainOfOutput(err, request.Output, error);
            return ExitDataProblem;
        }
    });
}
