#pragma once

#include <algorithm>
#include <string_view>

// A participant or session label: ASCII letters and digits only, at least one.
// Anything else could change a file name's structure ("_", "-", "/", ".") or
// not be portable; the window's run files and the BIDS export both rely on it.
inline bool IsValidSessionLabel(std::string_view label)
{
    const auto letterOrDigit = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    };
    return !label.empty() && std::all_of(label.begin(), label.end(), letterOrDigit);
}
