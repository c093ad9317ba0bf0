#include "analysis/ControlModelFit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Grid over the gain before the golden-section search, and how far that
// search narrows the gain down relative to the stable range.
constexpr int GridIntervals = 24;
constexpr double SearchTolerance = 1e-7;
constexpr int MaxSearchSteps = 100;
// (sqrt 5 - 1) / 2: each golden-section step keeps this fraction.
const double GoldenFraction = (std::sqrt(5.0) - 1.0) / 2.0;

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
// so the best r is sum b (m - a) / sum b^2. The buffers are kept between calls:
// a fit evaluates thousands of gains.
class ProfileError {
public:
    ProfileError(std::span<const double> mouse, std::span<const double> disturbance)
        : mouse_(mouse), disturbance_(disturbance), a_(mouse.size()), b_(mouse.size())
    {
    }

    Profile At(double step, int delay)
    {
        const std::size_t n = mouse_.size();
        const auto lag = static_cast<std::size_t>(delay);
        a_[0] = mouse_[0];
        b_[0] = 0.0;
        double sumEE = 0.0; // e = m - a
        double sumBE = 0.0;
        double sumBB = 0.0;
        for (std::size_t i = 0;; ++i) {
            const double e = mouse_[i] - a_[i];
            sumEE += e * e;
            sumBE += b_[i] * e;
            sumBB += b_[i] * b_[i];
            if (i + 1 == n)
                break;
            const std::size_t j = i >= lag ? i - lag : 0;
            a_[i + 1] = a_[i] - step * (disturbance_[j] + a_[j]);
            b_[i + 1] = b_[i] + step * (1.0 - b_[j]);
        }
        Profile profile;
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

// The best gain per frame at one delay: grid, then golden section around the
// grid's best point. Never worse than the best point of the grid.
Candidate BestAtDelay(ProfileError& profile, int delay)
{
    const double limit = StableStepLimit(delay);
    const auto stepAt = [&](int i) {
        const double t = static_cast<double>(i) / GridIntervals;
        return limit * t * t;
    };

    Candidate best{0.0, delay, profile.At(0.0, delay)};
    int bestIndex = 0;
    for (int i = 1; i <= GridIntervals; ++i) {
        const double step = stepAt(i);
        const Profile p = profile.At(step, delay);
        if (p.Error < best.Fit.Error) {
            best = {step, delay, p};
            bestIndex = i;
        }
    }

    double low = stepAt(std::max(bestIndex - 1, 0));
    double high = stepAt(std::min(bestIndex + 1, GridIntervals));
    double x1 = high - GoldenFraction * (high - low);
    double x2 = low + GoldenFraction * (high - low);
    Profile p1 = profile.At(x1, delay);
    Profile p2 = profile.At(x2, delay);
    for (int steps = 0; steps < MaxSearchSteps && high - low > SearchTolerance * limit; ++steps) {
        if (p1.Error <= p2.Error) {
            high = x2;
            x2 = x1;
            p2 = p1;
            x1 = high - GoldenFraction * (high - low);
            p1 = profile.At(x1, delay);
        } else {
            low = x1;
            x1 = x2;
            p1 = p2;
            x2 = low + GoldenFraction * (high - low);
            p2 = profile.At(x2, delay);
        }
    }
    if (p1.Error < best.Fit.Error)
        best = {x1, delay, p1};
    if (p2.Error < best.Fit.Error)
        best = {x2, delay, p2};
    return best;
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
    Candidate best = BestAtDelay(profile, 0);
    for (int delay = 1; delay <= delays; ++delay) {
        const Candidate candidate = BestAtDelay(profile, delay);
        if (candidate.Fit.Error < best.Fit.Error)
            best = candidate;
    }

    ControlModelFit fit;
    fit.Gain = best.Step * frameRate;
    fit.Delay = best.Delay;
    fit.DelayMs = 1000.0 * best.Delay / frameRate;
    fit.Reference = best.Fit.Reference;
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
    return fit;
}
