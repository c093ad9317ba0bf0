#include "stimulus/FrameStep.h"

#include "stimulus/Disturbance.h"
#include "stimulus/DrawPath.h"
#include "stimulus/ProjectPath.h"

namespace {

// Formed at extended precision, stored as a double.
double Sum(double a, double b)
{
    return static_cast<double>(static_cast<long double>(a) + b);
}

void WriteNoticeIfUncontrolled(const AxisSettings& axes, Canvas& canvas)
{
    const int textWidth = canvas.TextWidth(NotControllingNotice);
    if (axes.ControlX || axes.ControlY)
        return;
    // The brush is still white from the clear at the start of the run, so the
    // notice overwrites itself cleanly every frame.
    canvas.TextOut(canvas.ClientWidth() / 2 - textWidth / 2, 40, NotControllingNotice);
}

void Redraw(StimulusState& stimulus, Canvas& canvas)
{
    // Drawing the previous projection again in white erases exactly what the
    // last frame drew, without clearing the notice or anything else.
    canvas.SetPenColour(White);
    if (stimulus.Antialias) {
        // White blended over a blended black edge leaves a grey ghost: a
        // wider whole-pixel pen covers every pixel the smooth line touched.
        canvas.SetPenWidth(SmoothErasePenWidth);
        DrawPath(canvas, PathLength, stimulus.ScreenPath);
        canvas.SetPenWidth(2);
    } else {
        DrawPath(canvas, PathLength, stimulus.ScreenPath);
    }
    ProjectPath(stimulus.CubePath, stimulus.ScreenPath, PathLength, stimulus.AngleY, stimulus.AngleX,
                canvas.ClientWidth(), canvas.ClientHeight(), stimulus.CubeHalfSide, !stimulus.Antialias);
    canvas.SetPenColour(Black);
    if (stimulus.Antialias)
        DrawPathSmooth(canvas, PathLength, stimulus.ScreenPath);
    else
        DrawPath(canvas, PathLength, stimulus.ScreenPath);
}

} // namespace

TSample FrameStep(StimulusState& stimulus, AxisSettings& axes, bool running, Canvas& canvas)
{
    if (running)
        WriteNoticeIfUncontrolled(axes, canvas);

    // Both generators advance in every frame, the preview's included, and the
    // horizontal one draws first: the sequence a run gets is then fixed by how
    // many frames came before it.
    AdvanceDisturbances(stimulus);

    // Only the output is cleared; the first two stages keep running so that a
    // disturbance switched back on starts from 0 and eases towards them.
    if (!axes.DisturbX)
        stimulus.DistX3 = 0.0;
    if (!axes.DisturbY)
        stimulus.DistY3 = 0.0;

    if (axes.ControlX)
        axes.SetX = 0.0;
    if (axes.ControlY)
        axes.SetY = 0.0;

    if (running) {
        stimulus.AngleY = Sum(stimulus.DistY3, axes.ControlY ? axes.MouseY : axes.SetY);
        stimulus.AngleX = Sum(stimulus.DistX3, axes.ControlX ? axes.MouseX : axes.SetX);
    } else {
        stimulus.AngleY = axes.SetY;
        stimulus.AngleX = axes.SetX;
    }

    Redraw(stimulus, canvas);

    return TSample{stimulus.AngleX, stimulus.AngleY, stimulus.DistX3, stimulus.DistY3, axes.MouseX, axes.MouseY};
}
