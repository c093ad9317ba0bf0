// Arbitrary bytes as JSON: whatever the quick reader makes of them, nlohmann's
// parser must make too, value for value and kind for kind, so that taking the
// quick way never lets through what the sidecar reader would refuse.

#include "data/QuickJson.h"
#include "support/SameJsonKinds.h"
#include "support/SameJsonWithNumbers.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

using Json = nlohmann::json;

void Require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

constexpr int MaxDepth = 8;
constexpr std::size_t MaxValues = 100'000;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<Json> quick = ParseJsonQuickly(text, MaxDepth, MaxValues);
    if (!quick)
        return 0;
    Json slow;
    try {
        slow = Json::parse(text);
    } catch (const Json::exception&) {
        Require(false, "what the quick reader takes, nlohmann's parser takes");
    }
    Require(SameJsonKinds(*quick, slow), "the same value of the same kinds");
    // A top-level list of numbers kept apart changes nothing of that.
    const std::optional<JsonWithNumbers> apart = ParseJsonQuickly(text, MaxDepth, MaxValues, "frame_times_s");
    Require(apart.has_value(), "keeping a list apart takes what the quick reader takes");
    Require(SameJsonWithNumbers(*apart, slow, "frame_times_s"), "the same value with the list apart");
    return 0;
}
