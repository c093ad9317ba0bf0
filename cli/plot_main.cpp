// necker-data-plot: necker-data with the image code, started by necker-data for
// `plot` so that the other commands never load Qt.
#include "cli/ChartFigure.h"
#include "cli/CommandLine.h"
#include "cli/DescriptorStreamBuffer.h"
#include "cli/ExitCode.h"
#include "cli/InInputOrder.h"
#include "cli/ProgramExit.h"
#include "cli/PlotCommand.h"
#include "cli/PngPlot.h"

#include <QApplication>

#include <iostream>
#include <new>
#include <optional>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

int Run(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    DescriptorStreamBuffer outBuffer(STDOUT_FILENO);
    std::ostream out(&outBuffer);
    // Qt Charts draws on graphics widgets, so the figures need an application
    // object; made at the first figure, on the offscreen platform, so that no
    // display is needed and the PNG plots never pay for it.
    std::optional<QApplication> application;
    // Declared after the application, so that its charts go first.
    std::optional<ChartFigures> charts;
    int applicationArgc = 1;
    const FigureRenderer figures = [&](const Figure& figure, FigureFormat format) {
        if (!application) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            // Qt's notes on the offscreen platform's surroundings (no runtime
            // folder, no input devices) say nothing about the user's files,
            // which is all that standard error is for here.
            qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
                if (type == QtCriticalMsg || type == QtFatalMsg)
                    std::cerr << "necker-data: " << message.toStdString() << '\n';
            });
            application.emplace(applicationArgc, argv);
            charts.emplace();
        }
        return charts->Render(figure, format);
    };
    const PlotAction plot = [&out, &figures](const PlotRequest& request) {
        if (request.Figure)
            return WriteFigure(request, figures, out, std::cerr);
        return WritePlotImages(request, RenderPlotPng, out, std::cerr, OneWorkerPerCore());
    };
    return ExitAfterFlushing(out, std::cerr, RunNeckerData(args, out, std::cerr, plot, OneWorkerPerCore(), &figures));
}

} // namespace

int main(int argc, char** argv)
{
    // Standard output's buffer and the arguments are made before any command
    // can catch running out of memory for them.
    return GuardedAgainstMemoryExhaustion(std::cerr, [argc, argv] { return Run(argc, argv); });
}
