#include "stimulus/FrameStep.h"

#include "stimulus/Disturbance.h"
#include "stimulus/DrawPath.h"
#include "stimulus/NextUniform.h"
#include "stimulus/ProjectPath.h"

#include <cstdint>

namespace {

// Uniform in [-10, 10): the raw input of a disturbance's first stage.
double NextDisturbanceInput(uint32_t& noiseSeed)
{
    return static_cast<double>((NextUniform(noiseSeed) - 0.5L) * 20.0L);
}

// Formed at extended precision, stored as a double.
double Sum(double a, double b)
{
    return static_cast<double>(static_cast<long double>(a) + b);
}

void WriteNoticeIfUncontrolled(const ExperimentState& state, Canvas& canvas)
{
    const int textWidth = canvas.TextWidth(NotControllingNotice);
    if (state.ControlX || state.ControlY)
        return;
    // The brush is still white from the clear at the start of the run, so the
    // notice overwrites itself cleanly every frame.
    canvas.TextOut(canvas.ClientWidth() / 2 - textWidth / 2, 40, NotControllingNotice);
}

void Redraw(ExperimentState& state, Canvas& canvas)
{
    // Drawing the previous projection again in white erases exactly what the
    // last frame drew, without clearing the notice or anything else.
    canvas.SetPenColour(White);
    DrawPath(canvas, PathLength, state.ScreenPath);
    ProjectPath(state.CubePath, state.ScreenPath, PathLength, state.AngleY, state.AngleX,
                canvas.ClientWidth(), canvas.ClientHeight());
    canvas.SetPenColour(Black);
    DrawPath(canvas, PathLength, state.ScreenPath);
}

// Appends this frame's sample. A run never writes past the end of the buffer,
// whatever RunLength says; a full buffer ends the run.
bool Record(ExperimentState& state)
{
    if (state.SampleCount < 0 || state.SampleCount >= MaxSamples)
        return false;
    state.Samples[static_cast<size_t>(state.SampleCount)] = TSample{
        state.AngleX, state.AngleY, state.DistX3, state.DistY3, state.MouseX, state.MouseY};
    state.SampleCount += 1;
    // The current data set is what this run has recorded so far, so a stopped
    // run saves only its own samples.
    state.DataCount = state.SampleCount;
    return true;
}

} // namespace

bool FrameStep(ExperimentState& state, Canvas& canvas)
{
    const bool running = state.RunState == rsRunning;

    if (running)
        WriteNoticeIfUncontrolled(state, canvas);

    // Both generators advance in every frame, the preview's included, and the
    // horizontal one draws first: the sequence a run gets is then fixed by how
    // many frames came before it.
    AdvanceDisturbance(state.DistX1, state.DistX2, state.DistX3,
                       NextDisturbanceInput(state.NoiseSeed), state.Slowing);
    AdvanceDisturbance(state.DistY1, state.DistY2, state.DistY3,
                       NextDisturbanceInput(state.NoiseSeed), state.Slowing);

    // Only the output is cleared; the first two stages keep running so that a
    // disturbance switched back on starts from 0 and eases towards them.
    if (!state.DisturbX)
        state.DistX3 = 0.0;
    if (!state.DisturbY)
        state.DistY3 = 0.0;

    if (state.ControlX)
        state.SetX = 0.0;
    if (state.ControlY)
        state.SetY = 0.0;

    if (running) {
        state.AngleY = Sum(state.DistY3, state.ControlY ? state.MouseY : state.SetY);
        state.AngleX = Sum(state.DistX3, state.ControlX ? state.MouseX : state.SetX);
    } else {
        state.AngleY = state.SetY;
        state.AngleX = state.SetX;
    }

    Redraw(state, canvas);

    if (running && !Record(state))
        return false;

    // 64-bit so that RunLength - 1 cannot overflow, and never more room than the buffer has.
    return static_cast<int64_t>(state.RunLength) - 1 >= state.SampleCount
        && state.SampleCount < MaxSamples;
}
