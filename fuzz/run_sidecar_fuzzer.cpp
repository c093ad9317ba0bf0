// Arbitrary bytes as the text of a run sidecar. The reader must either refuse
// them with a DataFileError or hand back a sidecar that the writer writes to a
// text reading back the same, frame times and key times rounded to the
// microsecond.

#include "data/DataFileError.h"
#include "data/RunSidecar.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

void Require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    RunSidecar sidecar;
    try {
        sidecar = ParseRunSidecar(text);
    } catch (const DataFileError& error) {
        Require(std::string_view(error.what()).size() > 0, "a refusal says why");
        return 0;
    }
    Require(sidecar.Samples >= 0, "a count is not negative");
    if (sidecar.FrameRate)
        Require(*sidecar.FrameRate > 0.0 && std::isfinite(*sidecar.FrameRate), "a frame rate above 0");
    if (sidecar.FrameTimesS)
        Require(sidecar.FrameTimesS->size() == static_cast<std::size_t>(sidecar.Samples),
                "a frame time per sample");

    const RunSidecar written = ParseRunSidecar(RunSidecarText(sidecar));
    RunSidecar withoutTimes = written;
    withoutTimes.FrameTimesS = sidecar.FrameTimesS;
    withoutTimes.ShownS = sidecar.ShownS;
    const auto roundedOnly = [](double before, double after) {
        // Half a microsecond, and the rounding of the arithmetic that finds it.
        const double tolerance = 0.5e-6 + 3e-16 * std::fabs(before);
        return std::fabs(after - before) <= tolerance || after == before;
    };
    if (sidecar.Events) {
        Require(written.Events && written.Events->size() == sidecar.Events->size(), "every event reads back");
        for (std::size_t i = 0; i < sidecar.Events->size(); ++i) {
            Require(roundedOnly((*sidecar.Events)[i].TimeS, (*written.Events)[i].TimeS),
                    "a key's time moves by half a microsecond at most");
            (*withoutTimes.Events)[i].TimeS = (*sidecar.Events)[i].TimeS;
        }
    }
    Require(withoutTimes == sidecar, "every field but the times reads back the same");
    if (sidecar.FrameTimesS) {
        for (std::size_t i = 0; i < sidecar.FrameTimesS->size(); ++i)
            Require(roundedOnly((*sidecar.FrameTimesS)[i], (*written.FrameTimesS)[i]),
                    "a frame time moves by half a microsecond at most");
    }
    if (sidecar.ShownS) {
        Require(sidecar.ShownS->size() == static_cast<std::size_t>(sidecar.Samples), "a shown time per sample");
        for (std::size_t i = 0; i < sidecar.ShownS->size(); ++i)
            Require(roundedOnly((*sidecar.ShownS)[i], (*written.ShownS)[i]),
                    "a shown time moves by half a microsecond at most");
    }
    Require(ParseRunSidecar(RunSidecarText(written)) == written, "a written sidecar is stable");
    return 0;
}
