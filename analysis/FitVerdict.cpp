/*
 * Turns a fitted control model into a list of problems and gives each problem a one-word code and
 * a sentence naming its limit. JudgeFit checks the reference against the visited angle range
 * widened by the margin, then the gain floor, then the r2 floor, so Problems always come out in
 * that order. JudgeAxisFit first finds that range from the axis's angle series.
 */
#include "analysis/FitVerdict.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

// The limits are round numbers: printed as written.
std::string ShortNumber(double value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

} // namespace

std::string FitProblemCode(FitProblem problem)
{
    switch (problem) {
    case FitProblem::ReferenceFar:
        return "reference_far";
    case FitProblem::GainLow:
        return "gain_low";
    case FitProblem::R2Low:
        return "r2_low";
    }
    return {};
}

std::string FitProblemCodes(const FitVerdict& verdict)
{
    std::string codes;
    for (const FitProblem problem : verdict.Problems)
        codes += (codes.empty() ? "" : "+") + FitProblemCode(problem);
    return codes;
}

std::string FitProblemText(FitProblem problem)
{
    switch (problem) {
    case FitProblem::ReferenceFar:
        return "the reference lies more than " + ShortNumber(ReferenceMarginRad)
            + " rad outside the angles the run visited";
    case FitProblem::GainLow:
        return "the gain is below " + ShortNumber(GainFloorPerS) + " /s";
    case FitProblem::R2Low:
        return "r2 is below " + ShortNumber(R2Floor);
    }
    return {};
}

FitVerdict JudgeFit(const ControlModelFit& fit, double lowestAngle, double highestAngle)
{
    FitVerdict verdict;
    // A gain of 0 leaves no reference: the model ignored the angle altogether,
    // which the gain floor already says.
    if (fit.Reference) {
        const double r = *fit.Reference;
        // A non-finite reference counts as far; a NaN would otherwise pass both comparisons.
        if (!std::isfinite(r) || r < lowestAngle - ReferenceMarginRad || r > highestAngle + ReferenceMarginRad)
            verdict.Problems.push_back(FitProblem::ReferenceFar);
    }
    // The negated >= flags a NaN gain as well as a low one; the r2 check below does the same.
    if (!(fit.Gain >= GainFloorPerS))
        verdict.Problems.push_back(FitProblem::GainLow);
    if (!(fit.R2 >= R2Floor))
        verdict.Problems.push_back(FitProblem::R2Low);
    return verdict;
}

FitVerdict JudgeAxisFit(const ControlModelFit& fit, std::span<const TSample> samples, Axis axis)
{
    // Plots 1 and 2 are the angle series, since the reference is judged against angles.
    const int plot = axis == Axis::X ? 1 : 2;
    if (samples.empty())
        return JudgeFit(fit, 0.0, 0.0);
    const auto [low, high] =
        std::minmax_element(samples.begin(), samples.end(), [&](const TSample& a, const TSample& b) {
            return SeriesValue(a, plot) < SeriesValue(b, plot);
        });
    return JudgeFit(fit, SeriesValue(*low, plot), SeriesValue(*high, plot));
}
