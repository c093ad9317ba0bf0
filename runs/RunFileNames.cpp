#include "runs/RunFileNames.h"

#include "data/SaveFileSafely.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace {

// Far beyond any session's count (a protocol has at most 1000 rows): a
// number this high is a stray file, and counting on from it would soon run
// out of numbers.
constexpr int MaxRunNumber = 1'000'000;

// The run number of `name` when it is "<prefix>run-<digits>.nck" or ".json".
std::optional<int> RunNumberOf(std::string_view name, std::string_view prefix)
{
    constexpr std::string_view Run = "run-";
    if (!name.starts_with(prefix))
        return std::nullopt;
    name.remove_prefix(prefix.size());
    if (!name.starts_with(Run))
        return std::nullopt;
    name.remove_prefix(Run.size());
    if (name.ends_with(".nck"))
        name.remove_suffix(4);
    else if (name.ends_with(".json"))
        name.remove_suffix(5);
    else
        return std::nullopt;
    if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int number = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
    if (error != std::errc() || end != name.data() + name.size() || number >= MaxRunNumber)
        return std::nullopt;
    return number;
}

} // namespace

std::string RunFilePrefix(const std::optional<std::string>& participant,
                          const std::optional<std::string>& session)
{
    std::string prefix;
    if (participant)
        prefix += "sub-" + *participant + "_";
    if (session)
        prefix += "ses-" + *session + "_";
    return prefix;
}

int NextRunNumber(const std::vector<std::string>& names, std::string_view prefix)
{
    int highest = 0;
    for (const std::string& name : names) {
        // A pair still waiting to be put in place holds its number too.
        const std::string pending = PendingPairTarget(name);
        if (const std::optional<int> number = RunNumberOf(pending.empty() ? name : pending, prefix))
            highest = std::max(highest, *number);
    }
    return highest + 1;
}

std::string RunFileName(std::string_view prefix, int run)
{
    char number[16];
    std::snprintf(number, sizeof number, "%02d", run);
    return std::string(prefix) + "run-" + number + ".nck";
}
