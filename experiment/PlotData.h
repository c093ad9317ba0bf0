#pragma once

#include "core/PlotSet.h"
#include "data/PlotGeometry.h"

class Canvas;
class Dialogs;
struct DataSet;

// The work of the frame after View Data (rsViewRequested). With no series
// selected, says so and asks for no file. Otherwise asks for a ".nck" file
// (LoadData), which replaces the data set, and draws the `plots` selected
// of it in bands. A cancelled dialog draws nothing, leaving the area as the
// caller cleared it. True when a file was loaded.
// An exception from LoadData passes through untouched, before anything is drawn.
bool PlotData(DataSet& data, const TPlotSet& plots, const TPlotColours& colours, Canvas& canvas,
              Dialogs& dialogs);
