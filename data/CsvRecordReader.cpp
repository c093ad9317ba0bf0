/*
 * Splits CSV text into records on top of LineReader. nextLine strips a byte-order mark from the
 * first line and a trailing CR from each line, and turns an over-long line into a CsvError. Next
 * parses one record's fields, pulling in more lines while a quoted field is open. Each field keeps
 * the line and place it started at, for error messages.
 */
#include "data/CsvRecordReader.h"

#include "data/DataFileError.h"

#include <algorithm>

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

} // namespace

std::optional<std::string_view> CsvRecordReader::nextLine()
{
    std::optional<std::string_view> line;
    try {
        line = lines_.NextLine();
    } catch (const DataFileError&) {
        // The failing line is the one after the last line read, and its column is reported as 1.
        const std::size_t number = lines_.LineNumber() + 1;
        throw CsvError(number, 1, "the line is too long");
    }
    if (!line)
        return line;
    if (lines_.LineNumber() == 1 && line->starts_with(ByteOrderMark))
        line->remove_prefix(ByteOrderMark.size());
    if (line->ends_with('\r'))
        line->remove_suffix(1);
    return line;
}

std::optional<std::vector<CsvField>> CsvRecordReader::Next()
{
    std::optional<std::string_view> line;
    do {
        line = nextLine();
        if (!line)
            return std::nullopt;
    } while (line->empty());
    recordLine_ = lines_.LineNumber();

    std::vector<CsvField> fields;
    std::size_t recordLength = 0;
    const auto startField = [&] {
        fields.push_back(CsvField{{}, lines_.LineNumber(), fields.size() + 1});
    };
    // The limit counts the whole record, across its fields and including the "\n" of each line
    // break, not one field alone.
    const auto add = [&](std::string_view text) {
        recordLength += text.size();
        if (recordLength > maxRecordLength_)
            throw CsvError(recordLine_, fields.back().Column, "the row is too long");
        fields.back().Text += text;
    };

    startField();
    std::size_t at = 0;
    for (;;) {
        CsvField& field = fields.back();
        if (at < line->size() && (*line)[at] == '"') {
            // A quoted field: runs to the next quote that is not doubled,
            // across lines if need be.
            ++at;
            for (;;) {
                const std::size_t quote = line->find('"', at);
                if (quote == std::string_view::npos) {
                    add(line->substr(at));
                    add("\n");
                    line = nextLine();
                    if (!line)
                        throw CsvError(field.Line, field.Column, "a quote is never closed");
                    at = 0;
                    continue;
                }
                add(line->substr(at, quote - at));
                if (quote + 1 < line->size() && (*line)[quote + 1] == '"') {
                    add("\"");
                    at = quote + 2;
                    continue;
                }
                at = quote + 1;
                break;
            }
            // After the closing quote only a comma or the end of the line may follow: "\"a\"b"
            // fails, and "\"a\",b" goes on.
            if (at < line->size() && (*line)[at] != ',')
                throw CsvError(lines_.LineNumber(), field.Column, "text after a closing quote");
        } else {
            const std::size_t end = std::min(line->find(',', at), line->size());
            const std::string_view text = line->substr(at, end - at);
            if (text.find('"') != std::string_view::npos) {
                throw CsvError(field.Line, field.Column,
                               "a quote inside a field must be in a quoted field, doubled");
            }
            add(text);
            at = end;
        }
        if (at >= line->size())
            return fields;
        // A trailing comma, as in "a,", still starts a field, which the next pass ends empty, so
        // the record is "a" and "".
        ++at; // the comma
        startField();
    }
}
