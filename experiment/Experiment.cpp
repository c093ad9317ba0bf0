#include "experiment/Experiment.h"

#include "core/Arithmetic.h"
#include "core/Canvas.h"
#include "core/ClearScreen.h"
#include "core/Clock.h"
#include "core/PlotColours.h"
#include "experiment/PlotData.h"
#include "experiment/SaveData.h"
#include "experiment/Controls.h"
#include "experiment/Dialogs.h"
#include "experiment/ErrorText.h"
#include "experiment/RecordSample.h"
#include "stimulus/CubeFigure.h"
#include "stimulus/FrameStep.h"

#include <exception>
#include <numbers>

Experiment::Experiment(Canvas& canvas, const Clock& clock, Dialogs& dialogs, Controls& controls)
    : canvas_(canvas), clock_(clock), dialogs_(dialogs), controls_(controls)
{
}

void Experiment::InitNecker()
{
    state_.LastTick = clock_.Now();
    state_.TickFrequency = clock_.Frequency();
    state_.Stimulus.Slowing = 60.0;
    state_.FrameRate = 450;
    controls_.ShowFrameRate(state_.FrameRate);
    state_.RunLength = state_.FrameRate * 6;
    state_.Stimulus.CubePath = CubeFigure;
    canvas_.SetPenWidth(2);
    state_.RunState = rsReset;
    state_.SampleCount = 0;
    StimulusState& stimulus = state_.Stimulus;
    stimulus.DistX1 = stimulus.DistX2 = stimulus.DistX3 = 0.0;
    stimulus.DistY1 = stimulus.DistY2 = stimulus.DistY3 = 0.0;
    state_.PlotColours = PlotColourTable;
}

void Experiment::DispatchState()
{
    switch (state_.RunState) {
    case rsReset:
        controls_.SetVisible(ControlId::StopView, false);
        controls_.SetVisible(ControlId::StopRun, false);
        ClearScreen(White);
        state_.SampleCount = 0;
        controls_.SetVisible(ControlId::Panel1, true);
        controls_.SetVisible(ControlId::StartRun, true);
        controls_.SetVisible(ControlId::DataSave, true);
        controls_.SetVisible(ControlId::ViewData, true);
        state_.RunState = rsPreview;
        break;
    case rsRunning:
        if (!RecordSample(state_, FrameStep(state_.Stimulus, state_.Axes, true, canvas_)))
            state_.RunState = rsReset;
        break;
    case rsViewRequested:
        PlotData(state_, canvas_, dialogs_);
        state_.RunState = rsViewing;
        break;
    case rsSaveRequested:
        SaveData(state_, dialogs_);
        state_.RunState = rsReset;
        break;
    case rsPreview:
        FrameStep(state_.Stimulus, state_.Axes, false, canvas_);
        break;
    case rsViewing:
    default:
        break;
    }
}

void Experiment::RunFrameWork()
{
    try {
        DispatchState();
    } catch (const std::exception& error) {
        dialogs_.ShowError(ErrorBoxText(error.what()));
    }
}

void Experiment::ClearScreen(Colour colour)
{
    ::ClearScreen(canvas_, colour);
}

void Experiment::TrackBar1Change(int position)
{
    state_.FrameRate = position;
    state_.RunLength = state_.FrameRate * 6;
    controls_.ShowFrameRate(state_.FrameRate);
}

void Experiment::TrackBar2Change(int position)
{
    state_.Axes.SetX = position / 100.0;
}

void Experiment::TrackBar3Change(int position)
{
    state_.Axes.SetY = position / 100.0;
}

void Experiment::SetPlot(const TPlotSet& checked)
{
    state_.PlotSet = checked;
    state_.PlotSet.reset(0);
}

void Experiment::CheckBox7Click(bool checked)
{
    state_.Axes.ControlX = checked;
}

void Experiment::CheckBox8Click(bool checked)
{
    state_.Axes.ControlY = checked;
}

void Experiment::SetDisturbXClick(bool checked)
{
    state_.Axes.DisturbX = checked;
}

void Experiment::SetDisturbYClick(bool checked)
{
    state_.Axes.DisturbY = checked;
}

void Experiment::StartRunClick()
{
    controls_.SetVisible(ControlId::Panel1, false);
    controls_.SetVisible(ControlId::StartRun, false);
    controls_.SetVisible(ControlId::StopRun, true);
    controls_.SetVisible(ControlId::ViewData, false);
    controls_.SetVisible(ControlId::DataSave, false);
    controls_.SetVisible(ControlId::StopView, false);
    ClearScreen(White);
    state_.RunState = rsRunning;
}

void Experiment::StopRunClick()
{
    state_.RunState = rsReset;
    controls_.SetVisible(ControlId::StopRun, false);
}

void Experiment::ViewDataClick()
{
    controls_.SetVisible(ControlId::Panel1, false);
    controls_.SetVisible(ControlId::StartRun, false);
    controls_.SetVisible(ControlId::ViewData, false);
    controls_.SetVisible(ControlId::DataSave, false);
    controls_.SetVisible(ControlId::StopView, true);
    ClearScreen(White);
    state_.RunState = rsViewRequested;
}

void Experiment::StopViewClick()
{
    state_.RunState = rsReset;
    ClearScreen(White);
}

void Experiment::DataSaveClick()
{
    state_.RunState = rsSaveRequested;
}

void Experiment::mousexy(int x, int y, int outerWidth)
{
    if (outerWidth <= 0)
        return; // a window without width has no scale; keep the last angles
    const long double pi = std::numbers::pi_v<long double>;
    const int64_t cx = int64_t{canvas_.ClientWidth()} / 2;
    const int64_t cy = int64_t{canvas_.ClientHeight()} / 2;
    state_.Axes.MouseX = static_cast<double>((x - cx) * pi / outerWidth);
    state_.Axes.MouseY = static_cast<double>((y - cy) * pi / outerWidth);
}
