// necker-data-plot: necker-data with the image code, started by necker-data for
// `plot` so that the other commands never load Qt.
#include "cli/CommandLine.h"
#include "cli/ExitCode.h"
#include "cli/PlotCommand.h"
#include "cli/PngPlot.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    const PlotAction plot = [](const PlotRequest& request) {
        return WritePlotImage(request, RenderPlotPng, std::cout, std::cerr);
    };
    const int exitCode = RunNeckerData(args, std::cout, std::cerr, plot);
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "necker-data: cannot write to standard output\n";
        return ExitDataProblem;
    }
    return exitCode;
}
