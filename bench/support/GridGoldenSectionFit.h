#pragma once

// The fit's search as it first was: for every delay, 25 gains on a grid, then
// golden section around the best of them. Kept only as the yardstick the
// faster search is measured against; it returns where it lands, gain and
// delay, and leaves the measures of the fit aside.

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <span>
#include <vector>

namespace grid_golden_section {

// Grid over the gain before the golden-section search, and how far that
// search narrows the gain down relative to the stable range.
inline constexpr int GridIntervals = 24;
inline constexpr double SearchTolerance = 1e-7;
inline constexpr int MaxSearchSteps = 100;
// (sqrt 5 - 1) / 2: each golden-section step keeps this fraction.
inline const double GoldenFraction = (std::sqrt(5.0) - 1.0) / 2.0;

// The stable range of the gain per frame, k / fps, at delay L.
inline double StableStepLimit(int delay)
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
inline Candidate BestAtDelay(ProfileError& profile, int delay)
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

struct Landing {
    double Gain = 0.0;
    int Delay = 0;
};

inline Landing Search(std::span<const double> mouse, std::span<const double> disturbance,
                      double frameRate, int maxDelay)
{
    const int delays = std::clamp(maxDelay, 0, static_cast<int>(mouse.size()) - 1);
    ProfileError profile(mouse, disturbance);
    Candidate best = BestAtDelay(profile, 0);
    for (int delay = 1; delay <= delays; ++delay) {
        const Candidate candidate = BestAtDelay(profile, delay);
        if (candidate.Fit.Error < best.Fit.Error)
            best = candidate;
    }
    return {best.Step * frameRate, best.Delay};
}

} // namespace grid_golden_section
