#pragma once

// Making the tool's input and reading its output in the tests.

#include <charconv>
#include <map>
#include <cmath>
#include <optional>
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

// The records of a CSV text as RFC 4180 reads it: fields in double quotes may
// hold separators, line breaks and doubled quotes. Nothing when a quote is
// left open or stray text follows a closing quote.
inline std::optional<std::vector<std::vector<std::string>>> CsvRecords(const std::string& text)
{
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '"') {
            for (++i;; ++i) {
                if (i == text.size())
                    return std::nullopt;
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field += '"';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i];
            }
            if (i < text.size() && text[i] != ',' && text[i] != '\n')
                return std::nullopt;
        } else {
            while (i < text.size() && text[i] != ',' && text[i] != '\n')
                field += text[i++];
        }
        record.push_back(std::move(field));
        field.clear();
        if (i < text.size() && text[i] == ',') {
            ++i;
            continue;
        }
        ++i; // the line feed, or the end
        records.push_back(std::move(record));
        record.clear();
    }
    return records;
}

// The records after a CSV's header, each as cells by column name; nothing
// when the text is not CSV or a record has another number of cells.
inline std::optional<std::vector<std::map<std::string, std::string>>> NamedRows(const std::string& text)
{
    const std::optional<std::vector<std::vector<std::string>>> records = CsvRecords(text);
    if (!records || records->empty())
        return std::nullopt;
    const std::vector<std::string>& names = records->front();
    std::vector<std::map<std::string, std::string>> rows;
    for (std::size_t r = 1; r < records->size(); ++r) {
        const std::vector<std::string>& cells = (*records)[r];
        if (cells.size() != names.size())
            return std::nullopt;
        std::map<std::string, std::string> row;
        for (std::size_t c = 0; c < names.size(); ++c)
            row[names[c]] = cells[c];
        rows.push_back(std::move(row));
    }
    return rows;
}

// The words of each line, as a table for people splits on blanks.
inline std::vector<std::vector<std::string>> TableWords(const std::string& text)
{
    std::vector<std::vector<std::string>> lines;
    for (const std::string& line : Lines(text)) {
        std::istringstream in(line);
        std::vector<std::string> words;
        for (std::string word; in >> word;)
            words.push_back(word);
        lines.push_back(std::move(words));
    }
    return lines;
}
