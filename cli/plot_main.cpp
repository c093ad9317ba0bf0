// necker-data-plot: necker-data with the image code, started by necker-data for
// `plot` so that the other commands never load Qt.
#include "cli/CommandLine.h"
#include "cli/DescriptorStreamBuffer.h"
#include "cli/ExitCode.h"
#include "cli/InInputOrder.h"
#include "cli/PlotCommand.h"
#include "cli/PngPlot.h"

#include <iostream>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    DescriptorStreamBuffer outBuffer(STDOUT_FILENO);
    std::ostream out(&outBuffer);
    const PlotAction plot = [&out](const PlotRequest& request) {
        return WritePlotImages(request, RenderPlotPng, out, std::cerr, OneWorkerPerCore());
    };
    const int exitCode = RunNeckerData(args, out, std::cerr, plot);
    out.flush();
    if (!out) {
        std::cerr << "necker-data: cannot write to standard output\n";
        return ExitDataProblem;
    }
    return exitCode;
}
