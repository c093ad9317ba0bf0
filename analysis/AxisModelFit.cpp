/*
 * Pulls one axis's mouse series (plot 5 or 6) and disturbance series (plot 3 or 4) out of the
 * samples and fits the control model to them. AxisModel replays a given fit over the same
 * disturbance from the first recorded mouse value, so its series lines up with the recording
 * sample for sample.
 */
#include "analysis/AxisModelFit.h"

namespace {

std::vector<double> Series(std::span<const TSample> samples, int plotNumber)
{
    std::vector<double> values(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        values[i] = SeriesValue(samples[i], plotNumber);
    return values;
}

int MousePlot(Axis axis) { return axis == Axis::X ? 5 : 6; }
int DisturbancePlot(Axis axis) { return axis == Axis::X ? 3 : 4; }

} // namespace

std::optional<ControlModelFit> FitAxis(std::span<const TSample> samples, Axis axis,
                                       double frameRate, double maxDelayMs)
{
    return FitControlModel(Series(samples, MousePlot(axis)), Series(samples, DisturbancePlot(axis)),
                           frameRate, DelaySamples(maxDelayMs, frameRate));
}

std::vector<double> AxisModel(std::span<const TSample> samples, Axis axis,
                              const ControlModelFit& fit, double frameRate)
{
    // An empty recording starts the model at 0, and the simulation then returns an empty series.
    const double firstMouse = samples.empty() ? 0.0 : SeriesValue(samples[0], MousePlot(axis));
    // A fit without a reference, where the gain is 0, simulates with r = 0, which that gain
    // ignores.
    return SimulateControlModel(Series(samples, DisturbancePlot(axis)), firstMouse, fit.Gain,
                                fit.Delay, fit.Reference.value_or(0.0), frameRate);
}
