#pragma once

#include "cli/Command.h"
#include "cli/Figure.h"
#include "cli/PlotRequest.h"

#include <functional>
#include <iosfwd>
#include <string>

struct PlotGeometry;

// `plot FILE --series LIST -o OUT.png` and `plot FILE... --series LIST -d DIR`:
// its command line checked, the request
// goes to the context's PlotAction, which necker-data hands to the program
// that holds the image code.
const Command& PlotCommand();

// The bytes of a PNG image of the laid-out plot. Throws std::exception on failure.
using PngRenderer = std::function<std::string(const PlotGeometry&)>;

// The work of `plot`: lays each file's plot out as the window does for
// request.Series on a client area of request.Width x request.Height, with the
// fitted models over the mouse bands when asked, renders it and writes the
// image to request.Output, or into request.OutputFolder as <name>.png. Several
// files are drawn by up to `workers` threads, with the messages of one. A bad
// file, a refused output or a failed write is reported and the other files
// are still drawn. Returns the worst exit code.
// The work of `plot --figure`: the run's figure (see RunTraceFigures), every
// controlled axis in one chart, titled from its sidecar, drawn by `render` and
// written to request.Output. Returns the exit code.
int WriteFigure(const PlotRequest& request, const FigureRenderer& render, std::ostream& out, std::ostream& err);

int WritePlotImages(const PlotRequest& request, const PngRenderer& render, std::ostream& out,
                    std::ostream& err, unsigned workers);
