#pragma once

#include "data/ByteSource.h"
#include "data/DataFileError.h"
#include "protocol/Protocol.h"

#include <cstddef>
#include <string>

// A protocol file is CSV (UTF-8, a header row, RFC 4180 quoting), one row per
// run. Its columns may come in any order; only `condition` is required:
//
//   condition                                  1-32 ASCII letters, digits, '-', '_'
//   control_x control_y disturb_x disturb_y    yes/no, true/false, 1/0 (default no)
//   set_x set_y                                radians, -1.57 to 1.57 (default 0)
//   frame_rate                                 15.0 to 60.0 in steps of 0.1 (default 45.0)
//   duration_s                                 1 to 60 (default 60)
//   practice                                   yes/no (default no)
//   seed                                       0 to 4294967295, or empty
//   instructions                               text shown before the run
//   disturbance_clock                          frame or time (default frame);
//                                              required when rows differ in frame_rate
//   responses                                  keys recorded during the run, as "left|right"
//                                              (letters, digits, arrows, space; default none)
//   cube_size_deg                              the cube's size, 0.1 to 90 degrees of visual angle
//   block                                      1-32 ASCII letters, digits, '-', '_' in
//                                              every row: a shuffled order keeps rows in
//                                              their block, the blocks as listed
//   rating                                     a question asked after the run (at most
//                                              500 characters); empty: none
//   rating_scale                               its points, as 1-7 (the default): 2 to 11
//   rating_labels                              its two ends' labels, as low|high
//
// An empty cell takes the default. Spaces around a cell are ignored but in
// `instructions`, and so are rows with every cell empty.

inline constexpr std::size_t MaxProtocolRows = 1000;
inline constexpr std::size_t MaxInstructionCharacters = 2000;
// Far more than 1000 rows of the longest instructions: a larger file is not a
// protocol, and is refused before it is read.
inline constexpr std::size_t MaxProtocolFileBytes = 16 * 1024 * 1024;

// A protocol refused at a place in the file. The message reads
// "<file>: line L, column C (<column name>): <problem>", the file's name
// escaped and any of its text quoted as messages do; columns count cells
// from 1.
class ProtocolError : public DataFileError {
public:
    ProtocolError(const std::string& message, std::size_t line, std::size_t column)
        : DataFileError(message), line_(line), column_(column)
    {
    }
    std::size_t Line() const { return line_; }
    std::size_t Column() const { return column_; }

private:
    std::size_t line_;
    std::size_t column_;
};

// The rows of the protocol text `source`; `name` is how messages name it.
// Throws ProtocolError.
std::vector<ProtocolRow> ParseProtocolRows(ByteSource& source, const std::string& name);

// The protocol file at `path`, its rows and the SHA-256 of the bytes read.
// Throws ProtocolError, or DataFileError when the file cannot be opened or
// read, is not a regular file or is larger than MaxProtocolFileBytes.
Protocol ReadProtocolFile(const std::string& path);
