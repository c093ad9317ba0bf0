// Reading a sidecar of nearly the 4 MB cap, shaped to be hard: a list of 1.3
// million empty objects once took ten minutes. Each hostile shape is timed
// beside a plain sidecar of the longest run, so the ratio shows what the
// shape costs over an ordinary file; every one must stay well under 1 s.
#include "core/Sample.h"
#include "data/DataFileError.h"
#include "data/ReadRunSidecar.h"
#include "data/RunSidecar.h"

#include "tests/support/HostileSidecars.h"
#include "tests/support/RunSidecarExample.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

double SecondsToParse(const std::string& text)
{
    const auto start = std::chrono::steady_clock::now();
    try {
        ParseRunSidecar(text);
    } catch (const DataFileError&) {
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string LongestRunSidecar()
{
    RunSidecar sidecar = SparseRunSidecar(MaxSamples, 60.0);
    std::vector<double> times(MaxSamples);
    for (std::size_t i = 0; i < times.size(); ++i)
        times[i] = i / 60.0 + (i % 7) * 1e-6;
    sidecar.FrameTimesS = std::move(times);
    return RunSidecarText(sidecar);
}

} // namespace

int main()
{
    const std::string plain = LongestRunSidecar();
    const double plainSeconds = SecondsToParse(plain);
    std::printf("%-36s %9zu bytes %9.4f s\n", "longest run (plain)", plain.size(), plainSeconds);
    double slowest = 0.0;
    for (const HostileSidecar& sidecar : HostileSidecars(MaxRunSidecarBytes)) {
        const double seconds = SecondsToParse(sidecar.text);
        slowest = std::max(slowest, seconds);
        std::printf("%-36s %9zu bytes %9.4f s  %7.1fx plain\n", sidecar.name.c_str(), sidecar.text.size(), seconds,
                    seconds / plainSeconds);
    }
    std::printf("slowest hostile sidecar: %.4f s (goal: under 1 s)\n", slowest);
    return 0;
}
