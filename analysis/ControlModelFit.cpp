#include "analysis/ControlModelFit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// The grid over the gain that finds the basin at delay 0. Every later delay
// starts from the best gain of the delay before, which moves little from one
// delay to the next.
constexpr int GridIntervals = 24;
// The first grid points that every delay looks at for a basin at small gains.
constexpr int SmallGainPoints = 4;
// Where the search stops: the gain is known to this part of itself (or of the
// stable range, near 0), well within what the data can tell apart.
constexpr double RelativeTolerance = 1e-8;
constexpr double RangeTolerance = 1e-9;
constexpr int MaxSearchSteps = 100;
// How close to the stability limit a gain is said to be at it: far closer
// than the data can tell gains apart, far wider than the search's tolerance.
constexpr double AtLimitTolerance = 1e-6;
// The first step away from the neighbour's gain, as a part of the stable
// range, and how much each further step grows while the error keeps falling.
constexpr double FirstStride = 0.02;
const double StrideGrowth = (1.0 + std::sqrt(5.0)) / 2.0;
// (3 - sqrt 5) / 2: the golden-section step into the larger part.
const double GoldenStep = (3.0 - std::sqrt(5.0)) / 2.0;

// The stable range of the gain per frame, k / fps, at delay L.
double StableStepLimit(int delay)
{
    return 2.0 * std::sin(std::numbers::pi / (2.0 * (2.0 * delay + 1.0)));
}

struct Profile {
    double Error = std::numeric_limits<double>::infinity(); // least sum of squares over r
    std::optional<double> Reference;
};

// The model's least error over r for one gain and delay. With step = k / fps,
// m^ = a + r b where
//   a[0] = m[0], a[i+1] = a[i] - step (d[j] + a[j])
//   b[0] = 0,    b[i+1] = b[i] + step (1 - b[j]),
// so the best r is sum b (m - a) / sum b^2. A fit evaluates this hundreds of
// times, so it is one loop over plain arrays kept between calls: the newest
// a and b stay in registers, and only the delayed ones are read back.
class ProfileError {
public:
    ProfileError(std::span<const double> mouse, std::span<const double> disturbance)
        : mouse_(mouse), disturbance_(disturbance), a_(mouse.size()), b_(mouse.size())
    {
    }

    Profile At(double step, int delay)
    {
        const std::size_t n = mouse_.size();
        const std::size_t lag = std::min(static_cast<std::size_t>(delay), n);
        const double* const m = mouse_.data();
        const double* const d = disturbance_.data();
        double* const a = a_.data();
        double* const b = b_.data();

        double sumEE = 0.0; // e = m - a
        double sumBE = 0.0;
        double sumBB = 0.0;
        double aNow = m[0];
        double bNow = 0.0;
        // Until the delay has passed, every sample sees the first one.
        const double aFirstStep = step * (d[0] + m[0]);
        std::size_t i = 0;
        for (; i < lag && i + 1 < n; ++i) {
            a[i] = aNow;
            b[i] = bNow;
            const double e = m[i] - aNow;
            sumEE += e * e;
            sumBE += bNow * e;
            sumBB += bNow * bNow;
            aNow -= aFirstStep;
            bNow += step;
        }
        if (lag == 0) {
            for (; i + 1 < n; ++i) {
                const double e = m[i] - aNow;
                sumEE += e * e;
                sumBE += bNow * e;
                sumBB += bNow * bNow;
                aNow -= step * (d[i] + aNow);
                bNow += step * (1.0 - bNow);
            }
        } else {
            for (; i + 1 < n; ++i) {
                a[i] = aNow;
                b[i] = bNow;
                const double e = m[i] - aNow;
                sumEE += e * e;
                sumBE += bNow * e;
                sumBB += bNow * bNow;
                aNow -= step * (d[i - lag] + a[i - lag]);
                bNow += step * (1.0 - b[i - lag]);
            }
        }
        const double e = m[n - 1] - aNow;
        sumEE += e * e;
        sumBE += bNow * e;
        sumBB += bNow * bNow;

        Profile profile;
        // Overflowed sums would make inf - inf, which the max below takes
        // for a perfect fit.
        if (!std::isfinite(sumEE) || !std::isfinite(sumBE) || !std::isfinite(sumBB))
            return profile;
        if (!(sumBB > 0.0)) {
            profile.Error = sumEE;
        } else {
            profile.Reference = sumBE / sumBB;
            // Rounding can take a perfect fit a hair below zero.
            profile.Error = std::max(0.0, sumEE - sumBE * *profile.Reference);
        }
        if (!std::isfinite(profile.Error))
            profile.Error = std::numeric_limits<double>::infinity();
        return profile;
    }

private:
    std::span<const double> mouse_;
    std::span<const double> disturbance_;
    std::vector<double> a_;
    std::vector<double> b_;
};

