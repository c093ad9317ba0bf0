#pragma once

#include "data/QuickJson.h"
#include "support/SameJsonKinds.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

// Whether `made`, with its list of numbers put back under `numbersKey`, is
// the value nlohmann's parser made: the tree kind for kind, and each number
// kept apart the double nlohmann's get<double> gives for it.
inline bool SameJsonWithNumbers(const JsonWithNumbers& made, nlohmann::json nlohmanns, std::string_view numbersKey)
{
    if (made.Numbers) {
        if (!nlohmanns.is_object())
            return false;
        const auto list = nlohmanns.find(std::string(numbersKey));
        if (list == nlohmanns.end() || !list->is_array() || list->size() != made.Numbers->size())
            return false;
        for (std::size_t i = 0; i < made.Numbers->size(); ++i) {
            if (!(*list)[i].is_number() || (*list)[i].get<double>() != (*made.Numbers)[i])
                return false;
        }
        nlohmanns.erase(list);
    }
    return SameJsonKinds(made.Json, nlohmanns);
}
