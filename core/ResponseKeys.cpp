/*
 * Parses, checks and writes back '|'-separated lists of response-key names. ParseResponseKeys
 * trims each item, lowers it, checks it with IsResponseKeyName against single letters, digits and
 * NamedKeys, and rejects duplicates. The first faulty item stops the parse and empties the list.
 * ResponseKeyFaultText and ResponseKeysText turn a fault or a key list back into text.
 */
#include "core/ResponseKeys.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

constexpr std::array<std::string_view, 5> NamedKeys = {"left", "right", "up", "down", "space"};

std::string_view Trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string Lowered(std::string_view text)
{
    std::string lowered(text);
    for (char& c : lowered)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lowered;
}

} // namespace

bool IsResponseKeyName(std::string_view name)
{
    if (name.size() == 1)
        return (name[0] >= 'a' && name[0] <= 'z') || (name[0] >= '0' && name[0] <= '9');
    return std::find(NamedKeys.begin(), NamedKeys.end(), name) != NamedKeys.end();
}

ResponseKeyList ParseResponseKeys(std::string_view text)
{
    ResponseKeyList list;
    // Blank text, or only spaces and tabs, is an empty list with Fault None rather than an
    // EmptyName fault.
    if (Trimmed(text).empty())
        return list;
    const auto fail = [&](ResponseKeyFault fault, std::string_view item) {
        list.Keys.clear();
        list.Fault = fault;
        list.Item = std::string(item);
        return list;
    };
    for (std::size_t start = 0;;) {
        const std::size_t bar = text.find('|', start);
        const std::string_view item =
            Trimmed(text.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
        // Both "left|" and "a||b" reach here with an empty item.
        if (item.empty())
            return fail(ResponseKeyFault::EmptyName, item);
        // Keys are compared and stored lowered, so "Left|LEFT" fails as NamedTwice, with Item
        // "LEFT" as it was written.
        const std::string key = Lowered(item);
        if (!IsResponseKeyName(key))
            return fail(ResponseKeyFault::UnknownName, item);
        if (std::find(list.Keys.begin(), list.Keys.end(), key) != list.Keys.end())
            return fail(ResponseKeyFault::NamedTwice, item);
        list.Keys.push_back(key);
        if (bar == std::string_view::npos)
            return list;
        start = bar + 1;
    }
}

std::string ResponseKeyFaultText(ResponseKeyFault fault, const std::string& quotedItem)
{
    switch (fault) {
    case ResponseKeyFault::EmptyName:
        return "a key name is empty: separate the keys with a single '|'";
    case ResponseKeyFault::UnknownName:
        return quotedItem + " is not a key: use letters a-z, digits 0-9, left, right, up, down or space";
    case ResponseKeyFault::NamedTwice:
        return "the key " + quotedItem + " is named twice";
    // None has no message and falls through to the empty string.
    case ResponseKeyFault::None:
        break;
    }
    return {};
}

std::string ResponseKeysText(const std::vector<std::string>& keys)
{
    std::string text;
    for (const std::string& key : keys)
        text += (text.empty() ? "" : "|") + key;
    return text;
}
