#include "cli/CommandLine.h"
#include "cli/DescriptorStreamBuffer.h"
#include "cli/ExitCode.h"
#include "cli/ProgramExit.h"
#include "cli/PlotProgram.h"
#include "cli/ReusedMemory.h"

#include <iostream>
#include <new>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Standard output's buffer is itself a megabyte: made inside main's guard, so
// that a process started with too little memory says so rather than abort.
int RunWithStandardOutput(char** argv, const std::vector<std::string>& args)
{
    DescriptorStreamBuffer outBuffer(STDOUT_FILENO);
    std::ostream out(&outBuffer);
    const PlotAction plot = [argv, &out](const PlotRequest&) {
        out.flush(); // the plot program takes the process over
        return RunPlotProgram(argv, std::cerr);
    };
    return ExitAfterFlushing(out, std::cerr, RunNeckerData(args, out, std::cerr, plot));
}

} // namespace

int main(int argc, char** argv)
{
    ReuseFreedMemory();
    std::ios::sync_with_stdio(false);
    // Not even the arguments may fit: RunNeckerData catches it for the rest.
    return GuardedAgainstMemoryExhaustion(std::cerr, [argv, argc] {
        const std::vector<std::string> args(argv + 1, argv + argc);
        // The report's figures are drawn with Qt Charts: the whole command
        // runs in the program that holds the image code.
        if (!args.empty() && args[0] == "report")
            return RunPlotProgram(argv, std::cerr);
        return RunWithStandardOutput(argv, args);
    });
}
