#pragma once

#include "RunProgram.h"

#include "cli/CommandLine.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

// necker-data's command line handled in this process, as its main handles it,
// with what it writes captured. This program holds no image code, so `plot`
// must not get as far as drawing.
inline ProgramRun RunInProcess(const std::vector<std::string>& args)
{
    std::ostringstream out;
    std::ostringstream err;
    const PlotAction noImages = [](const PlotRequest&) {
        ADD_FAILURE() << "plot got as far as drawing";
        return 1;
    };
    ProgramRun run;
    run.ExitCode = RunNeckerData(args, out, err, noImages);
    run.Out = out.str();
    run.Err = err.str();
    return run;
}
