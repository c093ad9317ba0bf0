#pragma once

#include "cli/Arguments.h"
#include "cli/Figure.h"
#include "cli/PlotRequest.h"

#include <functional>
#include <iosfwd>
#include <string_view>
#include <vector>

// How `plot` is carried out once its command line has been checked: in the
// process, or by the program that holds the image code. Returns the exit code.
using PlotAction = std::function<int(const PlotRequest&)>;

// Where a command writes: data and help to Out, messages to Err; and how
// many files it may work on at once.
struct CommandContext {
    std::ostream& Out;
    std::ostream& Err;
    const PlotAction& Plot;
    unsigned Workers = 1;
    // Draws the figures of `report` and `plot --figure`; only the program that
    // holds the image code has one.
    const FigureRenderer* Figures = nullptr;
};

// One necker-data command: its name, help, options and work. Run checks the
// rest of the command line (throwing UsageError) and returns the exit code.
//
// Each command reads a file's sidecar once with it; one that cannot be used is
// reported and the file used without it. --fps, where taken, wins over a
// sidecar's frame rate. An output is never one of the files the command reads
// (by identity, whatever name leads to it); an existing file is replaced only
// with --force; "-" is standard output.
struct Command {
    std::string_view Name;
    std::string_view Help;
    std::vector<OptionSpec> Options;
    int (*Run)(const ParsedArguments& arguments, const CommandContext& context);
};
