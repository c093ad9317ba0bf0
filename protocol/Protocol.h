#pragma once

#include "protocol/RunPlan.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One row of a protocol file: the settings of one run.
struct ProtocolRow {
    int32_t Row = 0;       // its place among the file's rows, from 1
    std::size_t Line = 0;  // the line of the file it starts on
    // What the row sets the run to: all but where the row stands in the
    // session's order, which the session knows. Its frame rate is within
    // 150..600 tenths, its angles within the Set sliders' range, and its
    // condition 1 to 32 ASCII letters, digits, '-' or '_'.
    RunPlan Plan;
    double DurationS = 60.0; // Plan.RunLength is round(frame rate × duration)
    // The column of its cube_size_deg cell, from 1, for a message about the
    // size once the screen is known; 0 without one.
    std::size_t CubeSizeColumn = 0;
    // The block a shuffled order keeps the row in; empty without a `block` column.
    std::string Block;

    friend bool operator==(const ProtocolRow&, const ProtocolRow&) = default;
};

// A protocol file as it was read.
struct Protocol {
    std::string FileName; // its base name
    std::string Sha256;   // of its bytes, lowercase hexadecimal
    std::vector<ProtocolRow> Rows;
};
