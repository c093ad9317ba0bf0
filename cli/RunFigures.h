#pragma once

#include "cli/Figure.h"
#include "cli/RunReview.h"
#include "data/Recording.h"

#include <string>
#include <vector>

// The report's figures, and `plot --figure`'s: what each shows, with its axes,
// units and legend, before anything is drawn.

// Series that a run's figure may show, by the names of its legend.
struct TraceChoice {
    bool Disturbance = true;
    bool Mouse = true;
    bool Angle = true;
    bool Model = true;
};

// One figure per axis of `review` under mouse control (or not known not to
// be): its disturbance, mouse and angle over time (the recorded frame times,
// else sample / frame rate, else the sample number), and the fitted model's
// mouse over the samples it was fitted to. Each trace is thinned to the
// figure's pixel columns. `title` heads each figure, followed by the axis.
std::vector<Figure> RunTraceFigures(const Recording& recording, const RunReview& review, const std::string& title,
                                    const TraceChoice& choice, int width, int height);

// The histogram of a run's frame intervals.
Figure FrameIntervalFigure(const FrameIntervals& intervals, double frameRate, int width, int height);

// One measure of each run of a condition as dots over the participants: X and
// Y axes, experimental and practice runs as series of their own.
struct DotMeasure {
    std::string Title; // e.g. "RMS error of the angle"
    std::string Short; // for the value axis, e.g. "RMS error"
    std::string Unit; // e.g. "rad"
    // The measure of an axis, nothing where the run has none.
    std::optional<double> (*Of)(const AxisReview& axis);
};

// The dot plots of `runs` (one condition at one frame rate), one per measure.
std::vector<Figure> ConditionFigures(const std::vector<const RunReview*>& runs, const std::vector<DotMeasure>& measures,
                                     int width, int height);

// RMS error, correlation of mouse with disturbance, gain and delay.
const std::vector<DotMeasure>& TrackingMeasures();