struct Candidate {
    double Step = 0.0;
    int Delay = 0;
    Profile Fit;
};

// The profile at one delay, remembering the best gain it was asked about.
// At step 0 the model is m[0] throughout, whatever the delay: that error is
// worked out once for all delays.
class DelayProfile {
public:
    DelayProfile(ProfileError& profile, int delay, const Profile& atZero)
        : profile_(profile), delay_(delay), zeroError_(atZero.Error), best_{0.0, delay, atZero}
    {
    }

    double Error(double step)
    {
        if (step == 0.0)
            return zeroError_;
        const Profile p = profile_.At(step, delay_);
        if (p.Error < best_.Fit.Error)
            best_ = {step, delay_, p};
        return p.Error;
    }

    const Candidate& Best() const { return best_; }

private:
    ProfileError& profile_;
    int delay_;
    double zeroError_;
    Candidate best_;
};

// Brent's minimisation on [low, high] from the point x inside it (error fx):
// parabolas through the three best points while they close in, golden
// section where they do not.
void BrentMinimum(DelayProfile& f, double low, double high, double x, double fx, double range)
{
    double w = x, v = x;
    double fw = fx, fv = fx;
    double stride = 0.0;   // the last step
    double previous = 0.0; // the step before it
    for (int steps = 0; steps < MaxSearchSteps; ++steps) {
        const double middle = 0.5 * (low + high);
        const double tolerance = RelativeTolerance * std::fabs(x) + RangeTolerance * range;
        if (std::fabs(x - middle) <= 2.0 * tolerance - 0.5 * (high - low))
            return;
        bool parabolic = false;
        if (std::fabs(previous) > tolerance) {
            const double r = (x - w) * (fx - fv);
            double q = (x - v) * (fx - fw);
            double p = (x - v) * q - (x - w) * r;
            q = 2.0 * (q - r);
            if (q > 0.0)
                p = -p;
            q = std::fabs(q);
            const double older = previous;
            previous = stride;
            // The parabola's lowest point, if it lies inside and the steps shrink.
            if (std::fabs(p) < std::fabs(0.5 * q * older) && p > q * (low - x) && p < q * (high - x)) {
                stride = p / q;
                const double u = x + stride;
                if (u - low < 2.0 * tolerance || high - u < 2.0 * tolerance)
                    stride = x < middle ? tolerance : -tolerance;
                parabolic = true;
            }
        }
        if (!parabolic) {
            previous = (x < middle ? high : low) - x;
            stride = GoldenStep * previous;
        }
        const double u = x + (std::fabs(stride) >= tolerance ? stride : std::copysign(tolerance, stride));
        const double fu = f.Error(u);
        if (fu <= fx) {
            (u < x ? high : low) = x;
            v = w, fv = fw;
            w = x, fw = fx;
            x = u, fx = fu;
        } else {
            (u < x ? low : high) = u;
            if (fu <= fw || w == x) {
                v = w, fv = fw;
                w = u, fw = fu;
            } else if (fu <= fv || v == x || v == w) {
                v = u, fv = fu;
            }
        }
    }
}

