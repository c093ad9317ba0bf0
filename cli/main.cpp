#include "cli/CommandLine.h"
#include "cli/ExitCode.h"
#include "cli/PlotProgram.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const PlotAction plot = [argv](const PlotRequest&) { return RunPlotProgram(argv, std::cerr); };
    const int exitCode = RunNeckerData(args, std::cout, std::cerr, plot);
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "necker-data: cannot write to standard output\n";
        return ExitDataProblem;
    }
    return exitCode;
}
