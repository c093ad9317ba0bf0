#pragma once

#include <cctype>
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

// Names for the cases of a parameterised test, which GoogleTest allows only
// letters, digits and underscores, so that a failure says which case it was.

// A description in words as one name: "the sidecar's rate" gives
// "TheSidecarsRate".
inline std::string WordsName(std::string_view words)
{
    std::string name;
    bool wordStarts = true;
    for (const char c : words) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            name += wordStarts ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
            wordStarts = false;
        } else if (c != '\'') {
            wordStarts = true;
        }
    }
    return name.empty() ? "Empty" : name;
}

// A text whose every character matters, spelled out, with a long run of one
// character counted: "../x" gives "DotDotSlashx", "" gives "Empty", and 300
// letters a give "aTimes300".
inline std::string SpelledName(std::string_view text)
{
    const auto spelled = [](char c) -> std::string {
        if (std::isalnum(static_cast<unsigned char>(c)))
            return std::string(1, c);
        switch (c) {
        case ' ': return "Space";
        case '.': return "Dot";
        case ',': return "Comma";
        case '/': return "Slash";
        case '-': return "Minus";
        case '+': return "Plus";
        case '_': return "Underscore";
        case '@': return "At";
        case '\n': return "Newline";
        case '\r': return "Return";
        default: {
            char hex[8];
            std::snprintf(hex, sizeof hex, "Byte%02X", static_cast<unsigned char>(c));
            return hex;
        }
        }
    };
    std::string name;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t run = 1;
        while (i + run < text.size() && text[i + run] == text[i])
            ++run;
        if (run > 3) {
            name += spelled(text[i]) + "Times" + std::to_string(run);
        } else {
            for (std::size_t k = 0; k < run; ++k)
                name += spelled(text[i]);
        }
        i += run;
    }
    return name.empty() ? "Empty" : name;
}

// A number spelled out as its shortest text: -0.001 gives "Minus0Dot001".
template <typename Number>
std::string NumberName(Number value)
{
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return SpelledName(std::string_view(text, static_cast<std::size_t>(end - text)));
}