// The gain per frame at point i of the grid over the stable range at a delay.
double GridStep(double limit, int i)
{
    const double t = static_cast<double>(i) / GridIntervals;
    return limit * t * t;
}

struct GridPoint {
    int Index = 0;
    double Error = 0.0;
};

// The best of the grid points 0 to `last` at the profile's delay.
GridPoint BestGridPoint(DelayProfile& f, double limit, int last)
{
    GridPoint best{0, f.Error(0.0)};
    for (int i = 1; i <= last; ++i) {
        const double error = f.Error(GridStep(limit, i));
        if (error < best.Error)
            best = {i, error};
    }
    return best;
}

// Brent's method between the grid point's neighbours.
void NarrowDown(DelayProfile& f, double limit, const GridPoint& point)
{
    BrentMinimum(f, GridStep(limit, std::max(point.Index - 1, 0)),
                 GridStep(limit, std::min(point.Index + 1, GridIntervals)), GridStep(limit, point.Index),
                 point.Error, limit);
}

// The best gain per frame at delay 0: the best point of the whole grid,
// denser towards 0, narrowed down by Brent's method.
Candidate BestAtFirstDelay(ProfileError& profile, const Profile& atZero)
{
    DelayProfile f(profile, 0, atZero);
    const double limit = StableStepLimit(0);
    NarrowDown(f, limit, BestGridPoint(f, limit, GridIntervals));
    return f.Best();
}

// The best gain per frame at a delay, starting from `seed`, the best of the
// delay before: downhill in growing strides until the error rises on both
// sides (or the stable range ends), then Brent's method within.
Candidate BestAtDelay(ProfileError& profile, int delay, double seed, const Profile& atZero)
{
    const double limit = StableStepLimit(delay);
    DelayProfile f(profile, delay, atZero);
    double x = std::clamp(seed, 0.0, limit);
    double fx = f.Error(x);
    double stride = FirstStride * limit;
    double low = std::max(0.0, x - stride);
    double high = std::min(limit, x + stride);
    double fLow = f.Error(low);
    double fHigh = f.Error(high);
    while (fLow < fx && low > 0.0) {
        stride *= StrideGrowth;
        high = x, fHigh = fx;
        x = low, fx = fLow;
        low = std::max(0.0, x - stride);
        fLow = f.Error(low);
    }
    while (fHigh < fx && high < limit) {
        stride *= StrideGrowth;
        low = x, fLow = fx;
        x = high, fx = fHigh;
        high = std::min(limit, x + stride);
        fHigh = f.Error(high);
    }
    // Still falling at an end of the range: the search closes in on that end.
    if (fLow < fx)
        x = low, fx = fLow;
    if (fHigh < fx)
        x = high, fx = fHigh;
    BrentMinimum(f, low, high, x, fx, limit);
    // Small gains can hold a basin of their own, apart from the one the seed
    // leads to: a mouse that drifts is fitted best by a ramp, which the model
    // approaches as k goes to 0 with k r held. The first points of the grid
    // show such a basin; it is narrowed down where one of them fits better
    // than the seed's basin and the error rises again before the last.
    const double seeded = f.Best().Fit.Error;
    if (f.Best().Step > GridStep(limit, SmallGainPoints)) {
        const GridPoint small = BestGridPoint(f, limit, SmallGainPoints);
        if (small.Index < SmallGainPoints && small.Error < seeded)
            NarrowDown(f, limit, small);
    }
    return f.Best();
}

} // namespace

std::vector<double> SimulateControlModel(std::span<const double> disturbance, double firstMouse,
                                         double gain, int delay, double reference, double frameRate)
{
    std::vector<double> model(disturbance.size());
    if (model.empty())
        return model;
    const double step = gain / frameRate;
    const auto lag = static_cast<std::size_t>(std::max(delay, 0));
    model[0] = firstMouse;
    for (std::size_t i = 0; i + 1 < model.size(); ++i) {
        const std::size_t j = i >= lag ? i - lag : 0;
        model[i + 1] = model[i] + step * (reference - (disturbance[j] + model[j]));
    }
    return model;
}

