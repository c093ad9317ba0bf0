#pragma once

#include "cli/ExitCode.h"
#include "cli/PerFile.h"

#include <new>
#include <ostream>

// Runs a program's whole work: running out of memory where no command can
// catch it (the arguments, standard output's buffer) still ends the program
// with a message and exit code 1 rather than an abort.
template <class Work> int GuardedAgainstMemoryExhaustion(std::ostream& err, Work&& work)
{
    try {
        return work();
    } catch (const std::bad_alloc&) {
        err << ProgramName << ": " << NotEnoughMemoryAtAll << '\n';
        return ExitDataProblem;
    }
}

// A command's exit code once what it wrote to standard output is out; a
// write that failed there fails the command.
inline int ExitAfterFlushing(std::ostream& out, std::ostream& err, int exitCode)
{
    out.flush();
    if (!out) {
        err << ProgramName << ": cannot write to standard output\n";
        return ExitDataProblem;
    }
    return exitCode;
}
