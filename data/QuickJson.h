#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

// A JSON text read by simdjson, several times faster than nlohmann's own
// parser on a sidecar's thousands of frame times, into the very value
// nlohmann's parser gives: the same objects (where a key given twice keeps
// its last value), the same numbers of the same kinds (unsigned, negative,
// floating), the same strings. So whatever checks the value afterwards sees
// no difference.
//
// Nothing when the text holds anything on which the two parsers could
// disagree (a "\u" escape, "-0", a number beyond a double's or a 64-bit
// integer's range), is nested deeper than `maxDepth`, holds more than
// `maxValues` values (each object, list and scalar one) or is not valid JSON:
// the caller then parses it the usual way, which also says what is wrong.
std::optional<nlohmann::json> ParseJsonQuickly(std::string_view text, int maxDepth, std::size_t maxValues);

// A JSON object's text read as ParseJsonQuickly reads it, except that the list
// under the top-level key `numbersKey`, when it holds numbers only, is kept
// apart as doubles, each the double nlohmann's tree would give, and left out
// of the tree: a list of thousands of numbers costs far more as a tree than
// everything else in a sidecar.
struct JsonWithNumbers {
    nlohmann::json Json; // without `numbersKey` when Numbers holds its list
    std::optional<std::vector<double>> Numbers;
};

// Nothing whenever ParseJsonQuickly(text, maxDepth, maxValues) would give
// nothing; each number of the list kept apart counts as one value.
std::optional<JsonWithNumbers> ParseJsonQuickly(std::string_view text, int maxDepth, std::size_t maxValues,
                                                std::string_view numbersKey);
