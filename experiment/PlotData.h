#pragma once

class Canvas;
class Dialogs;
struct ExperimentState;

// The work of the frame after View Data (rsViewRequested). With no series
// selected, says so and asks for no file. Otherwise asks for a ".nck" file
// (LoadData), which replaces the current data set, and draws its selected
// series in bands. A cancelled
// dialog draws nothing, leaving the area as the caller cleared it.
// An exception from LoadData passes through untouched, before anything is drawn.
void PlotData(ExperimentState& state, Canvas& canvas, Dialogs& dialogs);
