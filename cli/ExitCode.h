#pragma once

// What necker-data's exit status tells a calling script.
enum ExitCode : int {
    ExitSuccess = 0,
    ExitDataProblem = 1, // a bad or unreadable file, a refused import, a failed write
    ExitUsage = 2,       // the command line itself is wrong
};
