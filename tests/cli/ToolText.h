#pragma once

// Making the tool's input and reading its output in the tests.

#include <charconv>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

// A ".nck" file as the window writes it.
inline std::string NckText(const std::vector<std::string>& lines)
{
    std::string count = std::to_string(lines.size());
    std::string text = std::string(10 - count.size(), ' ') + count + "\r\n";
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

inline std::vector<std::string> Fields(const std::string& line, char separator)
{
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, separator);)
        fields.push_back(field);
    return fields;
}

inline std::string Text(double value)
{
    char buffer[32];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

inline double Number(const std::string& text)
{
    double value = std::nan("");
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