double StableGainLimit(int delay, double frameRate)
{
    return frameRate * StableStepLimit(delay);
}

int DelaySamples(double maxDelayMs, double frameRate)
{
    // The small margin keeps 500 ms at 60 fps at 30 samples despite rounding.
    const double samples = std::floor(maxDelayMs * frameRate / 1000.0 + 1e-9);
    // A frame rate from a foreign sidecar may be absurd; the count must still fit.
    constexpr double Largest = std::numeric_limits<int>::max();
    return samples >= 0.0 ? static_cast<int>(std::min(samples, Largest)) : 0;
}

std::optional<ControlModelFit> FitControlModel(std::span<const double> mouse,
                                               std::span<const double> disturbance,
                                               double frameRate, int maxDelay)
{
    const std::size_t n = std::min(mouse.size(), disturbance.size());
    mouse = mouse.first(n);
    disturbance = disturbance.first(n);
    const auto [lowest, highest] = std::minmax_element(mouse.begin(), mouse.end());
    if (n == 0 || *lowest == *highest)
        return std::nullopt;

    // A delay beyond the recording changes nothing in the model.
    const int delays = std::clamp(maxDelay, 0, static_cast<int>(n) - 1);
    ProfileError profile(mouse, disturbance);
    const Profile atZero = profile.At(0.0, 0);
    Candidate best = BestAtFirstDelay(profile, atZero);
    double seed = best.Step;
    for (int delay = 1; delay <= delays; ++delay) {
        const Candidate candidate = BestAtDelay(profile, delay, seed, atZero);
        seed = candidate.Step;
        if (candidate.Fit.Error < best.Fit.Error)
            best = candidate;
    }

    // Values whose squares overflow leave no error to compare gains by: any
    // gain chosen would be a guess.
    if (!std::isfinite(best.Fit.Error))
        return std::nullopt;

    ControlModelFit fit;
    fit.Gain = best.Step * frameRate;
    fit.Delay = best.Delay;
    fit.DelayMs = 1000.0 * best.Delay / frameRate;
    fit.Reference = best.Fit.Reference;
    fit.DelayAtLimit = best.Delay == delays;
    fit.GainAtLimit = best.Step >= StableStepLimit(best.Delay) * (1.0 - AtLimitTolerance);
    const std::vector<double> model = SimulateControlModel(
        disturbance, mouse[0], fit.Gain, fit.Delay, fit.Reference.value_or(0.0), frameRate);

    // Sums over deviations from the means, so that offsets do not swamp them.
    long double meanMouse = 0.0L;
    long double meanModel = 0.0L;
    for (std::size_t i = 0; i < n; ++i) {
        meanMouse += mouse[i];
        meanModel += model[i];
    }
    meanMouse /= n;
    meanModel /= n;
    long double squaredError = 0.0L;
    long double mouseSpread = 0.0L;
    long double modelSpread = 0.0L;
    long double products = 0.0L;
    for (std::size_t i = 0; i < n; ++i) {
        const long double error = model[i] - static_cast<long double>(mouse[i]);
        const long double dm = mouse[i] - meanMouse;
        const long double dh = model[i] - meanModel;
        squaredError += error * error;
        mouseSpread += dm * dm;
        modelSpread += dh * dh;
        products += dm * dh;
    }
    fit.RmsError = static_cast<double>(std::sqrt(squaredError / n));
    fit.R2 = static_cast<double>(1.0L - squaredError / mouseSpread);
    if (modelSpread > 0.0L) {
        const long double r = products / std::sqrt(mouseSpread * modelSpread);
        fit.Corr = static_cast<double>(std::clamp(r, -1.0L, 1.0L));
    }
    // The figures of a model that overflowed in the simulation above.
    const auto finite = [](std::optional<double> value) { return !value || std::isfinite(*value); };
    if (!finite(fit.Gain) || !finite(fit.Reference) || !finite(fit.RmsError) || !finite(fit.R2) || !finite(fit.Corr))
        return std::nullopt;
    return fit;
}
