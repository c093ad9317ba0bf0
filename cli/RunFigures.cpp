/*
 * Turns run reviews and their recordings into Figure descriptions for drawing elsewhere. For each
 * run, it makes one trace figure per controlled axis and a step plot of frame intervals. For each
 * condition, it makes one dot plot per tracking measure, with participants as categories. Traces
 * are cut down to their extremes per pixel column of the plot width, so long recordings do not
 * grow the figure. TrackingMeasures fixes which dot plots a condition gets and in what order.
 */
#include "cli/RunFigures.h"

#include "analysis/AxisModelFit.h"
#include "cli/ColumnExtremes.h"
#include "cli/ShortestDecimal.h"
#include "data/MessageText.h"

#include <algorithm>
#include <map>
#include <span>

namespace {

// What the plot area leaves of a figure's width for the traces.
constexpr int AxisMarginPx = 90;

// `plotNumber` selects the column through SeriesValue. The trace figures use 1/2 for the cube's
// angle, 3/4 for the disturbance and 5/6 for the mouse, on X/Y.
std::vector<double> SeriesOf(std::span<const TSample> samples, int plotNumber)
{
    std::vector<double> values(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        values[i] = SeriesValue(samples[i], plotNumber);
    return values;
}

// Each trace is thinned by KeepColumnExtremes to `columns` columns before it is stored.
FigureSeries Trace(const std::string& name, std::span<const double> x, std::span<const double> y, int columns)
{
    return {name, FigureStyle::Line, KeepColumnExtremes(x, y, columns)};
}

// These four are the measures behind the dot plots. The first two skip only axes the sidecar marks
// as uncontrolled, while gain and delay need a fit.
std::optional<double> RmsError(const AxisReview& axis)
{
    return axis.Controlled.value_or(true) ? std::optional(axis.Measures.RmsA) : std::nullopt;
}
std::optional<double> Correlation(const AxisReview& axis)
{
    return axis.Controlled.value_or(true) ? axis.Measures.CorrMD : std::nullopt;
}
std::optional<double> Gain(const AxisReview& axis)
{
    return axis.Fit ? std::optional(axis.Fit->Gain) : std::nullopt;
}
std::optional<double> DelayMs(const AxisReview& axis)
{
    return axis.Fit ? std::optional(axis.Fit->DelayMs) : std::nullopt;
}

} // namespace

// The x axis is the sample times when SampleTimes can give them, and the sample index 0..n-1
// otherwise. At least one column is kept: a width of 960 leaves 870 columns, and a width of 50
// still leaves 1. Uncontrolled axes get no figure, so a run can yield fewer figures than it has
// axes.
std::vector<Figure> RunTraceFigures(const Recording& recording, const RunReview& review, const std::string& title,
                                    const TraceChoice& choice, int width, int height)
{
    std::vector<Figure> figures;
    const std::optional<std::vector<double>> times = SampleTimes(recording, std::nullopt);
    std::vector<double> x;
    if (times) {
        x = *times;
    } else {
        x.resize(recording.Samples.size());
        for (std::size_t i = 0; i < x.size(); ++i)
            x[i] = static_cast<double>(i);
    }
    const int columns = std::max(1, width - AxisMarginPx);
    // The model only covers the samples used after the skipped start: with 6000 samples and 5400
    // used, `first` is 600, and the model's x starts at x[600].
    const std::size_t first = review.Samples - review.Used;
    for (const AxisReview& axis : review.Axes) {
        if (!axis.Controlled.value_or(true))
            continue;
        const bool isX = axis.Which == Axis::X;
        Figure figure;
        figure.Title = title + (title.empty() ? "" : ", ") + (isX ? "axis X (turn)" : "axis Y (tilt)");
        figure.X.Title = times ? "time (s)" : "sample";
        figure.Y.Title = "angle (rad)";
        figure.Width = width;
        figure.Height = height;
        if (choice.Disturbance)
            figure.Series.push_back(Trace("disturbance", x, SeriesOf(recording.Samples, isX ? 3 : 4), columns));
        if (choice.Mouse)
            figure.Series.push_back(Trace("mouse", x, SeriesOf(recording.Samples, isX ? 5 : 6), columns));
        if (choice.Angle)
            figure.Series.push_back(Trace("cube's angle", x, SeriesOf(recording.Samples, isX ? 1 : 2), columns));
        // The model needs both a fit and a frame rate. It is drawn against the secondary axis.
        if (choice.Model && axis.Fit && review.FrameRate) {
            const std::span<const TSample> used = std::span(recording.Samples).subspan(first);
            const std::vector<double> model = AxisModel(used, axis.Which, *axis.Fit, *review.FrameRate);
            figure.Series.push_back(Trace("fitted model's mouse", std::span(x).subspan(first), model, columns));
            figure.Series.back().Secondary = true;
        }
        figures.push_back(std::move(figure));
    }
    return figures;
}

// The title gives the period 1000 / frameRate, so 60 fps gives about 16.67 ms. Bin i is drawn at i
// × BinMs; with 0.5 ms bins, bin 4 sits at 2 ms.
Figure FrameIntervalFigure(const FrameIntervals& intervals, double frameRate, int width, int height)
{
    Figure figure;
    figure.Title = "Frame intervals (period " + RoundedDecimal(1000.0 / frameRate) + " ms)";
    figure.X.Title = "interval (ms)";
    figure.Y.Title = "frames";
    figure.Width = width;
    figure.Height = height;
    FigureSeries bars{"frames per " + RoundedDecimal(intervals.BinMs) + " ms", FigureStyle::Steps, {}};
    for (std::size_t i = 0; i < intervals.Counts.size(); ++i)
        bars.Points.push_back({static_cast<double>(i) * intervals.BinMs, static_cast<double>(intervals.Counts[i])});
    figure.Series.push_back(std::move(bars));
    return figure;
}

std::vector<Figure> ConditionFigures(const std::vector<const RunReview*>& runs, const std::vector<DotMeasure>& measures,
                                     int width, int height)
{
    // Participants are numbered in sorted order, with "?" for runs that have none, and that index
    // is each dot's x. The category labels are escaped for messages, while lookups use the raw
    // name.
    std::map<std::string, int> participantAt;
    for (const RunReview* run : runs)
        participantAt.emplace(run->Sidecar.Participant.value_or("?"), 0);
    std::vector<std::string> participants;
    for (auto& [name, at] : participantAt) {
        at = static_cast<int>(participants.size());
        participants.push_back(EscapedForMessage(name));
    }
    std::vector<Figure> figures;
    for (const DotMeasure& measure : measures) {
        Figure figure;
        figure.Title = measure.Title;
        figure.X.Title = "participant";
        figure.X.Categories = participants;
        figure.Y.Title = measure.Short + (measure.Unit.empty() ? "" : " (" + measure.Unit + ")");
        figure.Width = width;
        figure.Height = height;
        // This gives up to four series per measure: X, Y, then practice X and practice Y. The
        // practice flag goes into the series itself, and a series with no dots is left out.
        for (const bool practice : {false, true}) {
            for (const Axis which : {Axis::X, Axis::Y}) {
                FigureSeries dots{std::string(which == Axis::X ? "axis X" : "axis Y") + (practice ? ", practice" : ""),
                                  FigureStyle::Dots,
                                  {},
                                  practice};
                for (const RunReview* run : runs) {
                    if (run->Sidecar.Practice.value_or(false) != practice)
                        continue;
                    for (const AxisReview& axis : run->Axes) {
                        const std::optional<double> value = axis.Which == which ? measure.Of(axis) : std::nullopt;
                        if (value)
                            dots.Points.push_back(
                                {static_cast<double>(participantAt[run->Sidecar.Participant.value_or("?")]), *value});
                    }
                }
                if (!dots.Points.empty())
                    figure.Series.push_back(std::move(dots));
            }
        }
        figures.push_back(std::move(figure));
    }
    return figures;
}

const std::vector<DotMeasure>& TrackingMeasures()
{
    static const std::vector<DotMeasure> measures = {
        {"RMS error of the angle", "RMS error", "rad", RmsError},
        {"Correlation of mouse with disturbance", "correlation", "", Correlation},
        {"Fitted gain", "gain", "1/s", Gain},
        {"Fitted delay", "delay", "ms", DelayMs},
    };
    return measures;
}
