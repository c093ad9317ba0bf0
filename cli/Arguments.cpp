/*
 * Splits a command's arguments into positional ones and options named in the caller's rules.
 * ParseArguments stores each option's value twice: the Options map keeps the last value for each
 * long name, while InOrder keeps every occurrence. Option, Has and AllOf read those stores. The
 * numeric helpers read one option each through ParseBoundedNumber and throw UsageError stating the
 * allowed range.
 */
#include "cli/Arguments.h"

#include "data/MessageText.h"
#include "data/RunSidecar.h"

#include <charconv>

namespace {

constexpr double MaxDelayMs = 60000.0;
constexpr double DefaultMaxDelayMs = 500.0;
// A day: far beyond any run, so a larger start is a mistake.
constexpr double MaxSkipS = 86400.0;

const OptionSpec* FindLong(std::span<const OptionSpec> rules, std::string_view name)
{
    for (const OptionSpec& rule : rules)
        if (rule.Long == name)
            return &rule;
    return nullptr;
}

const OptionSpec* FindShort(std::span<const OptionSpec> rules, char name)
{
    // Rules without a short form hold 0 and are skipped, so they can never match.
    for (const OptionSpec& rule : rules)
        if (rule.Short != 0 && rule.Short == name)
            return &rule;
    return nullptr;
}

// A number in C-locale notation within [least, most]; `aboveLeast` excludes least.
std::optional<double> ParseBoundedNumber(std::string_view text, double least, double most,
                                         bool aboveLeast)
{
    double value = 0.0;
    // std::from_chars ignores the global locale and rejects a leading '+' or whitespace, but it
    // does read "inf" and "nan".
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: "5ms" fails because `ptr` stops before "ms".
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size())
        return std::nullopt;
    // The tests are negated so that NaN, which fails every comparison, is rejected; "inf" fails
    // `value <= most`.
    if (!(aboveLeast ? value > least : value >= least) || !(value <= most))
        return std::nullopt;
    return value;
}

} // namespace

ParsedArguments ParseArguments(std::span<const std::string> args, std::span<const OptionSpec> rules)
{
    ParsedArguments parsed;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" is positional, and after "--" every argument is positional even if it starts
        // with '-'.
        if (optionsEnded || arg == "-" || !arg.starts_with('-')) {
            parsed.Positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        const OptionSpec* rule = nullptr;
        std::optional<std::string> value;
        std::string shown;
        if (arg.starts_with("--")) {
            const std::size_t equals = arg.find('=');
            // With no '=', `equals - 2` wraps to a huge count and substr takes the rest.
            // "--fps=30" gives the name "fps" and the value "30"; "--=x" gives an empty name,
            // which is reported as unknown.
            const std::string_view name = std::string_view(arg).substr(2, equals - 2);
            shown = "--" + std::string(name);
            rule = FindLong(rules, name);
            if (rule && equals != std::string::npos) {
                if (!rule->TakesValue)
                    throw UsageError("option " + QuotedForMessage(shown) + " takes no value");
                value = arg.substr(equals + 1);
            }
        } else {
            // A short option is always one letter. "-f30" gives the value "30", but flags cannot
            // be joined: "-vx" for a flag `v` throws.
            shown = arg.substr(0, 2);
            rule = FindShort(rules, arg[1]);
            if (rule && arg.size() > 2) {
                if (!rule->TakesValue)
                    throw UsageError("unknown option " + QuotedForMessage(arg));
                value = arg.substr(2);
            }
        }
        if (!rule)
            throw UsageError("unknown option " + QuotedForMessage(shown));
        if (rule->TakesValue && !value) {
            if (i + 1 == args.size())
                throw UsageError("option " + QuotedForMessage(shown) + " needs a value");
            // The next argument becomes the value even if it starts with '-': "--skip -1" gives
            // "-1", which SkipOption then rejects.
            value = args[++i];
        }
        // Options without a value store "". When an option is repeated, the map keeps the last
        // value and InOrder keeps all of them.
        parsed.Options[std::string(rule->Long)] = value.value_or("");
        parsed.InOrder.emplace_back(rule->Long, value.value_or(""));
    }
    return parsed;
}

std::optional<std::string> ParsedArguments::Option(std::string_view name) const
{
    // The std::less<> comparator lets a string_view be looked up without building a std::string.
    const auto found = Options.find(name);
    if (found == Options.end())
        return std::nullopt;
    return found->second;
}

std::vector<std::string> ParsedArguments::AllOf(std::string_view name) const
{
    std::vector<std::string> values;
    for (const auto& [option, value] : InOrder)
        if (option == name)
            values.push_back(value);
    return values;
}

void ExpectArguments(const ParsedArguments& parsed, std::size_t least, std::size_t most,
                     std::string_view missing)
{
    if (parsed.Positional.size() < least)
        throw UsageError("missing " + std::string(missing));
    // Positional[most] is the first argument too many; with `most` equal to Unlimited this test
    // never fires.
    if (parsed.Positional.size() > most)
        throw UsageError("unexpected argument " + QuotedForMessage(parsed.Positional[most]));
}

std::optional<double> FpsOption(const ParsedArguments& parsed)
{
    const std::optional<std::string> text = parsed.Option("fps");
    if (!text)
        return std::nullopt;
    // `aboveLeast` is true, so 0 frames per second is refused.
    const std::optional<double> fps = ParseBoundedNumber(*text, 0.0, MaxFrameRate, true);
    if (!fps)
        throw UsageError("invalid frame rate " + QuotedForMessage(*text)
                         + ": give frames per second above 0, at most 1000");
    return fps;
}

double MaxDelayOption(const ParsedArguments& parsed)
{
    const std::optional<std::string> text = parsed.Option("max-delay");
    if (!text)
        return DefaultMaxDelayMs;
    // Unlike the frame rate, a delay of 0 is accepted.
    const std::optional<double> delay = ParseBoundedNumber(*text, 0.0, MaxDelayMs, false);
    if (!delay)
        throw UsageError("invalid delay " + QuotedForMessage(*text) + ": give milliseconds from 0 to 60000");
    return *delay;
}

double SkipOption(const ParsedArguments& parsed)
{
    const std::optional<std::string> text = parsed.Option("skip");
    if (!text)
        return 0.0;
    const std::optional<double> seconds = ParseBoundedNumber(*text, 0.0, MaxSkipS, false);
    if (!seconds)
        throw UsageError("invalid time " + QuotedForMessage(*text) + ": give seconds from 0 to 86400");
    return *seconds;
}
