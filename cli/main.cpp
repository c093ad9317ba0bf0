#include "cli/CommandLine.h"
#include "cli/ExitCode.h"
#include "cli/PerFile.h"
#include "cli/PlotProgram.h"

#include <iostream>
#include <new>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    int exitCode = ExitSuccess;
    try {
        const std::vector<std::string> args(argv + 1, argv + argc);
        const PlotAction plot = [argv](const PlotRequest&) { return RunPlotProgram(argv, std::cerr); };
        exitCode = RunNeckerData(args, std::cout, std::cerr, plot);
    } catch (const std::bad_alloc&) {
        // Not even the arguments fit: RunNeckerData catches it for the rest.
        std::cerr << ProgramName << ": " << NotEnoughMemoryAtAll << '\n';
        return ExitDataProblem;
    }
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "necker-data: cannot write to standard output\n";
        return ExitDataProblem;
    }
    return exitCode;
}
