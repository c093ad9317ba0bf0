#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Sidecar texts of nearly the size cap whose shape once made reading them
// slow (the time grew with the square of a list's objects) or could make a
// parser recurse, allocate or quote without bound. Built when called: each is
// megabytes long.
struct HostileSidecar {
    std::string name;
    std::string text;
};

inline std::vector<HostileSidecar> HostileSidecars(std::size_t bytes)
{
    const auto repeated = [bytes](const std::string& head, const std::string& unit, const std::string& tail) {
        std::string text = head;
        text.reserve(bytes + tail.size());
        while (text.size() + unit.size() + tail.size() <= bytes)
            text += unit;
        return text + tail;
    };
    const std::string head = "{\"format\": \"necker-run\", \"format_version\": 1, \"samples\": 0, \"comment\": ";
    return {
        {"empty_objects_in_a_list", repeated(head + "[{}", ",{}", "]}")},
        {"empty_lists_in_a_list", repeated(head + "[[]", ",[]", "]}")},
        {"numbers_in_a_list", repeated(head + "[0", ",0", "]}")},
        {"keys_in_an_object", [&] {
             std::string text = head + "{\"k0\": 0";
             for (std::size_t i = 1; text.size() + 24 < bytes; ++i)
                 text += ", \"k" + std::to_string(i) + "\": 0";
             return text + "}}";
         }()},
        {"one_long_string", repeated(head + "\"", "a", "\"}")},
        {"long_string_cut_by_a_control_byte", repeated(head + "\"", "a", "\x01\"}")},
        {"deep_lists", repeated(head, "[", "")},
        {"long_number", repeated(head + "1", "0", "e999}")},
        {"whitespace", repeated(head, " ", "0}")},
    };
}
