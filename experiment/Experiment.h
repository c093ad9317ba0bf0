#pragma once

#include "experiment/ExperimentState.h"

class Canvas;
class Clock;
class Controls;
class Dialogs;

// The experiment's state together with the window services it works through.
// The window's event handlers call the handler methods here; they only set
// state and switch RunState, and the next frame (DispatchState) does the work.
class Experiment {
public:
    Experiment(Canvas& canvas, const Clock& clock, Dialogs& dialogs, Controls& controls);

    ExperimentState& State() { return state_; }
    const ExperimentState& State() const { return state_; }

    // Start-up, when the main window is created.
    void InitNecker();

    // One frame's work, chosen by RunState. May throw: the caller reports the
    // error and leaves RunState as it is, so the next frame repeats the work.
    void DispatchState();
    // DispatchState with its failure shown in the error box.
    void RunFrameWork();

    void ClearScreen(Colour colour);

    // Control handlers.
    void TrackBar1Change(int position);
    void TrackBar2Change(int position);
    void TrackBar3Change(int position);
    void SetPlot(const TPlotSet& checked);
    void CheckBox7Click(bool checked);
    void CheckBox8Click(bool checked);
    void SetDisturbXClick(bool checked);
    void SetDisturbYClick(bool checked);
    void StartRunClick();
    void StopRunClick();
    void ViewDataClick();
    void StopViewClick();
    void DataSaveClick();
    // x, y: pointer in client pixels; outerWidth: the window's width with its frame.
    void mousexy(int x, int y, int outerWidth);

private:
    ExperimentState state_;
    Canvas& canvas_;
    const Clock& clock_;
    Dialogs& dialogs_;
    Controls& controls_;
};
