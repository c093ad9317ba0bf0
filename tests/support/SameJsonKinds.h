#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>

// Equal values of equal kinds all the way down: nlohmann's own == takes the
// unsigned 1 and the signed 1 for one value, which two parsers must not be
// allowed to differ on.
inline bool SameJsonKinds(const nlohmann::json& a, const nlohmann::json& b)
{
    if (a.type() != b.type() || a != b)
        return false;
    if (a.is_object()) {
        for (auto it = a.begin(); it != a.end(); ++it)
            if (!SameJsonKinds(it.value(), b.at(it.key())))
                return false;
    }
    if (a.is_array()) {
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!SameJsonKinds(a[i], b[i]))
                return false;
    }
    return true;
}
