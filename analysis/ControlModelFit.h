#pragma once

#include <optional>
#include <span>
#include <vector>

// A model of the participant on one axis: the mouse is moved to hold the angle
// d + m at a reference r, seeing the angle L samples late and correcting a
// fraction k / fps of the error each frame. With m the recorded mouse angle and
// d the disturbance:
//   m^[0] = m[0]
//   m^[i+1] = m^[i] + k (r - (d[j] + m^[j])) / fps,  j = max(0, i - L)

// The model's series m^ for the disturbance d, starting at firstMouse.
std::vector<double> SimulateControlModel(std::span<const double> disturbance, double firstMouse,
                                         double gain, int delay, double reference,
                                         double frameRate);

// The largest gain k (per second) at which the model with delay L stays
// stable: fps * 2 sin(pi / (2 (2L + 1))). Beyond it m^ oscillates with a
// growing amplitude, so the fit never looks there.
double StableGainLimit(int delay, double frameRate);

// The largest delay in whole samples within maxDelayMs at frameRate.
int DelaySamples(double maxDelayMs, double frameRate);

struct ControlModelFit {
    double Gain = 0.0; // k, per second
    int Delay = 0;     // L, samples
    double DelayMs = 0.0;
    // r in radians; none when the best gain is 0, where the model ignores it.
    std::optional<double> Reference;
    double RmsError = 0.0; // root mean square of m^ - m
    double R2 = 0.0;       // 1 - sum (m^ - m)^2 / sum (m - mean m)^2
    std::optional<double> Corr; // Pearson of m^ and m; none when m^ is constant
    // The optimum lies on an edge of the searched range, so the true one may
    // lie beyond it: the delay is the largest tried, or the gain is at the
    // stability limit of its delay (to a millionth of it).
    bool DelayAtLimit = false;
    bool GainAtLimit = false;
};

// The least-squares fit of k >= 0, L in 0..maxDelay and r to the mouse series
// `mouse` under the disturbance `disturbance` (of the same length), over every
// sample. Nothing when the mouse series is constant (there is nothing to fit)
// or when the model's sums overflow a double (values beyond about 1e150):
// no gain could then be told better than another.
//
// For each L: for fixed k, m^ is affine in r, so the best r and the remaining
// error follow in closed form from one simulation. At L = 0 that error is
// scanned over k from 0 to StableGainLimit(0) on a grid that is denser towards
// 0, and Brent's method narrows down the best grid point's neighbourhood. Each
// further L starts from the best k of L - 1, walks downhill until the error
// rises on both sides (or the stable range ends) and narrows down likewise;
// it also looks at the grid's first points, where a drifting mouse can have a
// basin of its own, and narrows that down where it fits better. The L with
// the least error wins, the shorter delay on a tie.
std::optional<ControlModelFit> FitControlModel(std::span<const double> mouse,
                                               std::span<const double> disturbance,
                                               double frameRate, int maxDelay);
