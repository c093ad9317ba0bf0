#pragma once

#include "data/ByteSource.h"
#include "data/LineReader.h"

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// One field of a CSV record, and where it starts, for the message that refuses it.
struct CsvField {
    std::string Text;
    std::size_t Line = 0;   // the line its first character is on, from 1
    std::size_t Column = 0; // its place in the record, from 1
};

// A CSV text that breaks the format, at a field's place.
class CsvError : public std::runtime_error {
public:
    CsvError(std::size_t line, std::size_t column, const std::string& problem)
        : std::runtime_error(problem), line_(line), column_(column)
    {
    }
    std::size_t Line() const { return line_; }
    std::size_t Column() const { return column_; }

private:
    std::size_t line_;
    std::size_t column_;
};

// The records of a CSV text as RFC 4180 writes them: fields separated by
// commas, a field in double quotes may hold commas, line breaks and doubled
// quotes (""). Lines end in LF or CRLF; a line break inside quotes becomes
// "\n". A byte-order mark before the first line is skipped, and so is a line
// with nothing on it, which spreadsheets leave at the end.
//
// The text is read a line at a time: no line may be longer than
// `maxLineLength` and no record longer than `maxRecordLength` bytes, so a
// hostile text (one endless line, an unclosed quote) is refused in bounded
// memory.
class CsvRecordReader {
public:
    CsvRecordReader(ByteSource& source, std::size_t maxLineLength, std::size_t maxRecordLength)
        : lines_(source, maxLineLength), maxRecordLength_(maxRecordLength)
    {
    }

    // The next record's fields, or nothing at the end.
    // Throws CsvError: a quote inside an unquoted field, text after a closing
    // quote, a quote never closed, a line or record too long.
    std::optional<std::vector<CsvField>> Next();

    // The line the last record started on, from 1.
    std::size_t RecordLine() const { return recordLine_; }

private:
    std::optional<std::string_view> nextLine();

    LineReader lines_;
    std::size_t maxRecordLength_;
    std::size_t recordLine_ = 0;
};
