#pragma once

#include "cli/UsageError.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One option a command takes.
struct OptionSpec {
    std::string_view Long;
    char Short = 0; // 0: no short form
    bool TakesValue = false;
};

// A command's arguments once its options have been taken out.
struct ParsedArguments {
    std::vector<std::string> Positional;
    std::map<std::string, std::string, std::less<>> Options; // by long name
    std::vector<std::pair<std::string, std::string>> InOrder; // every option given, in order

    // The option's value ("" for one without), or nothing when not given.
    std::optional<std::string> Option(std::string_view name) const;
    bool Has(std::string_view name) const { return Option(name).has_value(); }
    // Every value given to a repeatable option, in order.
    std::vector<std::string> AllOf(std::string_view name) const;
};

// GNU-style: options may come before, between or after the arguments; "--"
// ends them; "--name=value", "--name value", "-n value" and "-nvalue" all work.
// Throws UsageError for an unknown option, a value missing or one given to an
// option that takes none.
ParsedArguments ParseArguments(std::span<const std::string> args, std::span<const OptionSpec> rules);

inline constexpr std::size_t Unlimited = SIZE_MAX;

// Throws UsageError naming `missing` when fewer than `least` arguments are
// given, or the first one too many.
void ExpectArguments(const ParsedArguments& parsed, std::size_t least, std::size_t most,
                     std::string_view missing);

// --fps: frames per second above 0, at most MaxFrameRate; nothing when not
// given. Throws UsageError for any other value.
std::optional<double> FpsOption(const ParsedArguments& parsed);

// --max-delay: milliseconds from 0 to 60000, 500 when not given. Throws
// UsageError for any other value.
double MaxDelayOption(const ParsedArguments& parsed);

// --skip: seconds from 0 to 86400 to leave out at the start of each run, 0
// when not given. Throws UsageError for any other value.
double SkipOption(const ParsedArguments& parsed);
