#include "data/QuickJson.h"

#include "data/JsonRelease.h"

#include <simdjson.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::json;

// What simdjson reads otherwise than nlohmann: "-0" is a negative integer to
// nlohmann and 0 to simdjson; a "\u" escape may name a lone surrogate, which
// the two need not treat alike.
bool MayReadOtherwise(std::string_view text)
{
    if (text.find("\\u") != std::string_view::npos)
        return true;
    for (std::size_t at = text.find("-0"); at != std::string_view::npos; at = text.find("-0", at + 2)) {
        const char next = at + 2 < text.size() ? text[at + 2] : ' ';
        if (next != '.' && next != 'e' && next != 'E')
            return true;
    }
    return false;
}

// The element as nlohmann's parser would have made it; false on anything
// simdjson cannot say exactly, or once more than `valuesLeft` values were met.
bool Convert(simdjson::dom::element element, Json& json, std::size_t& valuesLeft)
{
    if (valuesLeft == 0)
        return false;
    --valuesLeft;
    switch (element.type()) {
    case simdjson::dom::element_type::OBJECT: {
        json = Json::object();
        for (const simdjson::dom::key_value_pair field : simdjson::dom::object(element)) {
            Json value;
            const JsonReleaser releaseValue(value);
            if (!Convert(field.value, value, valuesLeft))
                return false;
            json[std::string(field.key)] = std::move(value); // the last of a repeated key wins
        }
        return true;
    }
    case simdjson::dom::element_type::ARRAY: {
        const simdjson::dom::array array(element);
        json = Json::array();
        json.get_ref<Json::array_t&>().reserve(array.size());
        for (const simdjson::dom::element item : array) {
            Json value;
            const JsonReleaser releaseValue(value);
            if (!Convert(item, value, valuesLeft))
                return false;
            json.push_back(std::move(value));
        }
        return true;
    }
    case simdjson::dom::element_type::INT64: {
        const int64_t number = int64_t(element);
        if (number >= 0)
            json = static_cast<uint64_t>(number);
        else
            json = number;
        return true;
    }
    case simdjson::dom::element_type::UINT64:
        json = uint64_t(element);
        return true;
    case simdjson::dom::element_type::DOUBLE:
        json = double(element);
        return true;
    case simdjson::dom::element_type::STRING:
        json = std::string(std::string_view(element));
        return true;
    case simdjson::dom::element_type::BOOL:
        json = bool(element);
        return true;
    case simdjson::dom::element_type::NULL_VALUE:
        json = nullptr;
        return true;
    }
    return false;
}

// The list's numbers as nlohmann's get<double> gives them, or nothing when it
// holds anything else or more than `valuesLeft` values with itself.
std::optional<std::vector<double>> NumbersOf(simdjson::dom::array array, std::size_t& valuesLeft)
{
    if (array.size() >= valuesLeft)
        return std::nullopt;
    std::vector<double> numbers;
    numbers.reserve(array.size());
    for (const simdjson::dom::element item : array) {
        switch (item.type()) {
        case simdjson::dom::element_type::INT64:
            numbers.push_back(static_cast<double>(int64_t(item)));
            break;
        case simdjson::dom::element_type::UINT64:
            numbers.push_back(static_cast<double>(uint64_t(item)));
            break;
        case simdjson::dom::element_type::DOUBLE:
            numbers.push_back(double(item));
            break;
        default:
            return std::nullopt;
        }
    }
    valuesLeft -= array.size() + 1;
    return numbers;
}

// The outermost value, as Convert makes it, with the list of numbers under
// `numbersKey` kept apart.
bool ConvertRoot(simdjson::dom::element root, JsonWithNumbers& made, std::size_t& valuesLeft,
                 std::string_view numbersKey)
{
    if (root.type() != simdjson::dom::element_type::OBJECT)
        return Convert(root, made.Json, valuesLeft);
    if (valuesLeft == 0)
        return false;
    --valuesLeft;
    made.Json = Json::object();
    for (const simdjson::dom::key_value_pair field : simdjson::dom::object(root)) {
        // As in the tree, the last of a repeated key wins.
        if (field.key == numbersKey && field.value.type() == simdjson::dom::element_type::ARRAY) {
            if ((made.Numbers = NumbersOf(simdjson::dom::array(field.value), valuesLeft))) {
                made.Json.erase(std::string(field.key));
                continue;
            }
        }
        if (field.key == numbersKey)
            made.Numbers.reset();
        Json value;
        const JsonReleaser releaseValue(value);
        if (!Convert(field.value, value, valuesLeft))
            return false;
        made.Json[std::string(field.key)] = std::move(value);
    }
    return true;
}

// The text parsed by simdjson into `root`, or false when ParseJsonQuickly
// leaves it to nlohmann.
bool ParseBySimdjson(std::string_view text, int maxDepth, simdjson::dom::parser& parser, simdjson::dom::element& root)
{
    if (MayReadOtherwise(text))
        return false;
    // simdjson counts the outermost value as the first level, nlohmann's
    // depth as the 0th: anything it takes, nlohmann takes too.
    return parser.allocate(text.size(), static_cast<std::size_t>(maxDepth)) == simdjson::SUCCESS
        && parser.parse(text.data(), text.size(), true).get(root) == simdjson::SUCCESS;
}

} // namespace

std::optional<Json> ParseJsonQuickly(std::string_view text, int maxDepth, std::size_t maxValues)
{
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (!ParseBySimdjson(text, maxDepth, parser, root))
        return std::nullopt;
    Json json;
    const JsonReleaser releaseJson(json);
    std::size_t valuesLeft = maxValues;
    if (!Convert(root, json, valuesLeft))
        return std::nullopt;
    return std::optional<Json>(std::move(json));
}

std::optional<JsonWithNumbers> ParseJsonQuickly(std::string_view text, int maxDepth, std::size_t maxValues,
                                                std::string_view numbersKey)
{
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (!ParseBySimdjson(text, maxDepth, parser, root))
        return std::nullopt;
    JsonWithNumbers made;
    const JsonReleaser releaseJson(made.Json);
    std::size_t valuesLeft = maxValues;
    if (!ConvertRoot(root, made, valuesLeft, numbersKey))
        return std::nullopt;
    return std::optional<JsonWithNumbers>(std::move(made));
}
