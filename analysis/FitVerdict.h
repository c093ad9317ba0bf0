#pragma once

#include "analysis/ControlModelFit.h"
#include "analysis/SeriesStatistics.h"
#include "core/Sample.h"

#include <span>
#include <string>
#include <vector>

// Whether a fitted control model describes tracking at all. When control was
// lost the least-squares optimum can be absurd (a gain of 4e-9 /s, a reference
// of millions of radians) yet still be the best the model can do; such a fit
// must not pass for a result.

// How far the reference may lie outside the angles the run visited, in rad.
inline constexpr double ReferenceMarginRad = 0.25;
// Below this gain (per second) the model corrects less than a tenth of the
// error in a second: no control to speak of.
inline constexpr double GainFloorPerS = 0.1;
// Below this r2 the model explains less than half the mouse's variance.
inline constexpr double R2Floor = 0.5;

enum class FitProblem { ReferenceFar, GainLow, R2Low };

struct FitVerdict {
    std::vector<FitProblem> Problems; // in the order above; none when the fit holds
    bool Ok() const { return Problems.empty(); }
};

// A problem as one word a table cell can hold: "reference_far", "gain_low",
// "r2_low".
std::string FitProblemCode(FitProblem problem);

// The problems' codes joined by "+", empty when there are none.
std::string FitProblemCodes(const FitVerdict& verdict);

// A problem in words, with the limit it broke.
std::string FitProblemText(FitProblem problem);

// The verdict on `fit` for an axis whose angle (disturbance plus mouse) went
// from `lowestAngle` to `highestAngle` over the fitted samples.
FitVerdict JudgeFit(const ControlModelFit& fit, double lowestAngle, double highestAngle);

// The same, with the range taken from the axis's angle series in `samples`.
FitVerdict JudgeAxisFit(const ControlModelFit& fit, std::span<const TSample> samples, Axis axis);
