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
#include "core/PlotColours.h"
#include "data/MessageText.h"
#include "data/PlotGeometry.h"

#include <algorithm>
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

// The image of the plot of `file`, or nothing after saying why not.
std::optional<std::string> PlotImage(const PlotRequest& request, const std::string& file,
                                     const OutputTarget& output, const PngRenderer& render,
                                     std::ostream& err)
{
    const std::optional<Recording> recording = LoadRecording(file, err);
    if (!recording)
        return std::nullopt;
    PlotGeometry geometry = ComputePlotGeometry(request.Series, recording->Samples, PlotColourTable,
                                                request.Width, request.Height);
    if (request.Fit && !AddModelLines(geometry, *recording, request, err))
        return std::nullopt;
    try {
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
    return ForOneFile(file, err, [&]() -> int {
        try {
            OutputWriter writer(output, out);
            const std::optional<std::string> png = PlotImage(request, file, output, render, err);
            if (!png)
                return ExitDataProblem;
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
    if (output && folder)
        throw UsageError("options '--output' and '--output-dir' cannot be given together");
    if (folder && folder->empty())
        throw UsageError("option '--output-dir' needs a folder name");
    if (!folder && arguments.Positional.size() > 1)
        throw UsageError("several files need '--output-dir DIR'"
                         + std::string(output ? ", not '--output' alone" : ""));
    ExpectArguments(arguments, 1, folder ? Unlimited : 1, "FILE");
    PlotRequest request;
    request.Files = arguments.Positional;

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

    request.Force = arguments.Has("force");
    if (folder) {
        RefuseSharedOutputNames(request.Files, ".png");
        request.OutputFolder = *folder;
    } else if (output) {
        request.Output = ParseOutputTarget(*output, request.Force);
    } else {
        throw UsageError("option '-o OUT.png' or '-d DIR' is required");
    }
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
                                  {"output-dir", 'd', true},
                                  {"fit", 0, false},
                                  {"fps", 0, true},
                                  {"max-delay", 0, true},
                                  {"force", 'f', false}},
                                 RunPlot};
    return command;
}

int WritePlotImages(const PlotRequest& request, const PngRenderer& render, std::ostream& out,
                    std::ostream& err, unsigned workers)
{
    InputFiles inputs;
    for (const std::string& file : request.Files)
        inputs.AddRecording(file);
    if (!request.OutputFolder) {
        if (!MayWrite(request.Output, inputs, err))
            return ExitDataProblem;
        return WriteImage(request, request.Files.at(0), request.Output, render, out, err);
    }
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
