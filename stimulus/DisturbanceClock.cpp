#include "stimulus/DisturbanceClock.h"

#include <cmath>

std::optional<DisturbanceClock> DisturbanceClockNamed(std::string_view name)
{
    if (name == "frame")
        return DisturbanceClock::Frame;
    if (name == "time")
        return DisturbanceClock::Time;
    return std::nullopt;
}

std::string_view DisturbanceClockName(DisturbanceClock clock)
{
    return clock == DisturbanceClock::Time ? "time" : "frame";
}

DisturbancePace PaceOf(DisturbanceClock clock, int32_t frameRateTenths, double slowing)
{
    // At the reference rate the definitions are one: the same divisor, not a
    // value worked out to within a rounding of it, keeps the numbers equal.
    if (clock == DisturbanceClock::Frame || frameRateTenths == ClockReferenceRate || frameRateTenths <= 0)
        return DisturbancePace{slowing, 1.0};

    // A stage keeps (1 - a) of its distance to its input each frame, so its
    // time constant is tau = -T0 / ln(1 - a0) for the share a0 = 1/slowing at
    // the reference period T0. At the period T the share that keeps tau is
    // a = 1 - (1 - a0)^(T / T0): the exact discretisation of the same lag.
    const double periods = static_cast<double>(ClockReferenceRate) / frameRateTenths; // T / T0
    const double share0 = 1.0 / slowing;
    const double share = -std::expm1(periods * std::log1p(-share0));

    // The first stage, s = (1 - a) s + a u with u of variance v, settles at
    // the variance a^2 v / (1 - (1 - a)^2) = a v / (2 - a). Scaling u so that
    // this stays what it is at the reference rate makes the first stage the
    // same random process in seconds at every rate, sampled at the frames
    // (its autocovariance is V exp(-|t| / tau) whatever T is): its spectrum in
    // Hz is kept, and so, up to terms in (T / tau)^2, is that of the stages
    // after it. For small a, the factor is sqrt(T0 / T): white noise's
    // spectral density, v T, stays the same.
    const double scale = std::sqrt(share0 * (2.0 - share) / (share * (2.0 - share0)));
    return DisturbancePace{1.0 / share, scale};
}
