#include "experiment/PlotData.h"

#include "core/Canvas.h"
#include "experiment/LoadData.h"
#include "data/PlotDrawing.h"
#include "data/PlotGeometry.h"
#include "experiment/ExperimentState.h"

#include <algorithm>
#include <span>

void PlotData(ExperimentState& state, Canvas& canvas, Dialogs& dialogs)
{
    if (SelectedPlotCount(state.PlotSet) == 0) {
        DrawNoPlotsSelected(canvas);
        return;
    }
    if (!LoadData(state, dialogs))
        return;

    // The loader keeps RunLength within the buffer; bound it anyway so a bad
    // count can never read past Samples.
    const auto count = static_cast<size_t>(std::clamp(state.RunLength, 0, MaxSamples));
    const PlotGeometry geometry =
        ComputePlotGeometry(state.PlotSet, std::span<const TSample>(state.Samples).first(count),
                            state.PlotColours, canvas.ClientWidth(), canvas.ClientHeight());
    DrawPlot(canvas, geometry);
}
