/*
 * The selection is checked before any dialog opens, so an empty selection never asks for a file.
 * The plot then draws the data set that LoadData has just replaced.
 */
#include "experiment/PlotData.h"

#include "core/Canvas.h"
#include "data/PlotDrawing.h"
#include "experiment/DataSet.h"
#include "experiment/LoadData.h"

bool PlotData(DataSet& data, const TPlotSet& plots, const TPlotColours& colours, Canvas& canvas,
              Dialogs& dialogs)
{
    if (SelectedPlotCount(plots) == 0) {
        DrawNoPlotsSelected(canvas);
        return false;
    }
    if (!LoadData(data, dialogs))
        return false;

    DrawPlot(canvas, ComputePlotGeometry(plots, data.Held(), colours, canvas.ClientWidth(), canvas.ClientHeight()));
    return true;
}
